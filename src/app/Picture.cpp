/*
 * Draws filled shapes in software into a buffer of 32-bit pixels. Each shape tests the pixels of
 * its bounding box by their centres and writes the hits through set, which drops what lies outside
 * the picture, so shapes may overlap its border. Nothing is blended: a later shape replaces what
 * it covers.
 */
#include "app/Picture.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

std::uint32_t pack(Color c) {
    return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// Twice the signed area of the triangle a, b, p: the sign tells on which side of the line ab the
// point lies, zero means on it. For a (0,0), b (4,0), p (1,2) it is 4 * 2 - 0 * 1 = 8.
double cross(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

Picture::Picture(int w, int h, Color fillColor)
    : width(w), height(h),
      pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), pack(fillColor)) {}

Color Picture::at(int x, int y) const {
    // Unlike set, this does not check the range: x and y must lie inside the picture.
    std::uint32_t p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                             static_cast<std::size_t>(x)];
    return Color{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                 static_cast<std::uint8_t>(p)};
}

void Picture::set(int x, int y, Color c) {
    // The shapes rely on this test; without it x = -1 would land in the row above.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x)] = pack(c);
}

void Picture::fill(const Rect& r, Color c) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            set(x, y, c);
}

void Picture::disc(double cx, double cy, double radius, Color c) {
    int x0 = static_cast<int>(std::floor(cx - radius)),
        x1 = static_cast<int>(std::ceil(cx + radius));
    int y0 = static_cast<int>(std::floor(cy - radius)),
        y1 = static_cast<int>(std::ceil(cy + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) set(x, y, c);
        }
}

void Picture::line(double x1, double y1, double x2, double y2, double w, Color c) {
    double r = w / 2;
    int xa = static_cast<int>(std::floor(std::min(x1, x2) - r)),
        xb = static_cast<int>(std::ceil(std::max(x1, x2) + r));
    int ya = static_cast<int>(std::floor(std::min(y1, y2) - r)),
        yb = static_cast<int>(std::ceil(std::max(y1, y2) + r));
    // The squared length is zero when both ends coincide; t then stays 0 and the stroke becomes a
    // disc.
    double lx = x2 - x1, ly = y2 - y1, len2 = lx * lx + ly * ly;
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // The nearest point of the segment, as a fraction of its length. Clamping to 0..1
            // measures pixels beyond an end from that end, which makes the ends round.
            double t =
                len2 > 0 ? std::clamp(((px - x1) * lx + (py - y1) * ly) / len2, 0.0, 1.0) : 0.0;
            double dx = px - (x1 + t * lx), dy = py - (y1 + t * ly);
            if (dx * dx + dy * dy <= r * r) set(x, y, c);
        }
}

void Picture::triangle(double x1, double y1, double x2, double y2, double x3, double y3, Color c) {
    int xa = static_cast<int>(std::floor(std::min({x1, x2, x3}))),
        xb = static_cast<int>(std::ceil(std::max({x1, x2, x3})));
    int ya = static_cast<int>(std::floor(std::min({y1, y2, y3}))),
        yb = static_cast<int>(std::ceil(std::max({y1, y2, y3})));
    for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double a = cross(x1, y1, x2, y2, px, py), b = cross(x2, y2, x3, y3, px, py),
                   d = cross(x3, y3, x1, y1, px, py);
            // Accepting all signs positive or all negative makes the order of the corners
            // irrelevant; centres exactly on an edge count as inside.
            if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) set(x, y, c);
        }
}

} // namespace zok
