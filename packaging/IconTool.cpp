// Writes the window icon as the PNGs of the desktop's icon theme, so that the menu shows the
// same picture as the window: zoksim-icon OUTDIR makes OUTDIR/NxN/apps/zoksim.png.
#include <QDir>
#include <QImage>
#include <cstdio>

#include "app/SpriteSheet.h"
#include "app/qt/QtCanvas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: zoksim-icon OUTDIR\n", stderr);
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QString dir = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) ||
            !zok::toImage(zok::makeAppIcon(size)).save(dir + QStringLiteral("/zoksim.png"))) {
            std::fprintf(stderr, "zoksim-icon: cannot write %s\n", dir.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
