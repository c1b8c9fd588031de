#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace zok {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// The surface the plant panel paints on, in client pixels.
class Canvas {
public:
    virtual ~Canvas() = default;
    // Text in the ink colour with its top-left corner at (x, y): on a filled background, or
    // over what is there when no background is given.
    virtual void text(int x, int y, std::string_view s, std::optional<Color> background,
                      Color ink) = 0;
    // A cell of the sprite sheet, stretched into the destination.
    virtual void sprite(const Rect& source, const Rect& destination) = 0;
};

} // namespace zok
