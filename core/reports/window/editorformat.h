#pragma once
// What the report editor's format dialogs do to a document, with plain
// values: paragraph settings, tab stops, bullets, fonts, cell borders, table
// and symbol insertion, the page layout and page ranges of printing.
#include <optional>
#include <string>
#include <vector>

#include <QPageLayout>
#include <QRectF>

class QTextCursor;
class QTextDocument;
class QTextTable;

namespace kavro::reports {

// Twips in one layout pixel (96 an inch) and in one centimetre.
inline constexpr double kTwipsPerPixel = 15.0;
inline constexpr double kTwipsPerCm = 1440 / 2.54;

enum class ParagraphAlign { Left, Center, Right, Justify };

struct ParagraphSettings {
    ParagraphAlign align = ParagraphAlign::Left;
    double leftCm = 0, rightCm = 0, firstLineCm = 0;  // the first line from the left indent
    double beforePt = 0, afterPt = 0;
    bool operator==(const ParagraphSettings&) const = default;
};
// The settings of the cursor's block; applied to every block of the selection.
ParagraphSettings ParagraphSettingsAt(const QTextCursor& cursor);
void ApplyParagraphSettings(QTextCursor& cursor, const ParagraphSettings& s);

struct TabStopSetting {
    enum Kind { Left, Center, Right, Decimal };
    double cm = 0;
    Kind kind = Left;
    bool operator==(const TabStopSetting&) const = default;
};
std::vector<TabStopSetting> TabStopsAt(const QTextCursor& cursor);
// Sorted by position; stops at the same place or before 0 are dropped.
// Decimal stops align on ','.
void ApplyTabStops(QTextCursor& cursor, std::vector<TabStopSetting> stops);

enum class BulletStyle { None, Bullet, Numbered };
BulletStyle BulletStyleAt(const QTextCursor& cursor);
void ApplyBulletStyle(QTextCursor& cursor, BulletStyle style);

struct FontSettings {
    std::string family;
    double pointSize = 10;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool operator==(const FontSettings&) const = default;
};
FontSettings FontSettingsAt(const QTextCursor& cursor);
void ApplyFontSettings(QTextCursor& cursor, const FontSettings& s);

struct BorderSettings {
    bool top = true, bottom = true, left = true, right = true;
    double widthPt = 0.5;
    bool operator==(const BorderSettings&) const = default;
};
// The borders of the cursor's cell; none outside a table.
std::optional<BorderSettings> CellBordersAt(const QTextCursor& cursor);
// Every cell of the selection (the cursor's cell without one); false outside
// a table.
bool ApplyCellBorders(QTextCursor& cursor, const BorderSettings& s);
// Every side of every cell of every table that has a line gets this width.
void SetTableLineWidth(QTextDocument* doc, double twips);

// The frame of every cell of every table, in the document layout's
// coordinates: what the editor draws as grid lines.
std::vector<QRectF> TableCellRects(QTextDocument* doc);

// Marks the selection as protected text (kept in the RTF as \protect);
// whether the character before the cursor, or the selection's first, is.
void MarkProtected(QTextCursor& cursor);
bool IsProtectedAt(const QTextCursor& cursor);

struct TableSettings {
    int rows = 2, columns = 3;
    bool borders = true;
    bool operator==(const TableSettings&) const = default;
};
inline constexpr int kMaxTableRows = 500;
inline constexpr int kMaxTableColumns = 30;
// Equal columns over the text width; lines of `lineTwips`. Rows and columns
// are kept to 1..kMaxTableRows and 1..kMaxTableColumns.
QTextTable* InsertTable(QTextCursor& cursor, TableSettings s, double textWidthTwips, double lineTwips);

// A character; false for one that is not text (controls, surrogates, above
// U+10FFFF).
bool InsertSymbol(QTextCursor& cursor, char32_t symbol);

struct PageSettings {
    double leftCm = 2, rightCm = 1, topCm = 1, bottomCm = 1;
    bool landscape = false;
    bool operator==(const PageSettings&) const = default;
};
// The printer's layout with these margins and orientation. With
// `respectPhysical` no margin is smaller than what the printer can print;
// without, the margins are taken as given from the paper's edge.
QPageLayout ReportPageLayout(const QPageLayout& printer, const PageSettings& s, bool respectPhysical);
// Where the report's text goes on a page of `layout` printed at `dpi`, in
// device pixels of the painter: within the margins in either mode (a full-page
// layout paints from the paper's corner and leaves its margins to the painter).
QRectF ReportTextArea(const QPageLayout& layout, int dpi);

// Pages from..to of count, kept to the document; empty when none is left.
std::vector<int> PagesInRange(int count, int from, int to);

}  // namespace kavro::reports
