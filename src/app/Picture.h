#pragma once
#include <cstdint>
#include <vector>

#include "app/Canvas.h"

namespace zok {

// A plain RGB picture made by our own code; pixels are 0xFFRRGGBB, row by row.
struct Picture {
    Picture(int width, int height, Color fill);

    Color at(int x, int y) const;
    void set(int x, int y, Color c);
    void fill(const Rect& r, Color c);
    // Every pixel whose centre lies within the radius of (cx, cy).
    void disc(double cx, double cy, double radius, Color c);
    // A stroke of the given width between two points, with round ends.
    void line(double x1, double y1, double x2, double y2, double width, Color c);
    // The triangle's pixel centres, filled.
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color c);

    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

} // namespace zok
