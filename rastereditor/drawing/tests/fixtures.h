/*
 * Fills an element list with one drawing element of each type, in the order of the type codes, and
 * gives most of them distinct field values so that a stream test can notice a lost or swapped one.
 * The image gets its pixels from a BMP file built in memory, so no test data is needed on disk.
 * Tests rely on the order, the count of nine and several of the values, so a change here has to be
 * matched there.
 */
#pragma once
// Drawings with every element type, for the stream and drawing tests.
#include <cstdint>
#include <memory>
#include <string>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/elements.h"
#include "rastereditor/drawing/shapes.h"

namespace kavro::rdraw::fixtures {

// A bottom-up 24-bit BMP file of w x h pixels, each (x * 40, y * 60, 200).
inline std::string SmallBmp(int w, int h) {
    // BMP rows are padded to a multiple of 4 bytes. Three pixels take 9 bytes and so a stride of
    // 12, which makes a 3 x 2 file 54 + 24 = 78 bytes long.
    const int stride = (w * 3 + 3) / 4 * 4;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * h);
    // Zero filling also supplies the padding and the header fields not set below, among them the
    // compression field, where 0 means uncompressed.
    std::string b(size, '\0');
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    // Planes and bits per pixel are 16-bit fields. Setting the low byte is enough, as the high one
    // is already 0.
    b[26] = 1;
    b[28] = 24;
    put32(34, static_cast<std::uint32_t>(stride * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The bottom row is stored first, so with h = 2 and w = 3 the pixel (0, 0) lies at 54
            // + 12 = 66.
            const std::size_t at = 54 + static_cast<std::size_t>((h - 1 - y) * stride + x * 3);
            // The bytes go in the order blue, green, red. Green and red fit a byte up to y = 4 and
            // x = 6; beyond that they wrap.
            b[at] = static_cast<char>(200);
            b[at + 1] = static_cast<char>(y * 60);
            b[at + 2] = static_cast<char>(x * 40);
        }
    return b;
}

inline void Decorate(TSGElement& e, int i) {
    // The last letter takes two bytes in UTF-8, so a length counted in characters would not match
    // the stored text.
    e.Name = "element " + std::to_string(i) + " ż";
    e.Tag = i * 7 - 3;
    // Lies above the range of a signed 32-bit number.
    e.Data = 0xA0B0C0D0u + static_cast<std::uint32_t>(i);
    e.Comment = "uwaga";
    e.ExtraByte1 = 3;
    e.StartCap = i % 2 ? 0 : -1;
    e.Shadow = i % 3 == 0;
    e.Font.Name = "Times New Roman";
    e.Font.Size = -10;
    e.AnchorPoint = TSGPoint{1.5, -2.5};
}

// Every element type, a group holding a group among them.
inline void FillEveryElement(TSGElementList& list) {
    auto line = std::make_unique<TSGPolyLine>(4, true);
    for (TSGPoint p : {TSGPoint{0, 0}, {10, 0}, {15, 5}, {20, 0}}) line->Points.Add(p);
    // The arc and the curve make the line write both optional lists, which a plain line lacks.
    line->GetArcs().Add(1);
    line->MakeCurve(0);
    line->Pen.Style = 2;
    Decorate(*line, 0);
    list.Add(std::move(line));

    auto poly = std::make_unique<TSGPolygon>(4, true);
    for (TSGPoint p : {TSGPoint{0, 10}, {10, 10}, {5, 20}, {0, 10}}) poly->Points.Add(p);
    poly->MakeCurve(1);
    poly->Brush.Style = 9;
    poly->Brush.Color2 = 0x00FF00;
    Decorate(*poly, 1);
    list.Add(std::move(poly));

    auto rect = std::make_unique<TSGRectangle>(TSGPoint{20, 20}, TSGPoint{30, 26});
    rect->SetRoundness(2);
    rect->SetAngle(0.3);
    rect->Brush.Style = 150;
    Decorate(*rect, 2);
    list.Add(std::move(rect));

    auto arc = std::make_unique<TSGArc>(TSGPoint{40, 0}, TSGPoint{45, 5}, TSGPoint{50, 0});
    arc->ArcStyle = 1;
    Decorate(*arc, 3);
    list.Add(std::move(arc));

    auto ellipse = std::make_unique<TSGEllipse>(TSGPoint{40, 10}, TSGPoint{60, 20});
    ellipse->SetAngle(-0.5);
    Decorate(*ellipse, 4);
    list.Add(std::move(ellipse));

    auto text = std::make_unique<TSGText>(TSGPoint{1, 2}, 2.5, 3, 10, "Zażółć gęślą jaźń");
    Decorate(*text, 5);
    list.Add(std::move(text));

    auto image = std::make_unique<TSGImage>(2, false);
    image->Points.Add(TSGPoint{60, 30});
    image->Points.Add(TSGPoint{63, 32});
    // A width of 3 leaves padding in each row, which a width divisible by 4 would not.
    image->Bitmap.bmp = SmallBmp(3, 2);
    image->Transparency = 128;
    image->ImageFlag = 1;
    Decorate(*image, 6);
    image->PointsChanged(nullptr);
    list.Add(std::move(image));

    auto insert = std::make_unique<TSGBlockInsert>(99, TSGPoint{70, 70}, 0.25, 2, 3);
    Decorate(*insert, 7);
    list.Add(std::move(insert));

    auto inner = std::make_unique<TSGGroupElement>(2, true);
    inner->AddElement(std::make_unique<TSGEllipse>(TSGPoint{80, 80}, TSGPoint{84, 86}));
    // Named before the move below, after which inner is null.
    inner->Name = "inner";
    auto outer = std::make_unique<TSGGroupElement>(2, true);
    outer->AddElement(std::make_unique<TSGRectangle>(TSGPoint{90, 90}, TSGPoint{95, 92}));
    outer->AddElement(std::move(inner));
    outer->Name = "outer";
    list.Add(std::move(outer));
}

}  // namespace kavro::rdraw::fixtures
