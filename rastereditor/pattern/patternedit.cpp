/*
 * Swaps the drawing defaults for an editing session, formats the status bar texts, checks typed
 * sizes and turns an edited picture into a stored line type. PatternPreferences alone holds state:
 * it works on the preferences object it was given, which must outlive it. ResizedPattern checks no
 * range itself and relies on sides such as ParsePatternSide accepts, 1 to kMaxPatternSide.
 * StoreEditedLineType is the one function here that changes a line type list and its file.
 */
#include "rastereditor/pattern/patternedit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "rastereditor/drawing/linetypes.h"

namespace kavro::rpattern {

PatternPreferences::PatternPreferences(rdraw::TSGPreferences& prefs) : prefs_(prefs) {
    // The copies are taken before the first default is overwritten; the destructor has nothing
    // else to restore from.
    brush_.Assign(prefs.DefaultBrush);
    pen_.Assign(prefs.DefaultPen);
    font_.Assign(prefs.DefaultFont);
    rdraw::TSGBrush& b = prefs.DefaultBrush;
    b.Style = 1;
    b.SetColor(0);
    rdraw::TSGPen& p = prefs.DefaultPen;
    p.Style = 1;
    p.SetColor(0);
    p.Width = 0;
    rdraw::TSGFont& f = prefs.DefaultFont;
    f.Color = 0;
    f.Style = 0;
    f.Size = 10;
}

PatternPreferences::~PatternPreferences() {
    prefs_.DefaultBrush.Assign(brush_);
    prefs_.DefaultPen.Assign(pen_);
    prefs_.DefaultFont.Assign(font_);
}

void PatternPreferences::SetPenWhite(bool white) { prefs_.DefaultPen.SetColor(white ? 0xFFFFFF : 0); }

void PatternPreferences::SetBrushWhite(bool white) { prefs_.DefaultBrush.SetColor(white ? 0xFFFFFF : 0); }

std::string PointerText(double wx, double wy) {
    // Clamping comes before the cast because converting a double outside the range of long long is
    // undefined. -0.7 truncates to negative zero, which the cast turns into a plain 0 without a
    // sign.
    auto t = [](double v) {
        if (!std::isfinite(v)) return 0LL;
        return static_cast<long long>(std::trunc(std::clamp(v, -1e15, 1e15)));
    };
    return "(" + std::to_string(t(wx)) + ", " + std::to_string(t(wy)) + ")";
}

std::string SizeText(int width, int height, bool afterCrop) {
    return std::to_string(width) + (afterCrop ? " X " : " x ") + std::to_string(height);
}

std::string SelectionText(QPoint origin, int width, int height) {
    return "Origin : (" + std::to_string(origin.x()) + ", " + std::to_string(origin.y()) + "); Size (" +
           std::to_string(width) + " x " + std::to_string(height) + ")";
}

SideValue ParsePatternSide(const std::string& text) {
    std::string t;
    // Spaces are dropped wherever they stand, so "1 2" reads as 12, and a decimal comma becomes
    // the point from_chars expects.
    for (char ch : text)
        if (ch != ' ') t += ch == ',' ? '.' : ch;
    // from_chars takes no leading plus sign. One is removed, so "+4" gives 4 while "++4" is still
    // refused.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The end check refuses trailing text such as "12a"; the isfinite check is needed because
    // from_chars reads "inf" and "nan" as numbers.
    if (t.empty() || ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(v))
        return {0, "Wpisany tekst nie jest liczbą; rozmiar rysunku pozostał bez zmian."};
    const double side = std::trunc(v);
    // Compared as a double, so a huge value is refused before the cast to int. 0.9 has become 0
    // and fails; 4096.9 has become 4096 and passes.
    if (side < 1 || side > kMaxPatternSide) return {0, "Nieprawidłowy rozmiar rysunku."};
    return {static_cast<int>(side), {}};
}

QImage ResizedPattern(const QImage& picture, int width, int height) {
    QImage out(width, height, QImage::Format_Mono);
    out.setColor(0, qRgb(255, 255, 255));
    out.setColor(1, qRgb(0, 0, 0));
    out.fill(0);
    // A 32-bit copy lets each scan line be read as QRgb whatever the format of the input; the mask
    // below leaves the alpha byte out of the comparison with white.
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(width, src.width()), h = std::min(height, src.height());
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((line[x] & 0xFFFFFFu) != 0xFFFFFFu) out.setPixel(x, y, 1);
    }
    return out;
}

bool StoreEditedLineType(rdraw::TSGRasterLineTypes& list, int index, const QImage& picture) {
    rdraw::TSGRasterLineType* lt = list.GetItem(index);
    if (!lt) return false;
    // Memory is updated first and the file last, so the file receives the new runs together with
    // the period calculated after them.
    lt->LoadFromBitmap(picture);
    lt->CalcPeriod();
    list.SaveToFile();
    return true;
}

}  // namespace kavro::rpattern
