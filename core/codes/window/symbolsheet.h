#pragma once
// The symbol chooser's sheet without its widgets: every symbol of one
// library packed into boxes of a 64 x 16 grid of 3 mm cells (widest first),
// drawn at 10 pixels per millimetre, with the selection, the scroll position
// and the number field of the dialog.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QImage;
class QPainter;
struct SymbolLibrary;
struct SymbolElement;

namespace kavro::codes {

// The box of 3 mm cells a symbol takes: its extent in millimetres with the
// insertion point always inside, each side / 3 + 0.7 rounded half to even
// (the width at most `maxWidth`), and the extent's centre.
struct SymbolBox {
    int Height = 0, Width = 0;
    double CentreX = 0, CentreY = 0;
};
SymbolBox SymbolBoxOf(std::span<const SymbolElement> elements, int maxWidth);

// Places the boxes on a sheet of cells, widest first (then tallest, then in
// order), each in the first free place row by row; a placed box's cells hold
// its index + 1, and its Row and Column are set. Gives the rows used.
template <class Box, std::size_t Rows, std::size_t Columns>
int PackSymbolBoxes(std::vector<Box>& boxes, std::array<std::array<int, Columns>, Rows>& cells) {
    constexpr int kRows = static_cast<int>(Rows), kColumns = static_cast<int>(Columns);
    for (auto& row : cells) row.fill(0);
    int rowsUsed = 0;
    std::vector<bool> waiting(boxes.size(), true);
    for (std::size_t round = 0; round < boxes.size(); ++round) {
        int pick = -1;
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            if (!waiting[k]) continue;
            if (pick < 0) {
                pick = static_cast<int>(k);
                continue;
            }
            const Box& a = boxes[k];
            const Box& b = boxes[static_cast<std::size_t>(pick)];
            if (a.Width > b.Width || (a.Width == b.Width && a.Height > b.Height)) pick = static_cast<int>(k);
        }
        if (pick < 0) break;
        waiting[static_cast<std::size_t>(pick)] = false;
        Box& box = boxes[static_cast<std::size_t>(pick)];
        const int h = box.Height, w = box.Width;
        auto free = [&](int r, int c) { return cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 0; };
        bool placed = false;
        for (int r = 0; !placed && r + h <= kRows; ++r) {
            for (int c = 0; !placed && c <= kColumns - w; ++c) {
                bool fits = true;
                for (int i = 0; fits && i < h; ++i) fits = free(r + i, c);
                for (int j = 0; fits && j < w; ++j) fits = free(r, c + j);
                if (!fits) continue;
                for (int i = 0; i < h; ++i)
                    for (int j = 0; j < w; ++j)
                        cells[static_cast<std::size_t>(r + i)][static_cast<std::size_t>(c + j)] = pick + 1;
                box.Row = r;
                box.Column = c;
                rowsUsed = std::max(rowsUsed, r + h);
                placed = true;
            }
        }
    }
    return rowsUsed;
}

// Draws a symbol's elements in black and white at 10 pixels per millimetre
// with the insertion point at pixel (x0, y0): lines, outlines, filled,
// background and mask polygons and discs, arcs through two collected points.
void DrawSymbolElements(QPainter& painter, std::span<const SymbolElement> elements, int x0, int y0);

class SymbolSheet {
public:
    static constexpr int kRows = 64, kColumns = 16, kCell = 30, kVisibleRows = 8;
    static constexpr int kPictureWidth = 508, kNarrowPictureWidth = 492, kPictureHeight = 286;

    struct Entry {
        std::int32_t Symbol = 0;
        int Row = -1, Column = -1;  // -1: placed nowhere
        int Height = 0, Width = 0;  // in cells
        double CentreX = 0, CentreY = 0;
    };

    // `library` gives the library of a scale index 0..3.
    using LibraryOf = std::function<const SymbolLibrary&(int scaleIndex)>;
    SymbolSheet(std::int32_t symbol, LibraryOf library);

    // Scale index 0..3 (anything else 0); the layout is made anew.
    void SetScale(int index);
    int Scale() const { return scale_; }

    // Entries from 1; Entries()[k - 1] is entry k.
    const std::vector<Entry>& Entries() const { return entries_; }
    int CellAt(int row, int column) const;
    int RowsUsed() const { return rowsUsed_; }
    bool ScrollShown() const { return rowsUsed_ >= 9; }
    int ScrollMaximum() const { return ScrollShown() ? rowsUsed_ - kVisibleRows : 0; }
    int PictureWidth() const { return ScrollShown() ? kNarrowPictureWidth : kPictureWidth; }
    int TopRow() const { return top_; }
    int Selected() const { return selected_; }
    // The number the dialog gives back on OK.
    std::int32_t Current() const { return current_; }
    const std::string& NumberText() const { return number_; }

    // A click on the picture at pixel (x, y).
    void Click(int x, int y);
    // The number field's text changed.
    void SetNumberText(const std::string& text);
    // The scroll bar moved (only while it is shown).
    void Scroll(int position);
    // "&Brak".
    void ChooseNone() { current_ = 0; }

    // The picture as it is now (PictureWidth x kPictureHeight).
    void Draw(QImage& image) const;

private:
    void layout();
    void bringIntoView();
    int originX() const { return (PictureWidth() - 480) / 2; }
    int originY() const { return (kPictureHeight - 270) / 2; }
    int lastEntryWith(std::int32_t symbol) const;

    LibraryOf library_;
    int scale_ = 0;
    std::vector<Entry> entries_;
    std::array<std::array<int, kColumns>, kRows> cells_{};
    int rowsUsed_ = 0, top_ = 0, selected_ = 0;
    std::int32_t current_ = 0;
    std::string number_;
};

}  // namespace kavro::codes
