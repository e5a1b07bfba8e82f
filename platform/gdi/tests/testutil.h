#pragma once
// Helpers of the canvas tests: pictures of pixels as text, one character a
// pixel, so that expected results read like the drawings they are.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/canvas.h"

namespace kavro::gdi::test {

// A white canvas of w x h pixels.
std::unique_ptr<Canvas> blank(int w, int h, Colour fill = kWhite);

// Rows of the canvas in the rectangle, '.' for white, '#' for black, 'r',
// 'g', 'b' for pure red, green and blue, '?' for anything else (or the
// character the legend gives), rows joined by '\n'.
std::string picture(const Canvas& c, const Rect& r, const std::map<Colour, char>& legend = {});
std::string picture(const Canvas& c);

// Rows of text as written in a test, joined by '\n'.
std::string rows(std::initializer_list<const char*> lines);

// Pixels whose colour differs between two canvases of the same size.
int countDifferent(const Canvas& a, const Canvas& b);
// Pixels of the canvas that are not `c`.
int countNot(const Canvas& a, Colour c);

// Fills the canvas with a fixed pseudo-random pattern of colours.
void noise(Canvas& c, unsigned seed = 1);
// A copy of the canvas's pixels.
std::unique_ptr<Canvas> copyOf(const Canvas& c);

}  // namespace kavro::gdi::test
