#pragma once
// The logic of the line-style and line-width pickers, without widgets.
//
// LineStyleChoice holds what a window asks for (the current style, the
// default style offered first, the folder of BIN/opis.lne); LineStyleDlgModel
// is the state of one run of the "Styl linii" dialog: the style grid
// ("Wersja 3.0"), the list of per-scale entries ("Wersja 4.0"), the set
// choice and the information box. WidthChoice and the width rows belong to
// the "Szerokość" dialog.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "map/symbols/linestyles.h"

namespace kavro::linepicker {

inline constexpr double NoValue = 1e20;
inline constexpr int DescribedStyles = 129;  // style numbers 0..128

// One style's description from opis.lne.
struct StyleDescription {
    std::array<std::string, 5> Lines;
    double Dash = 0, Gap = 0;  // mm
    std::array<double, 4> Values{NoValue, NoValue, NoValue, NoValue};  // 1:500 .. 1:5000

    bool operator==(const StyleDescription&) const = default;
};

// Per loaded set, the records of styles 0..128.
using StyleDescriptions = std::vector<std::array<StyleDescription, DescribedStyles>>;

// opis.lne (code page 1250) for `setCount` loaded sets. Entries: N (1000 x
// set + style), description lines up to "#", dash, gap and the four scale
// values, one item a line. An invalid N drops the line after it only.
StyleDescriptions ParseStyleDescriptions(std::string_view bytes, int setCount);
// <folder>/BIN/opis.lne, the names matched without regard to case; a file
// that cannot be read leaves every record at its defaults.
StyleDescriptions ReadStyleDescriptions(const std::string& folder, int setCount);

// Whether the sets hold `v`: its set is loaded and it has a per-scale entry
// or a style number up to the set's style count.
bool SetsHold(LineStyle32 v, std::span<const LineStyleSet> sets);

// TLineDialog's fields and their setters.
struct LineStyleChoice {
    LineStyle32 Style;
    LineStyle32 StartStyle;  // none while its style number is 0
    std::string Sciezka;

    bool HasStart() const { return StartStyle.Style != 0; }
    // Refused (false) for a style the sets do not hold, and for style
    // number 0 while there is no start style.
    bool SetStyle(std::uint32_t v, std::span<const LineStyleSet> sets);
    // Ignored for a style the sets do not hold; afterwards a style number 0
    // of both becomes 1 in Style.
    void SetStartStyle(std::uint32_t v, std::span<const LineStyleSet> sets);
};

struct GridCellRect {
    int Left, Top, Right, Bottom;
    bool operator==(const GridCellRect&) const = default;
};

// A stroke of the style grid: style 1 is a plain black line, other styles
// are drawn with the set's pattern.
struct GridStroke {
    int Cell;
    int Style;
    int Set;
    int X1, X2, Y;
    bool operator==(const GridStroke&) const = default;
};

enum class GridKey { PageUp, PageDown, End, Home, Left, Up, Right, Down, Other };

struct InfoBox {
    std::array<std::string, 5> Memo;
    std::string Dash, Gap;  // "" for 0 or none
    std::array<double, 4> Values{NoValue, NoValue, NoValue, NoValue};
    bool operator==(const InfoBox&) const = default;
};

class LineStyleDlgModel {
public:
    static constexpr int CellWidth = 100, CellHeight = 24, CellsPerRow = 5, PictureWidth = 500;
    static constexpr int ItemHeight = 40;
    enum class Page { Grid, Entries };

    LineStyleDlgModel(LineStyle32 start, std::span<const LineStyleSet> sets, StyleDescriptions descriptions);

    LineStyle32 Current;
    Page CurrentPage = Page::Grid;
    InfoBox Info;

    bool HasStart() const { return start_.Style != 0; }
    const LineStyle32& Start() const { return start_; }
    int SetCount() const { return static_cast<int>(sets_.size()); }
    int StyleCount() const;  // of the current set
    int EntryCount() const;  // of the current set

    // The style grid.
    int LastCell() const;
    int PictureHeight() const;
    int CellOfStyle(int style) const;
    int StyleOfCell(int cell) const;
    std::vector<GridStroke> Strokes() const;
    static GridCellRect MarkRect(int cell);
    int MarkedCell() const { return CellOfStyle(Current.Style); }
    bool ClickGrid(int x, int y);
    bool Key(GridKey key);

    // The entry list.
    bool EntriesPageShown() const { return EntryCount() > 0; }
    int ItemCount() const;
    int EntryOfItem(int item) const;
    int ItemOfEntry(int entry) const;
    int SelectedItem() const { return ItemOfEntry(Current.Entry); }
    void ClickEntry(int item);

    void ChangePage(Page to);
    void ChangeSet(int set);
    // The opening rules: which page shows, with the rules of going to it.
    void Show();
    // Scroll position of the grid when it opens (0 when none).
    int ShowScroll() const;

    void UpdateInfo();

private:
    void followEntry();
    const LineStyleSet* set() const;

    LineStyle32 start_;
    std::span<const LineStyleSet> sets_;
    StyleDescriptions descriptions_;
};

// Width classes 0..6.
struct WidthRow {
    int Pen;            // pixels
    const char* Label;  // followed by "mm"
    double Millimetres;
};
const std::array<WidthRow, 7>& WidthRows();

// TGruboscDialog's field.
struct WidthChoice {
    std::uint16_t Grubosc = 0;
    void SetGrubosc(int c) {
        if (c >= 0 && c <= 6) Grubosc = static_cast<std::uint16_t>(c);
    }
    // After the dialog: takes its class; true when it differs from before.
    bool Take(int dialogClass) {
        const std::uint16_t before = Grubosc;
        SetGrubosc(dialogClass);
        return Grubosc != before;
    }
};

// The width dialog's picture: rows of 28 pixels.
inline constexpr int WidthRowHeight = 28;
inline int WidthRowAt(int y) { return y < 0 ? 0 : (y / WidthRowHeight > 6 ? 6 : y / WidthRowHeight); }
inline GridCellRect WidthMarkRect(int c) { return {2, 28 * c + 2, 170, 28 * c + 26}; }

}  // namespace kavro::linepicker
