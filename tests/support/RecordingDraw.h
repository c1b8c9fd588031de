#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "views/KOPDraw.h"

namespace zok::test {

// A drawing surface that remembers what was drawn, with a fixed character cell.
class RecordingDraw : public KOPDraw {
public:
    struct Text {
        int x, y;
        std::string s;
        bool operator==(const Text&) const = default;
    };
    struct Line {
        int x1, y1, x2, y2;
        bool operator==(const Line&) const = default;
    };

    explicit RecordingDraw(int charWidth = 8, int lineHeight = 15)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}

    int charWidth() override { return charWidth_; }
    int lineHeight() override { return lineHeight_; }
    void line(int x1, int y1, int x2, int y2) override { lines.push_back({x1, y1, x2, y2}); }
    void text(int x, int y, const char* s) override { texts.push_back({x, y, s}); }

    void clear() {
        texts.clear();
        lines.clear();
    }

    // The text drawn at exactly (x, y), or "" (the last one if several were).
    std::string textAt(int x, int y) const {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->x == x && it->y == y) return it->s;
        return {};
    }

    // Every text whose top lies on row `row` (y == row * lineHeight), joined in x order.
    std::string row(int row) const {
        std::vector<const Text*> on;
        for (const auto& t : texts)
            if (t.y == row * lineHeight_) on.push_back(&t);
        std::stable_sort(on.begin(), on.end(),
                         [](const Text* a, const Text* b) { return a->x < b->x; });
        std::string joined;
        for (const Text* t : on)
            joined += t->s;
        return joined;
    }

    // The texts grouped by y in ascending order, each group joined in x order.
    std::vector<std::string> rows() const {
        std::map<int, std::vector<const Text*>> byY;
        for (const auto& t : texts)
            byY[t.y].push_back(&t);
        std::vector<std::string> out;
        for (auto& [y, group] : byY) {
            std::stable_sort(group.begin(), group.end(),
                             [](const Text* a, const Text* b) { return a->x < b->x; });
            std::string joined;
            for (const Text* t : group)
                joined += t->s;
            out.push_back(std::move(joined));
        }
        return out;
    }

    std::vector<Text> texts;
    std::vector<Line> lines;

private:
    int charWidth_;
    int lineHeight_;
};

} // namespace zok::test
