/*
 * Paints a raster onto a canvas or a 24-bit bitmap as a parallelogram, stretched and turned by
 * walking its edges in whole pixels. RasterSource::Open wraps the reader for the file kind in a
 * source that loads one row at a time and turns its pixels into colours. DrawWindow walks the left
 * edge and, from each of its points, a line parallel to the top edge, asking the source for the
 * nearest pixel. A target must be set first, and a row must be read before its colours are asked
 * for. White is skipped, so what lies beneath shows through.
 */
#include "raster/rasterdraw.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/store/neighbours.h"
#include "platform/gdi/canvas.h"
#include "raster/bmpreader.h"
#include "raster/tiffreader.h"

namespace kavro::raster {

// Works on the three colour bytes alone, with k from 0 (unchanged) to 255 (white). Example: a byte
// of 100 with k = 128 gives 100 + (19968 >> 8) = 178. The factor 256 in place of 255 makes k = 255
// reach exactly 255 from any start.
TColor BlendTowardWhite(TColor c, int k) {
    TColor out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned x = (c >> shift) & 0xFF;
        const unsigned v = x + ((256 * unsigned(k) - x * unsigned(k)) >> 8);
        out |= TColor(v & 0xFF) << shift;
    }
    return out;
}

namespace {

class RcfSource : public RasterSource {
public:
    // The reader must be valid, which fromRcf checks. The palette has an entry for each value a
    // pixel can take at its depth, so PixelColour can index it without a test.
    RcfSource(std::unique_ptr<RcfReader> reader, TColor ink) : rcf_(std::move(reader)) {
        width_ = rcf_->width();
        height_ = rcf_->rows();
        row_.assign(std::size_t(rcf_->rowBytes()), 0);
        ink &= 0xFFFFFF;
        switch (rcf_->rcfType()) {
        // Bit 0 is white and therefore not drawn; bit 1 takes the ink.
        case 1: bits_ = 1, palette_ = {0xFFFFFF, ink}; break;
        case 2:
            bits_ = 4;
            // 17 * 15 = 255, so the 16 shades run from the pure ink at 0 to white at 15.
            for (int i = 0; i < 16; ++i) palette_.push_back(BlendTowardWhite(ink, 17 * i));
            break;
        case 3:
            bits_ = 8;
            for (int i = 0; i < 256; ++i) palette_.push_back(BlendTowardWhite(ink, i));
            break;
        case 4:
            bits_ = 4;
            for (const auto& c : Rcf16Colours) palette_.push_back(TColor(c[0]) | (TColor(c[1]) << 8) | (TColor(c[2]) << 16));
            break;
        default:
            bits_ = 8;
            for (int i = 0; i < 256; ++i) palette_.push_back(RcfCubeColour(i));
            break;
        }
    }
    bool ReadRow(int row) override {
        try {
            rcf_->readRow(row, row_.data());
            return true;
        } catch (const kavro::RasterError& e) {
            error_ = std::string(e.what()) + " (row " + std::to_string(row) + ")";
            return false;
        }
    }
    // Decodes into a scratch buffer, so the row that PixelColour reads from stays as ReadRow left
    // it.
    bool CheckRows(const std::vector<int>& rows) override {
        std::vector<std::uint8_t> scratch(row_.size());
        for (int r : rows) {
            try {
                rcf_->readRow(r, scratch.data());
            } catch (const kavro::RasterError& e) {
                error_ = std::string(e.what()) + " (row " + std::to_string(r) + ")";
                return false;
            }
        }
        return true;
    }
    // Pixel 0 of a byte sits in its low bits.
    TColor PixelColour(int x) const override {
        const std::size_t i = std::size_t(x);
        switch (bits_) {
        case 1: return palette_[(row_[i / 8] >> (i % 8)) & 1];
        // A byte of 0xA3 holds 3 for the even pixel and 10 for the odd one after it.
        case 4: return palette_[i % 2 ? row_[i / 2] >> 4 : row_[i / 2] & 0x0F];
        default: return palette_[row_[i]];
        }
    }

private:
    std::unique_ptr<RcfReader> rcf_;
    std::vector<std::uint8_t> row_;
    std::vector<TColor> palette_;
    int bits_ = 8;
};

class BmpSource : public RasterSource {
public:
    explicit BmpSource(std::unique_ptr<BmpReader> r) : bmp_(std::move(r)) {
        width_ = bmp_->width();
        height_ = bmp_->height();
    }
    bool ReadRow(int row) override {
        if (bmp_->ReadRow(row)) return true;
        error_ = "Nie można odczytać wiersza " + std::to_string(row) + " pliku BMP";
        return false;
    }
    TColor PixelColour(int x) const override { return bmp_->PixelColour(x); }

private:
    std::unique_ptr<BmpReader> bmp_;
};

class TiffSource : public RasterSource {
public:
    explicit TiffSource(std::unique_ptr<TiffReader> r) : tif_(std::move(r)) {
        width_ = tif_->width();
        height_ = tif_->height();
    }
    bool ReadRow(int row) override {
        if (tif_->ReadRow(row)) return true;
        error_ = "Nie można odczytać wiersza " + std::to_string(row) + " pliku TIFF";
        return false;
    }
    TColor PixelColour(int x) const override { return tif_->PixelColour(x); }
    // Passed on so that the reader can limit its decoding to the columns the window needs.
    void SetColumns(int first, int end) override { tif_->SetColumns(first, end); }

private:
    std::unique_ptr<TiffReader> tif_;
};

std::unique_ptr<RasterSource> fromRcf(std::unique_ptr<RcfReader> r, TColor ink, std::string& error) {
    if (!r->valid()) {
        error = r->isRcf() ? r->error() : "To nie jest plik RCF";
        return nullptr;
    }
    return std::make_unique<RcfSource>(std::move(r), ink);
}

int sign(std::int64_t v) { return v >= 0 ? 1 : -1; }

}  // namespace

