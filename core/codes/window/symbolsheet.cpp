/*
 * Lays out the symbols of one library on a grid of cells, paints the part scrolled into view and
 * keeps the chosen symbol in step with clicks and typed numbers. layout() builds the entries and
 * has them packed into cells_; it runs on construction and on each change of scale. Entries are
 * numbered from 1 in cells_ and selected_, so 0 means an empty cell or no selection, and entry k
 * sits at entries_[k - 1]. A click ends in SetNumberText, which settles both the selection and the
 * current symbol. Draw changes none of this state and can be repeated at will.
 */
#include "core/codes/window/symbolsheet.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "map/symbols/symbollibrary.h"

namespace kavro::codes {

namespace {

// Halves go to the even integer.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Inverts every pixel of the rectangle, its corners included.
void invertRect(QImage& image, int l, int t, int r, int b) {
    // Clipping comes first because a box scrolled partly out of view has coordinates outside the
    // image. A box wholly outside ends with l > r or t > b, and the loops do nothing.
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, image.width() - 1);
    b = std::min(b, image.height() - 1);
    for (int y = t; y <= b; ++y) {
        // Reading a line as QRgb needs 32-bit pixels, which Draw ensures by using Format_RGB32.
        // The mask flips the three colour bytes and leaves the top byte alone.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = l; x <= r; ++x) line[x] ^= 0x00FFFFFFu;
    }
}

}  // namespace

// An extent 6 mm wide gives 6 / 3 + 0.7 = 2.7, so 3 cells; one of zero width gives 0.7 and still
// takes 1 cell. Only the width has an upper limit. A box taller than the sheet finds no place in
// the packing and keeps Row -1.
SymbolBox SymbolBoxOf(std::span<const SymbolElement> elements, int maxWidth) {
    const SymbolExtent e = SymbolElementsExtent(elements);
    const double minX = e.MinX, maxX = e.MaxX, minY = e.MinY, maxY = e.MaxY;
    SymbolBox b;
    b.CentreX = (minX + maxX) / 2;
    b.CentreY = (minY + maxY) / 2;
    b.Height = std::max(0, roundEven((maxY - minY) / 3 + 0.7));
    b.Width = std::clamp(roundEven((maxX - minX) / 3 + 0.7), 0, maxWidth);
    return b;
}

// Elements work as a small drawing program: kinds '1' and '2' only collect points in `list`, and a
// later element uses them up or drops them. White fills cover what was painted before, so the
// order of the elements matters. Y grows downwards, as in the image.
void DrawSymbolElements(QPainter& p, std::span<const SymbolElement> elements, int x0, int y0) {
    const auto px = [&](double x, double y) { return QPoint(x0 + roundEven(10 * x), y0 + roundEven(10 * y)); };
    QPolygon list;
    const auto polygon = [&](const QColor& pen, const QBrush& fill) {
        p.setPen(QPen(pen, 0));
        p.setBrush(fill);
        if (list.size() > 0) p.drawPolygon(list);
        list.clear();
    };
    const auto circle = [&](const SymbolElement& el, const QColor& pen, const QBrush& fill) {
        const int radius = roundEven(10 * std::fabs(el.X2));
        p.setPen(QPen(pen, 0));
        p.setBrush(fill);
        p.drawEllipse(px(el.X1, el.Y1), radius, radius);
        // Circles do not use the collected points but still discard them, so the next figure
        // starts empty.
        list.clear();
    };
    for (const SymbolElement& el : elements) {
        // Bounds the collected points: a run that has passed 1024 is dropped before the next
        // element is handled.
        if (list.size() > 1024) list.clear();
        switch (el.Kind) {
        case '1': list << px(el.X1, el.Y1); break;
        case '2': list << px(el.X1, el.Y1) << px(el.X2, el.Y2); break;
        case 'l':
            list << px(el.X1, el.Y1) << px(el.X2, el.Y2);
            p.setPen(QPen(Qt::black, 0));
            p.drawPolyline(list);
            list.clear();
            break;
        case 'p': list << px(el.X1, el.Y1) << px(el.X2, el.Y2); polygon(Qt::black, Qt::black); break;
        case 'q': list << px(el.X1, el.Y1) << px(el.X2, el.Y2); polygon(Qt::black, Qt::white); break;
        case 'r': list << px(el.X1, el.Y1) << px(el.X2, el.Y2); polygon(Qt::white, Qt::white); break;
        case 'e': circle(el, Qt::black, Qt::NoBrush); break;
        case 'k': circle(el, Qt::black, Qt::black); break;
        case 'm': circle(el, Qt::black, Qt::white); break;
        case 'n': circle(el, Qt::white, Qt::white); break;
        case 'a':
            // The arc needs exactly two collected points, its start and its end; with any other
            // number nothing is drawn and the points are dropped.
            if (list.size() == 2) {
                const QPoint centre = px(el.X1, el.Y1);
                const int radius = roundEven(10 * std::fabs(el.X2));
                // Pixel y grows downwards while Qt measures angles counter-clockwise, so y is
                // negated: a point straight above the centre gives 90 degrees.
                const auto angle = [&](const QPoint& q) {
                    return std::atan2(-(q.y() - centre.y()), q.x() - centre.x()) * 180 / M_PI;
                };
                const double from = angle(list[0]);
                // The arc runs counter-clockwise from the first point. From 90 to 0 degrees the
                // difference is -90, which the loop turns into 270; two equal angles give a full
                // circle.
                double span = angle(list[1]) - from;
                while (span <= 0) span += 360;
                p.setPen(QPen(Qt::black, 0));
                p.setBrush(Qt::NoBrush);
                // drawArc takes sixteenths of a degree, so 90 degrees is passed as 1440.
                p.drawArc(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                          roundEven(from * 16), roundEven(span * 16));
            }
            list.clear();
            break;
        default: break;
        }
    }
}

