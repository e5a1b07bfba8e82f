#pragma once
// A renderer over a white 254 dpi canvas at 1:100 (1 mm of paper = 10
// pixels), its fonts the program's own vector font, a small code dictionary
// and symbol libraries made in code.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "core/codes/tkodk.h"
#include "map/fonts/czcionka.h"
#include "map/render/trysuj.h"
#include "map/symbols/symbollibrary.h"
#include "platform/gdi/canvas.h"
#include "settings/paths.h"
#include "settings/testsupport/programfolders.h"

namespace labeltest {

using kavro::gdi::Canvas;
using kavro::gdi::Colour;
using kavro::gdi::Rect;

constexpr Colour kRed = 0x0000FF;

struct Ink {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
    int count = 0;
    bool empty() const { return count == 0; }
    void add(int x, int y) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        ++count;
    }
};

// Pixels of one colour (or, with `any`, of every colour but the ground) in a rectangle.
inline Ink inkOf(const Canvas& c, Colour colour, bool any = false, Rect r = {0, 0, INT_MAX, INT_MAX},
                 Colour ground = kavro::gdi::kWhite) {
    Ink ink;
    r.right = std::min(r.right, c.width());
    r.bottom = std::min(r.bottom, c.height());
    for (int y = std::max(0, r.top); y < r.bottom; ++y)
        for (int x = std::max(0, r.left); x < r.right; ++x) {
            const Colour p = c.pixel(x, y);
            if (any ? p != ground : p == colour) ink.add(x, y);
        }
    return ink;
}

inline bool sameImage(const Canvas& a, const Canvas& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// With KAVRO_REVIEW_DIR set, the image is saved there to be looked at.
inline void saveForReview(Canvas& c, const std::string& name) {
    if (const char* dir = std::getenv("KAVRO_REVIEW_DIR")) c.image()->save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

inline SymbolElement el(char kind, double x1, double y1, double x2 = 0, double y2 = 0) {
    SymbolElement e;
    e.Kind = kind;
    e.X1 = x1, e.Y1 = y1, e.X2 = x2, e.Y2 = y2;
    return e;
}

// Adds symbol `n` to the library from its elements.
inline void addSymbol(SymbolLibrary& lib, int n, double size, std::vector<SymbolElement> els) {
    SymbolIndexEntry& e = lib.Index[static_cast<std::size_t>(n - 1)];
    e.First = static_cast<std::int16_t>(lib.Elements.size() + 1);
    lib.Elements.insert(lib.Elements.end(), els.begin(), els.end());
    e.Last = static_cast<std::int16_t>(lib.Elements.size());
    e.Size = size;
}

class Renderer : public ::testing::Test {
protected:
    void SetUp() override {
        ProgramDir = std::string(KAVRO_SOURCE_DIR) + "/data";
        keepFonts_ = std::make_unique<Tczcionka>();  // the font table stays loaded across renderers
        keepFonts_->SetFontName("@KAVROn");
        for (int id = 1; id <= 20; ++id) addCode(id, "K" + std::to_string(id), 100 + id, id);
        addCode(99, "NOSYM", 199, -1);
        options.Codes = &codes;
        // The cases measure labels and texts without the program's label
        // placement, and texts as wide as they are high.
        options.SelectiveNumbers = false;
        options.TextWidthFactor = 0;
        make(200, 200);
    }
    void TearDown() override {
        r.reset();
        keepFonts_.reset();
    }
    void addCode(int id, const std::string& z, int l, int symbol) {
        codes.Current = CodeRecord{id, z, l, 0, "obiekt", symbol};
        codes.Post();
    }
    // A new canvas and renderer with `options`; the view's origin puts map
    // (0, 0) at pixel (0, 0).
    void make(int w, int h, Colour ground = kavro::gdi::kWhite, double scale = 100) {
        r.reset();
        canvas = Canvas::bitmap(w, h, ground, 254);
        r = std::make_unique<Trysuj>(canvas.get(), nullptr, 254, 254, 0, options);
        r->NominalScale = scale;
        r->SetScale(scale);
        r->SetSymbolLibraries(libs);
        r->LabelFont->SetFontName("@KAVROn");
        r->TextFont->SetFontName("@KAVROn");
    }
    // The map point of a pixel, for any view.
    MapPoint at(double col, double row) const {
        return {r->OriginX + r->PixelDeltaToX(col, row), r->OriginY + r->PixelDeltaToY(col, row)};
    }

    TrysujOptions options;
    tkodk codes;
    std::vector<SymbolLibrary> libs = std::vector<SymbolLibrary>(4);
    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<Trysuj> r;
    const Rect all{0, 0, 200, 200};

private:
    ScopedProgramFolders folders_;
    std::unique_ptr<Tczcionka> keepFonts_;
};

}  // namespace labeltest
