#pragma once

namespace zok {

class KOPDraw;

// The content of a view window: its extent in pixels and how it paints itself.
class InfoDraw {
public:
    virtual ~InfoDraw() = default;
    virtual int width(KOPDraw& d) = 0;
    virtual int height(KOPDraw& d) = 0;
    virtual void draw(KOPDraw& d) = 0;
};

} // namespace zok