SymbolSheet::SymbolSheet(std::int32_t symbol, LibraryOf library) : library_(std::move(library)), current_(symbol) {
    layout();
}

// The new layout starts at the top and looks up current_ again. If the new library lacks that
// symbol, nothing is selected, but current_ keeps its number.
void SymbolSheet::SetScale(int index) {
    scale_ = index >= 1 && index <= 3 ? index : 0;
    layout();
}

int SymbolSheet::CellAt(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return 0;
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

int SymbolSheet::lastEntryWith(std::int32_t symbol) const {
    for (int k = static_cast<int>(entries_.size()); k >= 1; --k)
        if (entries_[static_cast<std::size_t>(k - 1)].Symbol == symbol) return k;
    return 0;
}

void SymbolSheet::layout() {
    entries_.clear();
    const SymbolLibrary& lib = library_(scale_);
    for (int s = 1; s <= SymbolCount && entries_.size() < static_cast<std::size_t>(SymbolCount); ++s) {
        const SymbolIndexEntry* e = lib.Entry(s);
        // Symbols without an index entry, or whose First is 0, get no box on the sheet.
        if (!e || e->First == 0) continue;
        // Capping the width at the sheet's 16 columns keeps a very wide symbol placeable.
        const SymbolBox box = SymbolBoxOf(lib.ElementsOf(s), kColumns);
        Entry en;
        en.Symbol = s;
        en.CentreX = box.CentreX;
        en.CentreY = box.CentreY;
        en.Height = box.Height;
        en.Width = box.Width;
        entries_.push_back(en);
    }
    // Packing fills in Row and Column but leaves entries_ in symbol order, so an entry's number
    // says nothing about its place on the sheet.
    rowsUsed_ = PackSymbolBoxes(entries_, cells_);
    top_ = 0;
    selected_ = lastEntryWith(current_);
}

void SymbolSheet::Click(int x, int y) {
    const int column = (x - originX()) / kCell;
    const int row = (y - originY()) / kCell + top_;
    // Tested on the pixel offsets because integer division truncates towards zero: -5 / 30 is 0
    // and would pass as the first column.
    if (x - originX() < 0 || y - originY() < 0) return;
    if (column >= kColumns || row >= rowsUsed_) return;
    const int k = CellAt(row, column);
    if (k == 0) return;
    selected_ = k;
    current_ = entries_[static_cast<std::size_t>(k - 1)].Symbol;
    // Sets selected_ and current_ once more from the text and scrolls the box into view, so a
    // click and a typed number end in the same state.
    SetNumberText(std::to_string(current_));
}

// Text that is no whole number, or a number without an entry, clears both the selection and the
// current symbol, while number_ keeps the text as typed. The range is checked before the cast
// because long may be wider than 32 bits.
void SymbolSheet::SetNumberText(const std::string& text) {
    number_ = text;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    const bool integer = !text.empty() && end != text.c_str() && *end == 0 && errno == 0 && v >= INT32_MIN &&
                         v <= INT32_MAX;
    selected_ = integer ? lastEntryWith(static_cast<std::int32_t>(v)) : 0;
    if (selected_ > 0) bringIntoView();
    current_ = selected_ > 0 ? entries_[static_cast<std::size_t>(selected_ - 1)].Symbol : 0;
}

// Needs selected_ > 0, since it indexes selected_ - 1. Scrolls no further than needed: with top_
// 0, a box at row 10 of height 3 ends at 13, so top_ becomes 13 - 8 = 5.
void SymbolSheet::bringIntoView() {
    const Entry& e = entries_[static_cast<std::size_t>(selected_ - 1)];
    if (e.Row < 0) return;
    if (top_ + kVisibleRows < e.Row + e.Height) top_ = e.Row + e.Height - kVisibleRows;
    else if (e.Row < top_) top_ = e.Row;
    top_ = std::clamp(top_, 0, ScrollMaximum());
}

void SymbolSheet::Scroll(int position) {
    if (!ScrollShown()) return;
    top_ = std::clamp(position, 0, ScrollMaximum());
}

void SymbolSheet::Draw(QImage& image) const {
    const int width = PictureWidth();
    if (image.width() != width || image.height() != kPictureHeight || image.format() != QImage::Format_RGB32)
        image = QImage(width, kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int ox = originX(), oy = originY();
    {
        // The painter lives in its own block so that it has finished with the image before
        // invertRect writes to the pixels directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, width - 1, kPictureHeight - 1);
        const SymbolLibrary& lib = library_(scale_);
        // A box covers several cells but is painted once, at the first of its cells met. The extra
        // element lets entry numbers from 1 serve as indexes.
        std::vector<bool> drawn(entries_.size() + 1, false);
        for (int r = top_; r < top_ + kVisibleRows && r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int k = CellAt(r, c);
                if (k == 0 || drawn[static_cast<std::size_t>(k)]) continue;
                drawn[static_cast<std::size_t>(k)] = true;
                const Entry& e = entries_[static_cast<std::size_t>(k - 1)];
                // A box that begins above the view is met through its lower cells. Its row offset
                // is then negative, and the painter clips the part outside the image.
                const int left = ox + kCell * e.Column, top = oy + kCell * (e.Row - top_);
                p.setPen(QPen(Qt::black, 0));
                p.setBrush(Qt::white);
                p.drawRect(QRect(QPoint(left + 2, top + 2), QPoint(left + kCell * e.Width - 2, top + kCell * e.Height - 2)));
                // Puts the middle of the extent, not the insertion point, at the middle of the
                // box. With Width 2 and CentreX 1.5 the insertion point lands at left + 30 - 15 =
                // left + 15.
                DrawSymbolElements(p, lib.ElementsOf(e.Symbol), left + 15 * e.Width - roundEven(10 * e.CentreX),
                                   top + 15 * e.Height - roundEven(10 * e.CentreY));
            }
        }
    }
    if (selected_ > 0) {
        const Entry& e = entries_[static_cast<std::size_t>(selected_ - 1)];
        // An entry can be selected by its number without having found a place on the sheet; there
        // is then no box to invert.
        if (e.Row >= 0) {
            const int left = ox + kCell * e.Column, top = oy + kCell * (e.Row - top_);
            invertRect(image, left + 1, top + 1, left + kCell * e.Width - 1, top + kCell * e.Height - 1);
        }
    }
}

}  // namespace kavro::codes
