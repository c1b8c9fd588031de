#include "cli/SvgDraw.h"

#include <cstdio>

#include "cli/OutputFile.h"
#include "cli/SpoolFile.h"
#include "views/KOPNet.h"
#include "views/XmlText.h"

namespace zok::cli {

namespace {

// A text as the picture holds it: quotes escaped too, as they always were here.
void appendSvgText(std::string& out, std::string_view text) {
    for (std::size_t quote; (quote = text.find('\'')) != std::string_view::npos;) {
        appendXmlText(out, text.substr(0, quote), true);
        out += "&apos;";
        text.remove_prefix(quote + 1);
    }
    appendXmlText(out, text, true);
}

} // namespace

void SvgDraw::line(int x1, int y1, int x2, int y2) {
    element_ = "<line x1=\"" + std::to_string(x1) + "\" y1=\"" + std::to_string(y1) + "\" x2=\"" +
               std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + '"';
    if (!(pen_ == plainPen)) {
        char stroke[64];
        std::snprintf(stroke, sizeof stroke, " stroke=\"#%02x%02x%02x\" stroke-width=\"%d\"",
                      pen_.red & 0xFF, pen_.green & 0xFF, pen_.blue & 0xFF, pen_.width);
        element_ += stroke;
    }
    element_ += "/>\n";
    lines_(element_);
}

void SvgDraw::text(int x, int y, const char* s) {
    if (!s || !*s) return; // an empty text shows nothing
    // The surface gives the top-left corner; SVG places the baseline, about 0.8 cell below.
    const int baseline = y + (lineHeight_ * 4 + 2) / 5;
    element_ = "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(baseline) + "\">";
    appendSvgText(element_, s);
    element_ += "</text>\n";
    texts_.write(element_);
}

std::string writeLadderPicture(const std::string& path, const Block* program,
                               const PowerFlow* powerFlow, const Forces* forces) {
    SpoolFile texts(path);
    BufferedOutput* lines = nullptr; // the output file's, once it is open
    SvgDraw svg([&](std::string_view element) { lines->put(element); }, texts);
    // Measured first, so that a network that cannot be drawn leaves every file as it was.
    const KOPExtent extent = measureLadder(program, svg);
    return writeOutputFileBy(path, [&](int fd) {
        BufferedOutput out(fd);
        lines = &out;
        const std::string w = std::to_string(extent.width), h = std::to_string(extent.height);
        // A font size that makes the character advance of a monospaced font one cell wide.
        const std::string fontSize = std::to_string(svg.charWidth() * 5 / 3.0);
        out.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        out.put("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                "\" viewBox=\"0 0 " + w + " " + h + "\">\n");
        out.put("<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
                "\" fill=\"white\"/>\n");
        out.put("<g stroke=\"black\" stroke-width=\"1\" shape-rendering=\"crispEdges\">\n");
        drawLadder(program, svg, powerFlow, forces);
        out.put("</g>\n");
        out.put("<g fill=\"black\" font-family=\"'Courier New', 'Liberation Mono', monospace\" "
                "font-size=\"" +
                fontSize + "px\" xml:space=\"preserve\" style=\"white-space:pre\">\n");
        const int error = texts.readBack([&](std::string_view piece) {
            out.put(piece);
            return 0;
        });
        if (error != 0) return error;
        out.put("</g>\n</svg>\n");
        return out.flush();
    });
}

} // namespace zok::cli
