#pragma once
// The symbol chooser's sheet without its widgets: every symbol of one
// library packed into boxes of a 64 x 16 grid of 3 mm cells (widest first),
// drawn at 10 pixels per millimetre, with the selection, the scroll position
// and the number field of the dialog.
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
