#pragma once
// Rectangles in whole pixels as the window system counts them: the right and
// bottom edges are outside, so a rectangle (0, 0, 4, 2) covers columns 0..3
// and rows 0..1.

struct PixelPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool Contains(int x, int y) const { return !IsEmpty() && x >= Left && x < Right && y >= Top && y < Bottom; }
    PixelRect Moved(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    PixelRect Shrunk(int d) const { return {Left + d, Top + d, Right - d, Bottom - d}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