// A failure comes back as a null pointer with the reason in error; exceptions from the readers are
// turned into the same form. The three TIFF kinds differ in where their placement comes from, not
// in their pixels, so they share a reader.
std::unique_ptr<RasterSource> RasterSource::Open(const TLRaster& raster, TColor ink, std::string& error) {
    error.clear();
    const std::string& file = raster.FullFileName;
    try {
        switch (GetRasterKind(raster)) {
        case 1: return fromRcf(std::make_unique<RcfReader>(file), ink, error);
        case 2: {
            auto r = std::make_unique<BmpReader>(file);
            if (!r->valid()) {
                error = r->error() + ": " + file;
                return nullptr;
            }
            return std::make_unique<BmpSource>(std::move(r));
        }
        case 3: case 4: case 5: {
            auto r = std::make_unique<TiffReader>(file, ink & 0xFFFFFF);
            if (!r->valid()) {
                error = r->error() + ": " + file;
                return nullptr;
            }
            return std::make_unique<TiffSource>(std::move(r));
        }
        default: error = "Nieznany rodzaj rastra: " + file; return nullptr;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::unique_ptr<RasterSource> RasterSource::OpenRcfBytes(std::string bytes, TColor ink, std::string& error) {
    error.clear();
    return fromRcf(std::make_unique<RcfReader>(RcfReader::FromBytes{}, std::move(bytes)), ink, error);
}

// Keeps a pointer, so the raster must outlive the drawing. Its file is opened anew for each draw,
// whereas a source handed in below is owned and reused.
RasterDrawing::RasterDrawing(const TLRaster& raster) : raster_(&raster) {}
RasterDrawing::RasterDrawing(std::unique_ptr<RasterSource> source) : given_(std::move(source)) {}
RasterDrawing::~RasterDrawing() = default;

void RasterDrawing::SetTargetDC(kavro::gdi::Canvas* canvas) {
    canvas_ = canvas;
    toBitmap_ = false;
}

// left and top are the target coordinates of the bitmap's upper left pixel. The bits stay the
// caller's and must live as long as drawing goes on.
void RasterDrawing::SetTargetBitmap(const Bitmap24& bitmap, int left, int top) {
    canvas_ = nullptr;
    bitmap_ = bitmap;
    // A buffer short for its rows gets nothing.
    toBitmap_ = bitmap.bits && bitmap.width > 0 && bitmap.height > 0 &&
                Bitmap24::Stride(bitmap.width) * std::size_t(bitmap.height) <= bitmap.size;
    left_ = left;
    top_ = top;
}

void RasterDrawing::PutPixel(int X, int Y, TColor colour) {
    if (canvas_) {
        canvas_->setPixel(X, Y, colour & 0xFFFFFF);
        return;
    }
    if (!toBitmap_) return;
    // 64-bit differences, since X minus left_ could overflow an int.
    const std::int64_t x = std::int64_t(X) - left_, y = std::int64_t(Y) - top_;
    if (x < 0 || y < 0 || x >= bitmap_.width || y >= bitmap_.height) return;
    // Rows are stored from the bottom up, with blue, green, red in each pixel: in a bitmap 100
    // high, y = 0 is row 99 of the buffer.
    std::uint8_t* p = bitmap_.bits + std::size_t(bitmap_.height - y - 1) * Bitmap24::Stride(bitmap_.width) +
                      3 * std::size_t(x);
    // The colour is combined with what is there: over white (255) it comes out as itself, over
    // black as its complement. Painting the same pixel twice with one colour restores the old
    // value.
    p[0] = std::uint8_t(~(p[0] ^ ((colour >> 16) & 0xFF)));
    p[1] = std::uint8_t(~(p[1] ^ ((colour >> 8) & 0xFF)));
    p[2] = std::uint8_t(~(p[2] ^ (colour & 0xFF)));
}

DrawResult RasterDrawing::DrawSkewed(int x0, int y0, int AX, int AY, int BX, int BY, const kavro::gdi::Rect& clip,
                                     int srcX, int srcY, int srcW, int srcH, bool mirror) {
    // Negative sizes are refused here, while 0 is let through and means the full width or height.
    if (srcW < 0 || srcH < 0) return DrawResult::Nothing;
    return DrawWindow(x0, y0, AX, AY, BX, BY, clip, srcX, srcY, srcW, srcH, mirror);
}

DrawResult RasterDrawing::DrawWindow(int x0, int y0, int AX, int AY, int BX, int BY, const kavro::gdi::Rect& clip,
                                     double srcX, double srcY, double srcW, double srcH, bool mirror) {
    error_.clear();
    if ((AX == 0 && AY == 0) || (BX == 0 && BY == 0)) return DrawResult::Nothing;
    if (!canvas_ && !toBitmap_) return DrawResult::Nothing;
    // Comparisons with NaN are false, so srcW >= 0 also turns away NaN sizes.
    if (!(std::isfinite(srcX) && std::isfinite(srcY) && srcW >= 0 && srcH >= 0 && std::isfinite(srcW) &&
          std::isfinite(srcH)))
        return DrawResult::Nothing;
    std::unique_ptr<RasterSource> opened;
    RasterSource* src = given_.get();
    if (!src) {
        if (!raster_) return DrawResult::NotOpened;
        opened = RasterSource::Open(*raster_, RasterColour, error_);
        if (!opened) return DrawResult::NotOpened;
        src = opened.get();
    }
    const std::int64_t W = src->width(), H = src->height();
    if (srcW == 0) srcW = double(W);
    if (srcH == 0) srcH = double(H);

    // A is the top edge, along which source columns advance, and B the left edge, along which rows
    // advance. The walk moves one pixel along one axis at a time, so an edge takes ax + ay moves
    // and not its length.
    const std::int64_t ax = std::llabs(AX), ay = std::llabs(AY), bx = std::llabs(BX), by = std::llabs(BY);
    const int sAX = sign(AX), sAY = sign(AY), sBX = sign(BX), sBY = sign(BY);
    const bool sameSigns = std::int64_t(AX) * AY > 0;
    const double edge2 = double(BX) * BX + double(BY) * BY;
    // Nearest pixels: after m of the n moves along an edge the source index
    // is floor(start + (m + 1/2) size / n).
    const double colStep = srcW / double(2 * (ax + ay)), rowStep = srcH / double(2 * (bx + by));
    auto index = [](double start, double step, std::int64_t moves) {
        const double v = std::floor(start + double(2 * moves + 1) * step);
        // Converting a double beyond the 64-bit range is undefined, so far values are cut first;
        // the range tests on the pixel drop them later.
        return v < -1e15 ? std::int64_t(-1e15) : v > 1e15 ? std::int64_t(1e15) : std::int64_t(v);
    };

    // The walk along the left edge: one target line per step.
    struct Edge {
        std::int64_t ox = 0, oy = 0, moves = 0, err = 0;
        bool diagonal = false;
    };
    auto start = [&] {
        Edge e;
        e.err = (by - bx) / 2;
        return e;
    };
    // Example: BX = 2, BY = 4 starts with err = 1. The points are then (1, 1), (1, 2), (2, 3), (2,
    // 4), with the first and third steps diagonal, and moves ends at 6 = bx + by.
    auto step = [&](Edge& e) {
        e.diagonal = true;
        if (e.err >= 0) e.oy += sBY, e.err -= bx, ++e.moves;
        else e.diagonal = false;
        if (e.err < 0) e.ox += sBX, e.err += by, ++e.moves;
        else e.diagonal = false;
    };
    auto more = [&](const Edge& e) { return std::llabs(e.ox) < bx || std::llabs(e.oy) < by; };

    // Only the window's columns are decoded (tiles of a large TIFF).
    {
        // Clamped before the conversion to an integer, and widened by one column on each side
        // against rounding.
        const double lo = std::floor(std::clamp(srcX, -1.0, double(W))) - 1;
        const double hi = std::ceil(std::clamp(srcX + srcW, -1.0, double(W))) + 1;
        const std::int64_t a = std::int64_t(lo), b = std::int64_t(hi);
        if (mirror)
            src->SetColumns(int(std::clamp<std::int64_t>(W - b, 0, W)), int(std::clamp<std::int64_t>(W - a, 0, W)));
        else
            src->SetColumns(int(std::clamp<std::int64_t>(a, 0, W)), int(std::clamp<std::int64_t>(b, 0, W)));
    }

    // Rows that can be damaged are read once before anything is drawn, so
    // that a damaged file draws nothing.
    {
        // Repeats the edge walk of the drawing loop, so it must use the same start, step and
        // index. Rows repeated one after another are checked once; the clip is not considered.
        std::vector<int> rows;
        Edge e = start();
        do {
            const std::int64_t sy = index(srcY, rowStep, e.moves);
            if (sy >= 0 && sy < H && (rows.empty() || rows.back() != int(sy))) rows.push_back(int(sy));
            step(e);
        } while (more(e));
        if (!src->CheckRows(rows)) {
            error_ = src->error();
            return DrawResult::Damaged;
        }
    }

    // The source column after m moves along a line depends on m alone:
    // worked out once for all lines.
    std::vector<std::int64_t> columns;
    // The table is limited to about four million entries; longer edges work out each column as
    // they go.
    if (ax + ay <= (std::int64_t(1) << 22)) {
        columns.resize(std::size_t(ax + ay + 1));
        for (std::size_t m = 0; m < columns.size(); ++m) columns[m] = index(srcX, colStep, std::int64_t(m));
    }

    // The row now held by the source. Enlarged rasters use a row for several lines, and a row is
    // read again only when it changes. Rows with no pixel inside the clip are not read here.
    std::int64_t cached = -1;
    Edge edge = start();
    do {
        const std::int64_t sy = index(srcY, rowStep, edge.moves);
        std::int64_t ix = 0, iy = 0, moves = 0, errA = (ax - ay) / 2;
        do {
            const std::int64_t c =
                std::uint64_t(moves) < columns.size() ? columns[std::size_t(moves)] : index(srcX, colStep, moves);
            const std::int64_t sx = mirror ? W - 1 - c : c;
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) {
                const std::int64_t tx = x0 + edge.ox + ix, ty = y0 + edge.oy + iy;
                if (tx >= clip.left && tx < clip.right && ty >= clip.top && ty < clip.bottom) {
                    if (sy != cached) {
                        // A failure at this point leaves the lines already painted on the target.
                        if (!src->ReadRow(int(sy))) {
                            error_ = src->error();
                            return DrawResult::Damaged;
                        }
                        cached = sy;
                    }
                    const TColor colour = src->PixelColour(int(sx));
                    if ((colour & 0xFFFFFF) != 0xFFFFFF) PutPixel(int(tx), int(ty), colour);
                }
            }
            auto xMove = [&] { ix += sAX, errA -= ay, ++moves; };
            auto yMove = [&] { iy += sAY, errA += ax, ++moves; };
            // After a diagonal step of the left edge, a diagonal step in the line would leave a
            // hole between two lines, so its two moves are made in separate passes and the corner
            // pixel is painted too. Example: A = (10, 10), B = (-10, 10): the first line goes (0,
            // 0), (1, 1), the second starts at (-1, 1) and goes (0, 1), (0, 2). Without the split,
            // (0, 1) would stay empty. The signs of A decide which axis goes first.
            if (sameSigns) {
                const bool blocked = errA >= 0 && edge.diagonal;
                if (errA >= 0) xMove();
                if (!blocked && errA < 0) yMove();
            } else {
                const bool blocked = errA < 0 && edge.diagonal;
                if (errA < 0) yMove();
                if (!blocked && errA >= 0) xMove();
            }
        } while (std::llabs(ix) < ax || std::llabs(iy) < ay);

        step(edge);
        if (OnProgress) {
            // Progress is the distance covered along the left edge in thousandths: 100 of 400
            // pixels report 250. A true answer stops the drawing and leaves the lines painted so
            // far.
            const double done = double(edge.ox) * edge.ox + double(edge.oy) * edge.oy;
            const int permille = int(std::lround(std::fabs(1000.0 * std::sqrt(done / edge2))));
            if (OnProgress(permille)) return DrawResult::Stopped;
        }
    } while (more(edge));
    return DrawResult::Drawn;
}

// The upright case: the edges are (w, 0) and (0, h), and the clip is the rectangle itself. A w or
// h of 0 gives an edge without length, so the result is Nothing.
DrawResult RasterDrawing::DrawInRect(int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH,
                                     bool mirror) {
    const kavro::gdi::Rect clip{x, y, x + w, y + h};
    return DrawSkewed(x, y, w, 0, 0, h, clip, srcX, srcY, srcW, srcH, mirror);
}

}  // namespace kavro::raster
