// Text through Qt's fonts: the glyphs are drawn without antialiasing into a
// mask, and the mask's pixels are painted in the text colour through the clip.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTransform>

#include <cmath>

#include "platform/gdi/canvas.h"
#include "platform/gdi/canvasimpl.h"
#include "platform/gdi/recorder.h"
#include "platform/gdi/fontmap.h"
#include "platform/gdi/raster.h"

namespace kavro::gdi {

using detail::Region;

namespace {

// Qt fonts need a running QGuiApplication. Without one, measuring returns default values and
// textOut() draws nothing.
bool haveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The face is drawn with its stand-in family alone: no other font fills in
// characters that family lacks.
QFont makeFont(const Font& font, int pixelSize) {
    QFont f;
    f.setFamilies(QStringList{QString::fromStdString(drawingFamily(font.family))});
    // Qt accepts only pixel sizes above zero, hence the lower bound.
    f.setPixelSize(std::max(1, pixelSize));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferOutline | QFont::NoFontMerging));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// The Qt font of a canvas font at the canvas's resolution.
QFont qtFont(const Font& font, int dpiY) {
    // The sign of the height picks the rule: negative is the em size in pixels, positive the cell
    // height in pixels, and zero falls back to the point size. Only the last depends on the
    // resolution.
    int em;
    if (font.height < 0) {
        em = -font.height;
    } else if (font.height > 0) {
        // A cell height: find the em whose ascent plus descent is that height.
        QFontMetrics fm(makeFont(font, font.height));
        // Measures a font whose em equals the wanted cell height, then scales. For a height of 30
        // that measures 35, the em becomes 30 * 30 / 35, rounded to 26.
        int cell = fm.ascent() + fm.descent();
        em = cell > 0 ? static_cast<int>(std::lround(static_cast<double>(font.height) * font.height / cell))
                      : font.height;
        // Font metrics do not scale exactly, so the estimate can still be too tall. Up to four
        // steps shrink the em; it is never enlarged.
        for (int tries = 0; tries < 4; ++tries) {
            QFontMetrics m(makeFont(font, em));
            int c = m.ascent() + m.descent();
            if (c > font.height && em > 1) --em;
            else break;
        }
    } else {
        // A point is 1/72 inch: 15 points at 96 dpi give 20 pixels.
        em = static_cast<int>(std::lround(font.pointSize * dpiY / 72.0));
    }
    return makeFont(font, std::max(1, em));
}

}  // namespace

Size Canvas::textExtent(std::string_view utf8) const {
    if (!haveFonts()) return Size{};
    QFontMetrics fm(qtFont(d_->font, d_->dpiY));
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return Size{fm.horizontalAdvance(s), fm.ascent() + fm.descent()};
}

TextMetrics Canvas::textMetrics() const {
    TextMetrics m;
    if (!haveFonts()) return m;
    QFont f = qtFont(d_->font, d_->dpiY);
    QFontMetrics fm(f);
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.height = m.ascent + m.descent;
    // The part of the cell beyond the em: a cell of 24 with an em of 20 gives 4.
    m.internalLeading = std::max(0, m.height - f.pixelSize());
    m.averageCharWidth = fm.averageCharWidth();
    m.maxCharWidth = fm.maxWidth();
    return m;
}

void Canvas::textOut(int x, int y, std::string_view utf8) {
    if (utf8.empty()) return;
    // With a recorder attached the call is handed over whole and nothing is rasterised here, so
    // this must come before the font and visibility checks.
    if (d_->recorder) {
        d_->recorder->textOut(*this, x, y, utf8);
        return;
    }
    if (!haveFonts()) return;
    Rect vb = d_->visibleBounds();
    if (vb.isEmpty()) return;
    QFont f = qtFont(d_->font, d_->dpiY);
    QFontMetrics fm(f);
    QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const int width = fm.horizontalAdvance(s), ascent = fm.ascent(), descent = fm.descent();
    const unsigned a = d_->textAlign;
    int ox = 0;
    // Center, like Baseline below, is compared as a whole mask and tested first, so it is still
    // recognised if it shares a bit with Right.
    if ((a & align::Center) == align::Center) ox = -width / 2;
    else if (a & align::Right) ox = -width;
    // Offset of the baseline from the reference point, y growing downward. With ascent 19 and
    // descent 5, top alignment gives 19, bottom -5 and baseline 0.
    int baseline = ascent;  // top
    if ((a & align::Baseline) == align::Baseline) baseline = 0;
    else if (a & align::Bottom) baseline = -descent;

    QTransform t;
    t.translate(x, y);
    // Qt turns clockwise for positive angles when y points down, so the sign is flipped.
    // Translating first makes (x, y) the pivot.
    if (d_->font.escapement % 3600 != 0) t.rotate(-d_->font.escapement / 10.0);
    const QRectF cell(ox, baseline - ascent, width, ascent + descent);

    // The background goes down before the glyphs, which would otherwise be covered. It is a
    // polygon because the cell may be turned.
    if (d_->bkMode == BackgroundMode::Opaque && width > 0) {
        QPolygonF corners = t.map(QPolygonF(cell));
        std::vector<std::vector<detail::PointF>> poly(1);
        for (int i = 0; i < 4; ++i) poly[0].push_back({corners[i].x(), corners[i].y()});
        d_->paintSolid(detail::polygonsRegion(poly, FillMode::Alternate, vb), d_->bkColour, PenMode::Copy);
    }

    // The mask covers the turned cell with a margin for overhangs.
    const int margin = f.pixelSize() + 2;
    QRect area = t.mapRect(cell.adjusted(-margin, -margin, margin, margin)).toAlignedRect();
    // QRect's right() and bottom() are inclusive, so one is added for the exclusive edges of Rect.
    // Cutting to the visible bounds keeps the mask small.
    Rect box = detail::intersect(Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1}, vb);
    if (box.isEmpty()) return;
    QImage mask(box.width(), box.height(), QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull()) return;
    mask.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the mask's pixels are read.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.translate(-box.left, -box.top);
        // Combined with the translation above: the text is turned and placed in canvas coordinates
        // first, then shifted to the mask's origin.
        p.setTransform(t, true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPointF(ox, baseline), s);
    }
    Region::Builder b;
    for (int row = 0; row < mask.height(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(mask.constScanLine(row));
        int run = -1;
        // Runs one column past the end, so a run touching the right edge is closed. In a mask 5
        // wide with columns 3 and 4 set, the span 3 to 5 is added at column 5.
        for (int col = 0; col <= mask.width(); ++col) {
            bool on = col < mask.width() && (line[col] >> 24) >= 128;
            if (on && run < 0) run = col;
            if (!on && run >= 0) {
                b.addSpan(box.top + row, box.left + run, box.left + col);
                run = -1;
            }
        }
    }
    d_->paintSolid(b.finish(), d_->textColour, PenMode::Copy);
}

}  // namespace kavro::gdi
