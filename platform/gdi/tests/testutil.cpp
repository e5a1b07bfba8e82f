/*
 * Turns canvas contents into values a test can compare. picture() renders pixels as text that can
 * be matched against rows(), the two counters reduce a canvas to one number, and noise() with
 * copyOf() gives a patterned canvas and a snapshot to compare it with later. The helpers keep no
 * state between calls, so results depend on the arguments alone.
 */
#include "testutil.h"

#include <QImage>

#include <gtest/gtest.h>

#include "platform/testsupport/qt_gui_environment.h"

namespace kavro::gdi::test {

std::unique_ptr<Canvas> blank(int w, int h, Colour fill) { return Canvas::bitmap(w, h, fill); }

// The legend is looked up first, so it can override even the built-in characters for white and
// black.
std::string picture(const Canvas& c, const Rect& r, const std::map<Colour, char>& legend) {
    std::string out;
    for (int y = r.top; y < r.bottom; ++y) {
        if (y > r.top) out += '\n';
        for (int x = r.left; x < r.right; ++x) {
            Colour p = c.pixel(x, y);
            auto it = legend.find(p);
            if (it != legend.end()) out += it->second;
            else if (p == kWhite) out += '.';
            else if (p == kBlack) out += '#';
            else if (p == rgb(255, 0, 0)) out += 'r';
            else if (p == rgb(0, 255, 0)) out += 'g';
            else if (p == rgb(0, 0, 255)) out += 'b';
            else out += '?';
        }
    }
    return out;
}

std::string picture(const Canvas& c) { return picture(c, Rect{0, 0, c.width(), c.height()}); }

std::string rows(std::initializer_list<const char*> lines) {
    std::string out;
    bool first = true;
    for (const char* l : lines) {
        if (!first) out += '\n';
        out += l;
        first = false;
    }
    return out;
}

// The loops run over the size of `a`, so `b` must be at least as large.
int countDifferent(const Canvas& a, const Canvas& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.image()->pixel(x, y) != b.image()->pixel(x, y)) ++n;
    return n;
}

int countNot(const Canvas& a, Colour c) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (fromQRgb(a.image()->pixel(x, y)) != c) ++n;
    return n;
}

void noise(Canvas& c, unsigned seed) {
    unsigned s = seed * 2654435761u + 12345u;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            // A linear congruential step that relies on unsigned wraparound. The low bits of such
            // a generator repeat quickly, so the colour is taken from bit 8 upward.
            s = s * 1103515245u + 12345u;
            c.setPixel(x, y, (s >> 8) & 0xFFFFFF);
        }
}

std::unique_ptr<Canvas> copyOf(const Canvas& c) {
    auto out = Canvas::bitmap(c.width(), c.height());
    out->bitBlt(0, 0, c.width(), c.height(), c, 0, 0);
    return out;
}

}  // namespace kavro::gdi::test
