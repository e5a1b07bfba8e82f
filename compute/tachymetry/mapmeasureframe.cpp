/*
 * Keeps the measuring window's pages of input rows, runs the computation of the active page and
 * stores the resulting points, texts and lines in the bound work table. A map pick enters through
 * AcceptPoint, which on some pages starts Fresh by itself; Compute and the report calls start it
 * otherwise. Fresh hands over to the page's own computation, which writes results back into the
 * same rows, saves them and has the maps drawn. Rows count from 1, and on several pages H carries
 * a reading, side, shift or length instead of a height. BindTable attaches the table, and without
 * one nothing is stored.
 */
#include "compute/tachymetry/mapmeasureframe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/edits/divisionedits.h"
#include "core/edits/maptexts.h"
#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/services/textformat.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::tachy {

namespace g = kavro::geometry;

namespace {

// Grid rows per page, indexed by page number like the two arrays below, so the three must stay in
// the same order. The instrument page has 0 rows. These counts are also the capacities that
// AcceptPoint, computeArea and LoadMapObject check against.
constexpr int kMeasureRowCounts[kMeasurePages] = {2, 4, 3, 5, 199, 3, 3, 3, 5, 1019, 0, 1019};
constexpr const char* kMeasureCaptions[kMeasurePages] = {"Odległ.",  "Biegun.", "Domiary",   "Przecięcia",
                                                         "Pole pow.", "Kąt",     "Wcięcia",   "prosta",
                                                         "Rzutowanie", "Przesuniecie", "Instrument", "podzial"};
// The entry for page 7 is empty because the fitted line has no menu item of its own;
// MeasurePageOfItem and MeasureItemOfPage step over that page.
constexpr const char* kMeasureItems[kMeasurePages] = {
    "Odległości i azymuty", "Obliczenia biegunowe", "Obliczenia ortogonalne", "Przecięcia", "Obliczenie powierzchni",
    "Kąt ze współrzędnych", "Wcięcia", "", "Rzutowanie na prostą", "Odsunięcie", "Transmisja z instrumentu",
    "Podział odcinka"};

// X alone decides whether a row is free, and the test is against NoValue itself. A row with X
// present and Y absent therefore counts as occupied here, while measureXY rejects it.
bool measureRowEmpty(const PointRecord& p) { return p.X >= kMeasureNoValue; }
bool measureXY(const PointRecord& p, double limit = 1e13) { return p.X <= limit && p.Y <= limit; }

std::string measureTrim(const std::string& s) { return TrimSpaces(s); }

// An absent value becomes exactly width blanks, so the columns of a report row keep their places.
// The limit is a parameter because callers draw the line between real and absent at different
// sizes, from 1e13 to 1e19.
std::string xyIn(int decimals, double v, int width, double limit = 1e15) {
    if (v > limit) return std::string(static_cast<std::size_t>(width), ' ');
    return PadLeft(FloatToText(decimals, v), width);
}

// Box lines of the code-page-852 characters, made ASCII as the output says.
std::string measureBox(const char* left, const char* mid, const char* right, const std::vector<int>& widths,
                       char separator) {
    std::string s = left;
    // One run of dashes per column, then a joint, or the right corner after the last. Widths {12,
    // 16} give left, 12 dashes, mid, 16 dashes, right.
    for (std::size_t i = 0; i < widths.size(); ++i) {
        for (int k = 0; k < widths[i]; ++k) s += "─";
        s += i + 1 < widths.size() ? mid : right;
    }
    return BoxCharsToAscii(s, separator);
}

// widths[i] and heads[i] describe the same column. The head texts are written without padding, so
// each must already be as many characters long as its width, or the head no longer meets the box
// lines.
struct MeasureTableHead {
    std::vector<int> widths;
    std::vector<std::string> heads;
};

// Writes the top line, the bold centred heads and the dividing line, and leaves the report in
// right-aligned normal type for the rows that follow. With fixedBar the heads are parted by '|'
// whatever the cell separator is, and the lines go through the checked writer, which is not given
// the output settings.
void writeMeasureHead(TReportFile& f, const TReportOutput& out, const MeasureTableHead& h, bool fixedBar) {
    const char s = out.CellSeparator;
    const std::string top = measureBox("┌", "┬", "┐", h.widths, s);
    const std::string mid = measureBox("├", "┼", "┤", h.widths, s);
    std::string head = "^j\"1\"b\"1\"^";
    for (std::size_t i = 0; i < h.heads.size(); ++i) head += (fixedBar ? '|' : s) + h.heads[i];
    head += fixedBar ? '|' : s;
    if (fixedBar) {
        WriteReportLineChecked(top, 1, f);
        WriteReportLineChecked(head, 1, f);
        WriteReportLineChecked("^j\"2\"b\"0\"^", 5, f);
        WriteReportLineChecked(mid, 1, f);
    } else {
        WriteReportLine(top, 1, f, out);
        WriteReportLine(head, 1, f, out);
        WriteReportLine("^j\"2\"b\"0\"^", 5, f, out);
        WriteReportLine(mid, 1, f, out);
    }
}

const MeasureTableHead kLogHead{{12, 13, 13, 13, 13},
                                {"     Nr     ", "  Kierunek   ", "  Odległość  ", "      X      ", "      Y      "}};
const MeasureTableHead kOffsetHead{{12, 13, 13, 13, 13},
                                   {"     Nr     ", "      d      ", "      h      ", "      X      ", "      Y      "}};

// Compares a row with the copy kept from the last log entry, so exact equality of the doubles is
// right here. H belongs to the test because on these pages it holds a reading or a length. The
// code is left out; the callers compare it themselves for the computed point.
bool samePolarRow(const PointRecord& a, const PointRecord& b) {
    return a.number == b.number && a.X == b.X && a.Y == b.Y && a.H == b.H;
}

}  // namespace

int MeasurePageRows(int page) { return page >= 0 && page < kMeasurePages ? kMeasureRowCounts[page] : 0; }
const char* MeasurePageCaption(int page) { return page >= 0 && page < kMeasurePages ? kMeasureCaptions[page] : ""; }
const char* MeasurePageItem(int page) { return page >= 0 && page < kMeasurePages ? kMeasureItems[page] : ""; }
// Items 0 to 6 are pages 0 to 6; from there the item is one behind, as page 7 has none. Item 7
// opens page 8 and item 10 opens page 11.
int MeasurePageOfItem(int item) { return item <= 6 ? item : item + 1; }
// The inverse of MeasurePageOfItem: page 8 gives item 7, and page 7 gives -1.
int MeasureItemOfPage(int page) { return page <= 6 ? page : page == 7 ? -1 : page - 1; }

// Builds the hint from a column word and a row phrase. Rows count from 1 and columns from 0; a
// column outside 0 to 4 or a page without hints gives an empty text. The meaning of column 4
// changes by page, and on the angle page orderLPC swaps the roles of rows 2 and 3.
std::string MeasureCellHint(int page, int column, int row, bool linear, bool orderLPC) {
    static const char* const kColumns[] = {"Numer", "Kod", "Wsp X", "Wsp Y", "Wsp H"};
    // Picks the phrase for the row, counted from 1. A row beyond the list gives an empty text, so
    // the hint is then the column word alone.
    auto by = [&](std::initializer_list<const char*> rows) -> std::string {
        int i = 1;
        for (const char* r : rows) {
            if (i == row) return r;
            ++i;
        }
        return "";
    };
    if (column < 0 || column > 4) return "";
    switch (page) {
    case 0: return std::string(kColumns[column]) + (row == 1 ? " punktu początkowego" : " punktu końcowego");
    case 1:
        return std::string(column == 4 ? "Kierunek" : kColumns[column]) +
               by({" stanowiska", " 1 pkt nawiązania", " 2 pkt nawiązania", " punktu obliczanego"});
    case 2:
        if (column == 4) return row == 1 ? "Przeniesiony pkt początkowy" : "Długość pomierzona";
        return std::string(kColumns[column]) + by({" punktu początkowego", " punktu końcowego", " punktu obliczanego"});
    case 3: {
        static const char* const c3[] = {"Nr", "Kod", "X", "Y"};
        if (column == 4) return row % 2 == 1 ? "" : "Przesunięcie prostej";
        return std::string(c3[column]) + by({" pkt początk. 1 prostej", " pkt końcowego 1 prostej",
                                             " pkt początk. 2 prostej", " pkt końcowego 2 prostej",
                                             " punktu obliczanego"});
    }
    case 4:
    case 9: {
        // The first word stands twice because these pages start at column 1, where ResetPage puts
        // the cursor; columns 1 to 4 are number, code, X and Y.
        static const char* const c4[] = {"Numer", "Numer", "Kod", "Wsp X", "Wsp Y"};
        return std::string(c4[column]) + (page == 4 ? " punktu na obwodzie" : " linii");
    }
    case 5: {
        static const char* const c5[] = {"Nr", "Kod", "Wsp X", "Wsp Y", "Wsp H"};
        std::string r;
        if (row == 1) r = " pkt na lewym ramieniu";
        else if (row == 2) r = orderLPC ? " pkt na prawym ramieniu" : " pkt centr. (wierzchołka)";
        else if (row == 3) r = orderLPC ? " pkt centr. (wierzchołka)" : " pkt na prawym ramieniu";
        return std::string(c5[column]) + r;
    }
    case 6:
        if (column == 4) {
            if (row == 1) return linear ? "Bok lewy" : "Kąt na lewym punkcie";
            if (row == 2) return linear ? "Bok prawy" : "Kąt na prawym punkcie";
            return "";
        }
        return std::string(kColumns[column]) + by({" punktu lewego", " punktu prawego", " punktu obliczanego"});
    case 7: {
        static const char* const c7[] = {"Numer pkt na domiarze", "Wsp X pkt na domiarze", "Wsp Y pkt na domiarze",
                                         "Miara bieżąca", "Domiar"};
        return c7[column];
    }
    case 8:
        if (row == 3 || column == 4) return "";
        return std::string(kColumns[column]) + by({" pkt początkowego prostej", " pkt końcowego prostej", "",
                                                   " pkt rzutowanego", " pkt zrzutowanego na prostą"});
    default: return "";
    }
}

MapMeasureFrame::MapMeasureFrame()
    : CalcFrame(kavro::calc::CalcWindowKind{kMeasureCaption, "", 0, "", "", ""}) {
    // One row more than the page shows, so that grid row n is rows[n] and row 0 stays unused. Code
    // that hands rows to the computations skips row 0 by copying from begin() + 1.
    for (int p = 0; p < kMeasurePages; ++p) rows_[static_cast<std::size_t>(p)].resize(
        static_cast<std::size_t>(MeasurePageRows(p) + 1));
    FitRunning.fill(kMeasureNoValue);
    FitOffset.fill(kMeasureNoValue);
}

MapMeasureFrame::~MapMeasureFrame() = default;

// Built anew from the options at each call, so a changed setting takes effect in the next
// computation without the window being told.
g::GeometryOptions MapMeasureFrame::geometry() const { return g::GeometryOptions::From(Env.Options); }

std::string MapMeasureFrame::XYText(double v) const {
    return v > 1e13 ? std::string() : FloatToText(Env.Options.XYDecimals, v);
}

// Takes grads, as the computations return them, and gives text in the user's unit. An absent angle
// gives an empty text.
std::string MapMeasureFrame::AngleText(double grads) const {
    if (grads > 1e13) return {};
    const g::GeometryOptions o = geometry();
    return FloatToText(Env.Options.AngleDecimals, g::GradsToAngle(o, o.AnglesInGrads, grads));
}

void MapMeasureFrame::BindTable(const std::string& name) {
    // The comparison has to come before tableName_ is overwritten. Binding the same name again
    // attaches the tables afresh but keeps the rows already entered.
    const bool change = name != tableName_;
    tableName_ = name;
    Env.Options.WorkTableName = name;
    AttachPointTables(Env.Tables);
    // Rows of one table are never stored into another: every page empties.
    if (change) ResetAll();
}

// Turns a point picked on a map into a row. A pick from another table first rebinds the window,
// which empties its pages, so points of two tables do not mix in one computation. A point that
// cannot be found leaves the rows unchanged.
void MapMeasureFrame::AcceptMapPoint(std::int32_t idP, const std::string& table) {
    if (table != tableName_ || !WorkTable()) BindTable(table);
    Ttabele* t = WorkTable();
    if (!t) return;
    // A handle of its own is used for the search, so that findRowId does not move the one the rest
    // of the program reads through.
    kavro::db::Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
    if (!p.isOpen() || !p.findRowId(idP)) return;
    PointRecord r;
    r.number = p.field("Numer").asString().substr(0, PointRecord::NumberLength);
    // A missing field and a null both become NoValue, which the later tests read as absent.
    // Returning 0 instead would pass for a real coordinate or height.
    auto num = [&](const char* f) {
        const int i = p.fieldIndex(f);
        if (i < 0 || p.field(f).isNull()) return kMeasureNoValue;
        return p.field(f).asFloat();
    };
    r.X = num("x");
    r.Y = num("y");
    r.H = num("h");
    if (p.fieldIndex("Kod") >= 0 && !p.field("Kod").isNull())
        r.code = t->GetCodeText(static_cast<std::int32_t>(p.field("Kod").asInteger())).substr(0, PointRecord::CodeLength);
    AcceptPoint(std::move(r));
}

// Puts a point into the row that the active page expects next and moves the cursor to what has to
// be entered after it. Pages that fill by the first empty row ignore further points once full; the
// angle, intersection, fit and projection pages write at the cursor row and so can replace a
// point.
void MapMeasureFrame::AcceptPoint(PointRecord p) {
    std::vector<PointRecord>& rows = Rows(ActivePage);
    // A number starting with '@' marks a helper point: its coordinates and code are taken but its
    // number is not.
    const bool helper = !p.number.empty() && p.number[0] == '@';
    // withHeight is false on pages where H holds typed input, such as a reading or a shift, which
    // the point's height would overwrite. For a helper point the row keeps the number it had,
    // except on the distance page: there row 2 may still hold the previous point's number and has
    // to be cleared.
    auto place = [&](int row, bool withHeight) {
        PointRecord& r = rows[static_cast<std::size_t>(row)];
        if (!helper) r.number = p.number;
        else if (ActivePage == kPageDistance) r.number.clear();
        r.code = p.code;
        r.X = p.X;
        r.Y = p.Y;
        if (withHeight) r.H = p.H;
    };
    auto firstEmpty = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (measureRowEmpty(rows[static_cast<std::size_t>(i)])) return i;
        return -1;
    };
    const int xy = Env.Options.XYDecimals;
    switch (ActivePage) {
    case kPageDistance:
        // The first point waits in row 1, the second completes a leg and computes it. From then on
        // each new point first moves row 2 to row 1, so points A, B, C measure A-B and then B-C.
        // The move must precede place, which overwrites row 2.
        if (measureRowEmpty(rows[1])) {
            place(1, true);
            CursorRow = 2;
        } else {
            if (!measureRowEmpty(rows[2])) rows[1] = rows[2];
            place(2, true);
            Fresh();
        }
        break;
    case kPagePolar: {
        // Row 4 is left out of the search because it is the computed point; its coordinates come
        // from computePolar.
        const int r = firstEmpty(1, 3);
        if (r < 0) return;
        place(r, false);
        CursorRow = r + 1 > 3 ? 3 : r + 1;
        // After the station the cursor goes on to the first reference's number. After a reference
        // it stays in that row, at column 4, for the direction reading.
        if (r == 1) CursorColumn = 0, CursorRow = 2;
        else CursorColumn = 4, CursorRow = r;
        break;
    }
    case kPageOffsets: {
        const int r = firstEmpty(1, 2);
        if (r < 0) return;
        place(r, false);
        CursorRow = 2;
        CursorColumn = r == 1 ? 0 : 4;
        break;
    }
    case kPageLines: {
        const int r = firstEmpty(1, 4);
        if (r < 0) return;
        place(r, false);
        // Odd rows start a line, so the cursor moves to the line's end point. Even rows end one,
        // and the cursor stays there at column 4 for the shift: point 3 leads to row 4, point 4
        // stays in row 4.
        CursorRow = r % 2 == 1 ? r + 1 : r;
        CursorColumn = r % 2 == 1 ? 0 : 4;
        break;
    }
    case kPageArea: {
        const int r = firstEmpty(1, MeasurePageRows(kPageArea));
        if (r < 0) return;
        // Rounded before they are placed, so the area or length is computed from the same figures
        // that the grid and the report show.
        p.X = RoundToDecimals(xy, p.X);
        p.Y = RoundToDecimals(xy, p.Y);
        place(r, false);
        CursorRow = r + 1;
        CursorColumn = 1;
        // Picking the first point again closes the figure and starts the computation. A closing
        // row can be row 4 at the earliest, after three vertices: points 1, 2, 3, 1 compute at
        // once. The test for an empty number keeps unnumbered points from matching one another.
        if (r > 3 && !rows[1].number.empty() && rows[static_cast<std::size_t>(r)].number == rows[1].number) Fresh();
        break;
    }
    case kPageAngle: {
        // The cursor may stand outside the page's rows, so it is clamped before it is used as an
        // index. After row 3 the angle is computed and the cursor returns to row 1, where the next
        // three points replace these.
        const int r = std::clamp(CursorRow, 1, 3);
        place(r, true);
        CursorRow = r == 3 ? 1 : r + 1;
        CursorColumn = 0;
        if (r == 3) Fresh();
        break;
    }
    case kPageIntersection: {
        const int r = std::clamp(CursorRow, 1, 3);
        place(r, false);
        if (r <= 2) CursorColumn = 4;
        break;
    }
    case kPageFit: {
        const int r = std::clamp(CursorRow, 1, 3);
        place(r, true);
        CursorColumn = 3;
        break;
    }
    case kPageProjection: {
        const int r = std::clamp(CursorRow, 1, 5);
        // Row 3 only divides the line from the projected point and takes no data. The cursor
        // therefore goes from 1 to 2, then 4, then 5.
        if (r == 3) return;
        place(r, true);
        CursorRow = r == 1 ? 2 : r == 2 ? 4 : 5;
        CursorColumn = 0;
        break;
    }
    case kPageOffsetLine:
    case kPageDivision: {
        const int r = firstEmpty(1, MeasurePageRows(ActivePage));
        if (r < 0) return;
        p.X = RoundToDecimals(xy, p.X);
        p.Y = RoundToDecimals(xy, p.Y);
        if (ActivePage == kPageDivision) p.H = RoundToDecimals(Env.Options.HDecimals, p.H);
        place(r, ActivePage == kPageDivision);
        CursorRow = r + 1;
        CursorColumn = 1;
        // The polyline has just grown by a leg, so its total length is shown again. The text is
        // empty while there are fewer than two vertices.
        if (ActivePage == kPageDivision && OnCaption) OnCaption(DivisionLengthCaption());
        break;
    }
    default: break;
    }
}

// Empties the rows of one page together with the typed values and results kept outside the rows.
// The cursor moves even when the page is not the active one. On the area, offset line and division
// pages it starts at column 1.
void MapMeasureFrame::ResetPage(int page) {
    std::vector<PointRecord>& rows = Rows(page);
    for (PointRecord& r : rows) r = PointRecord{};
    CursorRow = 1;
    CursorColumn = page == kPageArea || page == kPageOffsetLine || page == kPageDivision ? 1 : 0;
    switch (page) {
    case kPageDistance:
        Azimuth = LastDistance = kMeasureNoValue;
        DistanceSum = 0;
        break;
    case kPagePolar: PolarDirection = PolarDistance = PolarThird = kMeasureNoValue; break;
    case kPageOffsets:
        OffsetRunning = OffsetOffset = kMeasureNoValue;
        RealDeviation = AllowedDeviation = kMeasureNoValue;
        break;
    case kPageArea:
        Area = kMeasureNoValue;
        AreaNumber.clear();
        break;
    case kPageAngle: Angle = MeasureAngleResult{}; break;
    case kPageFit:
        FitRunning.fill(kMeasureNoValue);
        FitOffset.fill(kMeasureNoValue);
        break;
    case kPageProjection: ProjectionRunning = ProjectionOffset = kMeasureNoValue; break;
    default: break;
    }
}

void MapMeasureFrame::ResetAll() {
    const int active = ActivePage;
    for (int p = 0; p < kMeasurePages; ++p) ResetPage(p);
    ActivePage = active;
    // Each ResetPage call moved the cursor to suit its own page, so it is set once more after the
    // loop.
    CursorRow = 1;
    CursorColumn = 0;
}

// Opens a batch of point storing. storePoint calls come between this and endPoints, and endPoints
// must follow on every path, as it also brings back the windows that were stepped behind here.
void MapMeasureFrame::beginPoints() {
    if (StepBackTopWindows) StepBackTopWindows(true);
    BeginPointStore(points_);
}

bool MapMeasureFrame::storePoint(const PointRecord& point, std::string& number) {
    Ttabele* t = WorkTable();
    // Once a store has been aborted, the rest of the batch is refused. False means that nothing
    // was written and that number was not set.
    if (!t || points_.StoreAborted) return false;
    points_.Hooks = Env.MapHooks;
    StorePoint(points_, point, BaseTable(), t);
    // Reports the number the store recorded, so the caller can put it into the grid row and the
    // log shows the same number as the table.
    number = points_.LastStoredNumber;
    return true;
}

void MapMeasureFrame::endPoints() {
    if (Ttabele* t = WorkTable()) EndPointStore(points_, t);
    if (StepBackTopWindows) StepBackTopWindows(false);
}

// When AroundMessage is set, the message is passed to it as a function and appears once that
// function is called; the hook can so do its own work before and after the window is open.
void MapMeasureFrame::measureMessage(const std::string& text, bool warning) {
    const auto show = [&] {
        if (warning)
            kavro::ui::showWarning(text);
        else
            kavro::ui::showInformation(text);
    };
    if (AroundMessage)
        AroundMessage(show);
    else
        show();
}

// Draws one new object straight away where that is possible. Without the hook, or without a valid
// id, it only marks the maps as stale, and mapsDone then redraws once for the whole batch instead
// of once for each object. A sequence of calls must end with mapsDone.
void MapMeasureFrame::mapsDraw(std::int32_t id, char kind) {
    if (DrawOnMaps && id > 0) DrawOnMaps(id, kind);
    else mapsStale_ = true;
}

void MapMeasureFrame::mapsDone() {
    if (mapsStale_ && RedrawMap) RedrawMap();
    mapsStale_ = false;
}

// Stores the listed rows as points and writes their stored numbers back to the grid. A row without
// X or Y is passed over; an aborted store ends the loop. The unnumbered mode, used by the
// projection page, also stores rows without a number and leaves them blank in the grid.
void MapMeasureFrame::storeRows(int page, const std::vector<int>& list, bool keepHeights, bool unnumbered) {
    if (!WorkTable()) return;
    std::vector<PointRecord>& rows = Rows(page);
    // The store works with the table name in the shared options, which another window may have
    // changed. The name is set to this window's table for the batch and put back afterwards.
    const std::string saved = Env.Options.WorkTableName;
    Env.Options.WorkTableName = tableName_;
    beginPoints();
    for (int i : list) {
        PointRecord& row = rows[static_cast<std::size_t>(i)];
        PointRecord copy = row;
        // On such pages H holds an angle, a side, a shift or a length. Stored as it is, a reading
        // of 123.45 would become the point's height. The change is made on a copy, so the grid
        // keeps the typed value.
        if (!keepHeights) copy.H = kMeasureNoValue;
        if (points_.StoreAborted) break;
        if (copy.X >= kMeasureNoValue || copy.Y >= kMeasureNoValue) continue;
        const bool hadNumber = !row.number.empty();
        // Row 5 is the computed foot on the line. Without a number it is stored only when
        // StoreUnnumberedProjection is on; the other projection rows are not held back by this.
        if (unnumbered && !hadNumber && page == kPageProjection && i == 5 && !StoreUnnumberedProjection) continue;
        points_.StoreUnnumberedPoints = unnumbered || Env.Options.StorePointsWithoutNumber;
        std::string number;
        if (!storePoint(copy, number)) continue;
        if (!unnumbered || hadNumber) row.number = number;
        mapsDraw(WorkTable()->LastPointId, 'p');
    }
    points_.StoreUnnumberedPoints = false;
    endPoints();
    Env.Options.WorkTableName = saved;
    mapsDone();
}

// Adds the new leg to the running sum: legs of 30 and 40 give 70, until ResetPage puts it back to
// 0. Nothing is stored here, because the points came from the map or are stored by Compute.
void MapMeasureFrame::computeDistance() {
    std::vector<PointRecord>& r = Rows(kPageDistance);
    const MeasureDistanceResult d = MeasureDistance(geometry(), r[1], r[2]);
    Azimuth = d.Azimuth;
    LastDistance = d.Distance;
    DistanceSum += d.Distance;
}

// Gathers the input from the grid, where H of rows 2 and 3 holds the readings to the references,
// and puts the point into row 4 with the angular misclosure in its H. A message from the
// computation ends the work before any row is changed or stored.
void MapMeasureFrame::computePolar() {
    std::vector<PointRecord>& r = Rows(kPagePolar);
    MeasurePolarInput in;
    in.Station = r[1];
    in.Reference1 = r[2];
    in.Reading1 = r[2].H;
    in.Reference2 = r[3];
    in.Reading2 = r[3].H;
    in.Direction = PolarDirection;
    in.Distance = PolarDistance;
    in.Third = PolarThird;
    in.HeightDifference = PolarHeightDifference;
    const MeasurePolarResult res = MeasurePolar(geometry(), in);
    if (!res.Message.empty()) {
        kavro::ui::showInformation(res.Message);
        return;
    }
    if (!res.Computed) return;
    r[4].X = res.Point.X;
    r[4].Y = res.Point.Y;
    r[4].H = res.Misclosure;
    // Storing comes before logging because storeRows writes the numbers as stored into the rows,
    // and the log takes them from there.
    storeRows(kPagePolar, {1, 2, 3, 4}, false);
    WritePolarLog();
}

// H has three meanings here: the start measure in row 1, the measured length in row 2 and, once
// computed, the length from coordinates in row 3. Both deviations are set before WriteOffsetLog,
// which prints them in the head of a new block.
void MapMeasureFrame::computeOffsets() {
    std::vector<PointRecord>& r = Rows(kPageOffsets);
    const MeasureOffsetResult res =
        MeasureOffsetPoint(geometry(), r[1], r[2], r[2].H, r[1].H, OffsetRunning, OffsetOffset);
    if (!res.Computed) return;
    r[3].X = res.Point.X;
    r[3].Y = res.Point.Y;
    r[3].H = res.Length;
    RealDeviation = res.Deviation;
    AllowedDeviation = res.Allowed;
    storeRows(kPageOffsets, {1, 2, 3}, false);
    WriteOffsetLog();
}

// The shifts are H of the second point of each line, rows 2 and 4; an empty H means an unshifted
// line. Row 5 receives the crossing and is left alone when the lines are parallel.
void MapMeasureFrame::computeLines() {
    std::vector<PointRecord>& r = Rows(kPageLines);
    if (!measureXY(r[1]) || !measureXY(r[2]) || !measureXY(r[3]) || !measureXY(r[4])) return;
    const auto p = MeasureLineIntersection(r[1], r[2], r[2].H, r[3], r[4], r[4].H);
    if (!p) {
        kavro::ui::showWarning(kParallelLines, "UWAGA !!");
        return;
    }
    r[5].X = p->X;
    r[5].Y = p->Y;
    storeRows(kPageLines, {1, 2, 3, 4, 5}, false);
}

void MapMeasureFrame::computeArea() {
    std::vector<PointRecord>& r = Rows(kPageArea);
    std::vector<PointRecord> data(r.begin() + 1, r.end());
    const MeasureAreaResult a = MeasureArea(data);
    if (!a.Computed) {
        kavro::ui::showInformation(kTooFewData);
        return;
    }
    // Rows counts the closing vertex too, so it can exceed the grid by one: 199 different vertices
    // make 200. In that case the closing row exists only inside the computation and is not written
    // to the grid.
    const int capacity = MeasurePageRows(kPageArea);
    // The closing copy of the first vertex, where the grid has a row for it.
    if (a.Rows <= capacity) r[static_cast<std::size_t>(a.Rows)] = r[1];
    Area = AreaInUnit(a.SquareMetres, Env.Options.AreaUnit);
    std::vector<int> list;
    // The closing row repeats row 1 and is left out, so the first point is not stored twice. A
    // triangle has 4 rows after closing and stores 1 to 3. The bound by capacity + 1 keeps the
    // index inside the vector.
    for (int i = 1; i < std::min(a.Rows, capacity + 1); ++i) list.push_back(i);
    storeRows(kPageArea, list, false);
}

void MapMeasureFrame::computeAngle() {
    std::vector<PointRecord>& r = Rows(kPageAngle);
    const PointRecord& left = r[1];
    // Row 1 is the left arm in both orders. With OrderLPC row 2 is the right arm and row 3 the
    // vertex, otherwise the reverse. WriteReportBody repeats this choice and must be changed
    // together with it.
    const PointRecord& right = OrderLPC ? r[2] : r[3];
    const PointRecord& vertex = OrderLPC ? r[3] : r[2];
    const MeasureAngleResult a = MeasureAngle(geometry(), left, right, vertex);
    if (!a.Computed) return;
    Angle = a;
    storeRows(kPageAngle, {1, 2, 3}, true);
    if (!AngleToMap || !WorkTable()) return;
    std::int32_t layer = 0;
    Ttabele& t = *WorkTable();
    if (t.Opis.isOpen()) {
        kavro::db::Table o = t.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        // The loop does not stop at the first editable layer, so the last one found receives the
        // text; with none, the layer stays 0.
        for (o.first(); !o.eof(); o.next())
            if (o.field("Edytowalna").asBool()) layer = static_cast<std::int32_t>(o.field("Nr").asInteger());
    }
    // The points are already stored and the angle is kept, so a failure to insert the text is only
    // shown and does not undo them.
    try {
        mapsDraw(kavro::edits::InsertText(t, AngleText(a.Angle), Env.Options.MapFontName, vertex.X, vertex.Y, 2.0,
                                          a.TextAngle, layer, 0, 0, true, "n"),
                 'n');
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
    mapsDone();
}

// H of rows 1 and 2 is a side in the linear case and an angle in the user's unit in the angular
// one. Only the angles need converting to grads. The message is tested before Computed so that bad
// input tells the user why there is no point.
void MapMeasureFrame::computeIntersection() {
    std::vector<PointRecord>& r = Rows(kPageIntersection);
    MeasureCrossing res;
    if (LinearIntersection) {
        res = MeasureLinearIntersection(geometry(), r[1], r[2], r[1].H, r[2].H);
    } else {
        const g::GeometryOptions o = geometry();
        // Absent values are stopped here, before the conversion, as AngleToGrads would otherwise
        // be given 1e20 as if it were an angle.
        if (!measureXY(r[1], 1e15) || !measureXY(r[2], 1e15) || r[1].H > 1e15 || r[2].H > 1e15) return;
        res = MeasureAngularIntersection(r[1], r[2], g::AngleToGrads(o, o.AnglesInGrads, r[1].H),
                                         g::AngleToGrads(o, o.AnglesInGrads, r[2].H));
    }
    if (!res.Message.empty()) {
        kavro::ui::showWarning(res.Message, "UWAGA !!");
        return;
    }
    if (!res.Computed) return;
    r[3].X = res.X;
    r[3].Y = res.Y;
    storeRows(kPageIntersection, {1, 2, 3}, false);
}

void MapMeasureFrame::computeFit() {
    std::vector<PointRecord>& r = Rows(kPageFit);
    std::vector<MeasureFitRow> rows;
    for (int i = 1; i <= 3; ++i) {
        MeasureFitRow f;
        f.X = r[static_cast<std::size_t>(i)].X;
        f.Y = r[static_cast<std::size_t>(i)].Y;
        f.Running = FitRunning[static_cast<std::size_t>(i)];
        f.Offset = FitOffset[static_cast<std::size_t>(i)];
        rows.push_back(f);
    }
    int complete = 0;
    for (const MeasureFitRow& f : rows)
        if (f.X <= 1e13 && f.Y <= 1e13 && f.Running <= 1e13 && f.Offset <= 1e13) ++complete;
    // A row counts when X, Y, running measure and offset are all present. With fewer than two such
    // rows the earlier Fit and the line already on the offsets page stay as they were.
    if (complete < 2) return;
    Fit = MeasureFittedLine(geometry(), rows, FitEndMeasure);
    // The parameters pop up only after Compute. The report calls set ComputedByOblicz to false, so
    // recomputing for a report opens no message.
    if (Fit.Computed && ComputedByOblicz) kavro::ui::showInformation(FitMessage(Fit));
    // The fitted line becomes the base line of the offsets page, ready for points to be set off
    // from it. A failed fit clears the coordinates there, so no offsets are taken from an outdated
    // line. Numbers and H of those rows are not touched.
    std::vector<PointRecord>& line = Rows(kPageOffsets);
    line[1].X = Fit.Computed ? Fit.StartX : kMeasureNoValue;
    line[1].Y = Fit.Computed ? Fit.StartY : kMeasureNoValue;
    line[2].X = Fit.Computed ? Fit.EndX : kMeasureNoValue;
    line[2].Y = Fit.Computed ? Fit.EndY : kMeasureNoValue;
}

void MapMeasureFrame::computeProjection() {
    std::vector<PointRecord>& r = Rows(kPageProjection);
    const MeasureProjectionResult p = MeasureProjection(geometry(), r[1], r[2], r[4]);
    if (!p.Computed) return;
    ProjectionRunning = p.Running;
    ProjectionOffset = p.Offset;
    r[5].X = p.X;
    r[5].Y = p.Y;
    storeRows(kPageProjection, {1, 2, 4, 5}, false, true);
    // The cursor goes back to the projected point, not to the line, so the next pick replaces row
    // 4 and several points can be projected onto the same line.
    CursorRow = 4;
    CursorColumn = 0;
}

// Gives the layer for new lines and division points: the first one marked as editable, or 1 when
// there is none or the layer table is not open.
std::int32_t MapMeasureFrame::objectLayer() const {
    Ttabele* t = WorkTable();
    if (!t || !t->Opis.isOpen()) return 1;
    kavro::db::Table o = t->Opis.openAnother(kavro::db::OpenMode::ReadOnly);
    for (o.first(); !o.eof(); o.next())
        if (o.field("Edytowalna").asBool()) return static_cast<std::int32_t>(o.field("Nr").asInteger());
    return 1;
}

// Draws the parallel line into the table. The shift is checked first, then the number of leading
// rows, and both failures tell the user. The new vertices carry coordinates only, without heights
// or numbers.
void MapMeasureFrame::computeOffsetLine() {
    if (Shift > 1e15) {
        measureMessage(kNoShift, false);
        return;
    }
    std::vector<PointRecord>& r = Rows(kPageOffsetLine);
    const std::vector<PointRecord> data(r.begin() + 1, r.end());
    if (LeadingRows(data) <= 1) {
        kavro::ui::showInformation(kTooFewPoints);
        return;
    }
    const auto line = MeasureOffsetLine(data, Shift);
    if (!line || !WorkTable()) return;
    std::vector<kavro::edits::DrawnVertex> vertices;
    for (const PointRecord& v : line->Vertices) {
        kavro::edits::DrawnVertex d;
        d.X = v.X;
        d.Y = v.Y;
        vertices.push_back(d);
    }
    try {
        const kavro::edits::StoredDrawing d = kavro::edits::StorePolyline(*WorkTable(), line->Kind, objectLayer(),
                                                                         vertices, {});
        LastObject = d.IdO;
        for (std::int32_t id : d.NewPoints) mapsDraw(id, 'p');
        mapsDraw(d.IdO, line->Kind);
    } catch (const std::exception& e) {
        // LastObject keeps the id of the last line drawn; 0 tells that the latest attempt to store
        // one failed.
        LastObject = 0;
        kavro::ui::showError(e.what());
    }
    mapsDone();
}

std::string MapMeasureFrame::DivisionLengthCaption() const {
    const std::vector<PointRecord>& r = Rows(kPageDivision);
    const std::vector<PointRecord> data(r.begin() + 1, r.end());
    if (LeadingRows(data) <= 1) return {};
    return "Długość odcinka: " + FloatToText(Env.Options.XYDecimals, PolylineLength(data));
}

void MapMeasureFrame::computeDivision() {
    std::vector<PointRecord>& r = Rows(kPageDivision);
    const std::vector<PointRecord> data(r.begin() + 1, r.end());
    const int n = LeadingRows(data);
    // Set to 0 before the checks, so a division that ends early does not leave the count of the
    // previous one.
    LastDivisionPoints = 0;
    if (n <= 1) {
        kavro::ui::showInformation(kTooFewPoints);
        return;
    }
    Ttabele* t = WorkTable();
    if (!t) return;
    const double L = PolylineLength(data);
    const std::vector<double> at = DivideIntoParts ? DivisionByParts(L, DivisionParts, DivisionFirstOnly)
                                                   : DivisionByLength(L, DivisionLength, DivisionStart,
                                                                      DivisionFirstOnly);
    if (at.empty()) return;
    // The chain's ends are the line's first and last rows, as points of the
    // table where they are there.
    auto endVertex = [&](const PointRecord& row) {
        kavro::edits::DrawnVertex v;
        v.X = row.X;
        v.Y = row.Y;
        PointRecord look = row;
        if (!row.number.empty() && FetchPoint(look)) {
            // When the end row's number is found in the table, the vertex takes that point's id
            // and the chain joins the existing point. Otherwise it goes in by its coordinates
            // alone.
            const std::int32_t id = PointState(*t).FoundPointId;
            if (id > 0) v.Id_p = id;
        }
        return v;
    };
    // Division points take the code of the first row; -1 stands for no code.
    const std::int32_t code = r[1].code.empty() ? -1 : t->FindCodeId(r[1].code);
    std::vector<kavro::edits::DrawnVertex> chain;
    if (DivisionSegments) chain.push_back(endVertex(r[1]));
    int next = AutoNumber;
    for (double c : at) {
        const auto p = PointAtChainage(data, c);
        if (!p) continue;
        kavro::edits::DrawnVertex v;
        v.X = p->X;
        v.Y = p->Y;
        v.H = p->H;
        v.Code = code;
        // Numbers are handed out only when AutoNumber is above 0. next is a working copy, so a
        // division that is given up leaves AutoNumber as it was.
        if (next > 0) {
            v.Number = std::to_string(next++);
            PointRecord look;
            look.number = v.Number;
            if (FindPoint(look, nullptr, t)) {
                char text[128];
                std::snprintf(text, sizeof text, kNumberTaken, v.Number.c_str());
                kavro::ui::showWarning(text);
                // A number already in use cancels the whole division. As StoreDivision runs after
                // this loop, no point of the chain has been written yet.
                return;
            }
        }
        chain.push_back(v);
    }
    // Row n is the last leading row, since rows count from 1. The two ends are needed only when
    // segments are drawn, to connect the first and last division points to the ends of the line.
    if (DivisionSegments) chain.push_back(endVertex(r[static_cast<std::size_t>(n)]));
    try {
        const kavro::edits::StoredDivision d = kavro::edits::StoreDivision(*t, objectLayer(), chain, DivisionSegments, {});
        for (std::int32_t id : d.PointIds) mapsDraw(id, 'p');
        for (std::int32_t id : d.Objects) mapsDraw(id, 'o');
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    // Moved on only after storing has succeeded: starting from 101, three points take 101 to 103
    // and leave 104 for the next division.
    if (AutoNumber > 0) AutoNumber = next;
    LastDivisionPoints = static_cast<int>(at.size());
    mapsDone();
}

void MapMeasureFrame::Fresh() {
    switch (ActivePage) {
    case kPageDistance: computeDistance(); break;
    case kPagePolar: computePolar(); break;
    case kPageOffsets: computeOffsets(); break;
    case kPageLines: computeLines(); break;
    case kPageArea: computeArea(); break;
    case kPageAngle: computeAngle(); break;
    case kPageIntersection: computeIntersection(); break;
    case kPageFit: computeFit(); break;
    case kPageProjection: computeProjection(); break;
    case kPageOffsetLine: computeOffsetLine(); break;
    case kPageDivision: computeDivision(); break;
    default: break;
    }
    // Switched off after each computation. Report calls that have to keep the setting read it
    // before Fresh and put it back later.
    if (Env.Output) Env.Output->ResultsJournal = false;
}

// The computation started by the user, as against the one that runs by itself on a pick or before
// a report. The distance page stores its points only on this path, with their heights. After a
// successful fit the window moves to the offsets page, where computeFit has placed the line.
void MapMeasureFrame::Compute() {
    ComputedByOblicz = true;
    Fresh();
    if (ActivePage == kPageDistance) storeRows(kPageDistance, {1, 2}, true);
    if (ActivePage == kPageFit && Fit.Computed) ActivePage = kPageOffsets;
}

// Refreshes the deviations while the line is being entered, before a point is computed. Running
// measure and offset are passed as 0 and the resulting point is dropped, as only the comparison of
// the lengths is wanted.
void MapMeasureFrame::CheckOffsetLine(bool lengthToRow3) {
    std::vector<PointRecord>& r = Rows(kPageOffsets);
    if (!measureXY(r[1]) || !measureXY(r[2])) return;
    g::OrthogonalResult res;
    PointRecord out;
    g::OrthogonalOffsets(geometry(), r[1], r[2], true, r[2].H <= 1e13 ? r[2].H : g::NoValue, 0, 0, g::NoValue, out,
                         res);
    // A measured length that is absent or 0 means nothing was measured, so there is no deviation
    // to show; compared as it stands, 0 would give the whole length of the line as an error.
    RealDeviation = r[2].H <= 1e13 && r[2].H != 0 ? res.Difference : 0;
    AllowedDeviation = res.Allowed;
    if (lengthToRow3) {
        const double d = std::hypot(r[1].X - r[2].X, r[1].Y - r[2].Y);
        if (d < 1e13) r[3].H = d;
    }
}

// Replaces the rows of the offset line or division page with the vertices of a map object, open
// ('o') or closed ('z'). False means the object was not taken over. The page is emptied only after
// the checks have passed, so a refused object leaves the rows as they were.
bool MapMeasureFrame::LoadMapObject(std::int32_t idO, char kind) {
    if ((ActivePage != kPageOffsetLine && ActivePage != kPageDivision) || (kind != 'o' && kind != 'z')) return false;
    Ttabele* t = WorkTable();
    if (!t || !t->O.isOpen()) return false;
    std::int32_t first = 0;
    {
        kavro::db::Table o = t->O.openAnother(kavro::db::OpenMode::ReadOnly);
        if (!o.findRowId(idO)) return false;
        // The stored type has to agree with the one the caller names, because the kind decides
        // below whether a closing row is added.
        if (o.field("Typ").asString() != std::string(1, kind)) return false;
        first = static_cast<std::int32_t>(o.field("Id").asInteger());
    }
    try {
        if (!t->LoadObject(idO, first, kind)) return false;
    } catch (const std::exception&) {
        kavro::ui::showWarning(kObjectTooLong);
        return false;
    }
    const int n = t->VertexCount;
    const int capacity = MeasurePageRows(ActivePage);
    // A ring needs one more row for its closing vertex. With 1019 rows an open line of 1019
    // vertices fits, while a ring of 1019 would need 1020 and is refused.
    if (n + (kind == 'z' ? 1 : 0) > capacity) {
        kavro::ui::showWarning(kObjectTooLong);
        return false;
    }
    std::vector<VertexEntry> vertices(t->Vertices.begin(), t->Vertices.begin() + n);
    ResetPage(ActivePage);
    std::vector<PointRecord>& rows = Rows(ActivePage);
    kavro::db::Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
    for (int k = 0; k < n; ++k) {
        const VertexEntry& v = vertices[static_cast<std::size_t>(k)];
        PointRecord& r = rows[static_cast<std::size_t>(k + 1)];
        r.X = v.X;
        r.Y = v.Y;
        // The coordinates come from the object's own vertex; the point record adds only the
        // number, the code and, for a division, the height. A vertex without a point stays
        // unnumbered.
        if (v.PointId > 0 && p.isOpen() && p.findRowId(v.PointId)) {
            r.number = p.field("Numer").asString().substr(0, PointRecord::NumberLength);
            if (!p.field("Kod").isNull())
                r.code = t->GetCodeText(static_cast<std::int32_t>(p.field("Kod").asInteger()))
                             .substr(0, PointRecord::CodeLength);
            if (ActivePage == kPageDivision && !p.field("h").isNull()) r.H = p.field("h").asFloat();
        }
    }
    // Row 1 is repeated at the end because the computations recognise a closed figure by its last
    // vertex being equal to the first.
    if (kind == 'z') rows[static_cast<std::size_t>(n + 1)] = rows[1];
    return true;
}

// Keeps the first line with its shift in rows 1 and 2, and empties the second line and the
// crossing, so the same base line can be crossed with another one.
void MapMeasureFrame::RepeatBaseLine() {
    std::vector<PointRecord>& r = Rows(kPageLines);
    for (int i = 3; i <= 5; ++i) r[static_cast<std::size_t>(i)] = PointRecord{};
}

// ---- logs

void MapMeasureFrame::WritePolarLog() {
    const std::vector<PointRecord>& r = Rows(kPagePolar);
    // A changed station or reference starts the log again with its own head; otherwise the new
    // point is added under the existing one. The readings count as well, since they are H of rows
    // 2 and 3.
    const bool newBlock = !polarLogUsed_ || !samePolarRow(r[1], polarLogged_[1]) ||
                          !samePolarRow(r[2], polarLogged_[2]) || !samePolarRow(r[3], polarLogged_[3]);
    // The same point computed again is not logged twice. This happens whenever a report is asked
    // for, because PrintResults and FileReport run the computation once more.
    if (!newBlock && samePolarRow(r[4], polarLogged_[4]) && r[4].code == polarLogged_[4].code) return;
    TReportOutput fallback;
    const TReportOutput& out = Env.Output ? *Env.Output : fallback;
    const int xy = Env.Options.XYDecimals;
    const int ad = Env.Options.AngleDecimals;
    const char s = out.CellSeparator;
    try {
        TReportFile f;
        const std::string path = ProgramBinFile("pomiary.bgn");
        // Rewrite drops the previous block, so the file holds one station with its points, and
        // this is what writeReportFile later copies.
        if (newBlock) f.Rewrite(path);
        else f.Append(path);
        if (newBlock) {
            WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^MIARY BIEGUNOWE -> WSPÓŁRZĘDNE",
                            10, f, out);
            WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", 5, f, out);
            WriteReportLine("Stan.  : " + PadLeft(r[1].number, 12) + ", X = " + xyIn(xy, r[1].X, 11) +
                                ", Y = " + xyIn(xy, r[1].Y, 11),
                            5, f, out);
            auto ref = [&](const char* label, const PointRecord& p) {
                WriteReportLine(std::string(label) + PadLeft(p.number, 12) + ", X = " + xyIn(xy, p.X, 11) +
                                    ", Y = " + xyIn(xy, p.Y, 11) + ",  Kierunek : " +
                                    (p.H > 1e5 ? std::string("0.0000") : FloatToText(ad, p.H)),
                                5, f, out);
            };
            ref("Naw. 1 : ", r[2]);
            if (r[3].X <= 1e14) ref("Naw. 2 : ", r[3]);
            if (r[4].H < 1e13) WriteReportLine("Odchyłka kątowa : " + AngleText(r[4].H), 5, f, out);
            writeMeasureHead(f, out, kLogHead, true);
        }
        MeasurePolarInput in;
        in.Distance = PolarDistance;
        in.Third = PolarThird;
        in.HeightDifference = PolarHeightDifference;
        // The slope distance is first made horizontal with the zenith angle or height difference,
        // then reduced to the plane at the station. The table thus shows the distance that belongs
        // to the coordinates beside it. An absent distance skips the reduction and prints as
        // blanks.
        double d = PolarHorizontal(geometry(), in);
        if (d <= 1e13 && r[1].X <= 1e13)
            d = g::ReduceDistanceToPlane(geometry(), Env.Options.Zone1965, r[1].X, r[1].Y,
                                         Env.Options.HeightAboveSeaLevel, d);
        auto coord = [&](double v) { return v > 1e15 ? std::string("     -     ") : xyIn(xy, v, 11); };
        std::string row;
        row += s + PadLeft(r[4].number, 12) + s + ' ' + (PolarDirection > 1e13 ? std::string(11, ' ')
                                                             : PadLeft(FloatToText(ad, PolarDirection), 11));
        row += std::string(" ") + s + ' ' + xyIn(xy, d, 11, 1e13) + ' ' + s + ' ' + coord(r[4].X) + ' ' + s + ' ' +
               coord(r[4].Y) + ' ' + s;
        WriteReportLine(row, 5, f, out);
        f.Close();
    } catch (const std::exception&) {
        measureMessage(kNoDiskRoom, true);
    }
    // Copies of the rows as logged, against which the next call decides between a new block, a
    // further row and nothing at all.
    for (int i = 1; i <= 4; ++i) polarLogged_[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)];
    polarLogUsed_ = true;
}

void MapMeasureFrame::WriteOffsetLog() {
    const std::vector<PointRecord>& r = Rows(kPageOffsets);
    // Only the two ends of the base line decide on a new block. Their H is part of the comparison,
    // so a changed start measure or measured length also starts one.
    const bool newBlock =
        !offsetLogUsed_ || !samePolarRow(r[1], offsetLogged_[1]) || !samePolarRow(r[2], offsetLogged_[2]);
    if (!newBlock && samePolarRow(r[3], offsetLogged_[3]) && r[3].code == offsetLogged_[3].code) return;
    TReportOutput fallback;
    const TReportOutput& out = Env.Output ? *Env.Output : fallback;
    const int xy = Env.Options.XYDecimals;
    const char s = out.CellSeparator;
    try {
        TReportFile f;
        const std::string path = ProgramBinFile("pomiary.ort");
        if (newBlock) f.Rewrite(path);
        else f.Append(path);
        if (newBlock) {
            WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^DOMIARY -> WSPÓŁRZĘDNE", 10,
                            f, out);
            WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", 5, f, out);
            WriteReportLine("Dane prostej:", 5, f, out);
            WriteReportLine("Nr początkowy : " + PadLeft(r[1].number, 12) + ", X = " + xyIn(xy, r[1].X, 12) +
                                ", Y = " + xyIn(xy, r[1].Y, 12),
                            5, f, out);
            WriteReportLine("Nr końcowy    : " + PadLeft(r[2].number, 12) + ", X = " + xyIn(xy, r[2].X, 12) +
                                ", Y = " + xyIn(xy, r[2].Y, 12),
                            5, f, out);
            // Lengths and deviations are printed with one decimal more than coordinates: with 2
            // decimals for X and Y, a deviation appears as 0.013 and not as 0.01.
            WriteReportLine("Długość pomierzona : " + xyIn(xy + 1, r[2].H, 8, 1e13) +
                                " m,  Odchyłka rzeczywista  : " + FloatToText(xy + 1, RealDeviation) + " m",
                            5, f, out);
            WriteReportLine("Długość obliczona  : " + xyIn(xy + 1, r[3].H, 8, 1e13) +
                                " m,  Odchyłka dopuszczalna : " + FloatToText(xy + 1, AllowedDeviation) + " m",
                            5, f, out);
            writeMeasureHead(f, out, kOffsetHead, false);
        }
        auto v = [&](double x) { return xyIn(xy, x, 11, 1e13); };
        std::string row;
        row += s + PadLeft(r[3].number, 12) + s + ' ' + v(OffsetRunning) + ' ' + s + ' ' + v(OffsetOffset) + ' ' + s +
               ' ' + v(r[3].X) + ' ' + s + ' ' + v(r[3].Y) + ' ' + s;
        WriteReportLine(row, 5, f, out);
        f.Close();
    } catch (const std::exception&) {
        measureMessage(kNoDiskRoom, true);
    }
    for (int i = 1; i <= 3; ++i) offsetLogged_[static_cast<std::size_t>(i)] = r[static_cast<std::size_t>(i)];
    offsetLogUsed_ = true;
}

// ---- reports

bool MapMeasureFrame::HasReport() const { return ActivePage >= 0 && ActivePage <= kPageProjection; }

namespace {

// The area title ends with an open bracket that WriteReportTitle closes after adding the unit. The
// polar and offset pages give an empty title, since their logs already carry one.
const char* measureReportTitle(int page, bool linear) {
    switch (page) {
    case kPageDistance: return "DŁUGOŚĆ I AZYMUT";
    case kPageLines: return "PRZECIĘCIE PROSTYCH";
    case kPageArea: return "OBLICZENIE POWIERZCHNI [";
    case kPageAngle: return "OBLICZENIE KĄTA ZE WSPÓŁRZĘDNYCH";
    case kPageIntersection: return linear ? "WCIĘCIE LINIOWE" : "WCIĘCIE KĄTOWE W PRZÓD";
    case kPageFit: return "WYZNACZENIE PROSTEJ Z PUNKTÓW NA DOMIARZE";
    case kPageProjection: return "RZUTOWANIE PUNKTU NA PROSTĄ";
    default: return "";
    }
}

}  // namespace

void MapMeasureFrame::WriteReportTitle(TReportFile& f, const TReportOutput& out) {
    std::string title = measureReportTitle(ActivePage, LinearIntersection);
    if (ActivePage == kPageArea) title += Env.Options.AreaUnit + "]";
    WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^" + title, 10, f, out);
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", 5, f, out);
}

void MapMeasureFrame::WriteReportBody(TReportFile& f, const TReportOutput& out) {
    const int xy = Env.Options.XYDecimals;
    const char s = out.CellSeparator;
    const std::vector<PointRecord>& r = Rows(ActivePage);
    auto cell = [&](const std::string& text) { return std::string(1, s) + ' ' + text + ' '; };
    switch (ActivePage) {
    case kPageDistance: {
        const MeasureTableHead head{{12, 14, 14, 12, 10},
                                    {"     Nr     ", "       X      ", "       Y      ", "  Długość   ", "  Azymut  "}};
        writeMeasureHead(f, out, head, false);
        for (int i = 1; i <= 2; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            std::string row = s + PadLeft(p.number, 12) + cell(xyIn(xy, p.X, 12, 1e19)) + cell(xyIn(xy, p.Y, 12, 1e19));
            // The distance and azimuth belong to the pair of points and stand in the first row
            // only; the second row gets blanks of the same width to keep the box whole.
            if (i == 1)
                row += cell(PadLeft(XYText(LastDistance).substr(0, 15), 10)) +
                       cell(PadLeft(AngleText(Azimuth).substr(0, 15), 8));
            else
                row += s + std::string(12, ' ') + s + std::string(10, ' ');
            WriteReportLine(row + s, 5, f, out);
        }
        WriteReportLine(measureBox("└", "┴", "┘", head.widths, s), 2, f, out);
        break;
    }
    case kPageLines: {
        // With a shift the crossing does not lie on the lines through the given points, so the
        // column of distances from it to them is printed only when neither line is shifted.
        const bool shifted = r[2].H <= 1e15 || r[4].H <= 1e15;
        if (r[2].H <= 1e15)
            WriteReportLine("Przesunięcie prostej " + measureTrim(r[1].number) + "-" + measureTrim(r[2].number) +
                                " = " + FloatToText(xy, r[2].H) + " m",
                            5, f, out);
        if (r[4].H <= 1e15)
            WriteReportLine("Przesunięcie prostej " + measureTrim(r[3].number) + "-" + measureTrim(r[4].number) +
                                " = " + FloatToText(xy, r[4].H) + " m",
                            5, f, out);
        MeasureTableHead head{{12, 16, 16}, {"     Nr     ", "        X       ", "        Y       "}};
        if (!shifted) {
            head.widths.push_back(14);
            head.heads.push_back("    Odcinki   ");
        }
        writeMeasureHead(f, out, head, false);
        for (int i = 1; i <= 4; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            std::string row = s + PadLeft(p.number, 12) + cell(xyIn(xy, p.X, 14).substr(0, 14)) +
                              cell(xyIn(xy, p.Y, 14).substr(0, 14));
            if (!shifted) row += cell(PadLeft(FloatToText(xy, g::PointDistance(r[5], p)), 12));
            WriteReportLine(row + s, 5, f, out);
        }
        WriteReportLine(measureBox("├", "┼", shifted ? "┤" : "┘", {12, 16, 16}, s), 1, f, out);
        WriteReportLine(s + PadLeft(r[5].number, 12) + cell(xyIn(xy, r[5].X, 14).substr(0, 14)) +
                            cell(xyIn(xy, r[5].Y, 14).substr(0, 14)) + s,
                        5, f, out);
        WriteReportLine(measureBox("└", "┴", "┘", {12, 16, 16}, s), 2, f, out);
        break;
    }
    case kPageArea: {
        WriteReportLine("Nr = " + AreaNumber + ",  Powierzchnia = " + FloatToText(Env.Options.AreaDecimals, Area), 5,
                        f, out);
        const std::string line(56, '-');
        WriteReportLine(line, 1, f, out);
        WriteReportLine("^j\"1\"b\"1\"^|     Nr     |       X      |       Y      | Czoł. obl.|", 1, f, out);
        WriteReportLine("^j\"2\"b\"0\"^", 5, f, out);
        WriteReportLine(line, 1, f, out);
        const std::vector<PointRecord> data(r.begin() + 1, r.end());
        // Counts the rows up to the first without X, the closing one included. Each side is the
        // distance to the next row, so the last row has none: a closed triangle has n = 4 and
        // sides in rows 1 to 3. The count is tested before data is indexed, as the page may be
        // full.
        int n = 0;
        while (n < MeasurePageRows(kPageArea) && data[static_cast<std::size_t>(n)].X < kMeasureNoValue) ++n;
        for (int i = 1; i <= n; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            std::string side(9, ' ');
            if (i < n) {
                const double d = g::PointDistance(p, r[static_cast<std::size_t>(i + 1)]);
                if (d <= 1e10) side = PadLeft(FloatToText(xy, d), 9);
            }
            WriteReportLine(s + PadLeft(p.number, 12) + cell(xyIn(xy, p.X, 12, 1e13).substr(0, 12)) +
                                cell(xyIn(xy, p.Y, 12, 1e13).substr(0, 12)) + cell(side) + s,
                            5, f, out);
        }
        WriteReportLine(line, 2, f, out);
        break;
    }
    case kPageAngle: {
        const std::string line(66, '-');
        WriteReportLine(line, 1, f, out);
        WriteReportLine("^j\"1\"b\"1\"^|     Nr     |      X       |      Y       |    Kąt   | L-C, P-C |", 1, f, out);
        WriteReportLine("^j\"2\"b\"0\"^", 5, f, out);
        WriteReportLine(line, 1, f, out);
        const int vertexRow = OrderLPC ? 3 : 2;
        const int rightRow = OrderLPC ? 2 : 3;
        for (int i = 1; i <= 3; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            std::string a(8, ' '), b(8, ' ');
            if (i == 1) b = PadLeft(XYText(Angle.SideLeft).substr(0, 8), 8);
            if (i == vertexRow) a = PadLeft(AngleText(Angle.Angle).substr(0, 8), 8);
            if (i == rightRow) b = PadLeft(XYText(Angle.SideRight).substr(0, 8), 8);
            WriteReportLine(s + PadLeft(p.number, 12) + cell(xyIn(xy, p.X, 12, 1e13).substr(0, 12)) +
                                cell(xyIn(xy, p.Y, 12, 1e13).substr(0, 12)) + cell(a) + cell(b) + s,
                            5, f, out);
        }
        WriteReportLine(line, 2, f, out);
        break;
    }
    case kPageIntersection: {
        const MeasureTableHead head{{12, 16, 16}, {"     Nr     ", "        X       ", "        Y       "}};
        writeMeasureHead(f, out, head, false);
        auto row = [&](const PointRecord& p) {
            return s + PadLeft(p.number, 12) + cell(PadLeft(p.X > 1e15 ? "" : FloatToText(xy, p.X), 14)) +
                   cell(PadLeft(p.Y > 1e15 ? "" : FloatToText(xy, p.Y), 14)) + s;
        };
        WriteReportLine(row(r[1]), 5, f, out);
        WriteReportLine(row(r[2]), 5, f, out);
        WriteReportLine(measureBox("├", "┼", "┤", head.widths, s), 5, f, out);
        WriteReportLine(row(r[3]), 5, f, out);
        WriteReportLine(measureBox("└", "┴", "┘", head.widths, s), 2, f, out);
        WriteReportLine("^j\"0\"^", 5, f, out);
        // H is printed as it was typed, a side in metres or an angle in the user's unit, and so
        // needs no conversion here.
        for (int i = 1; i <= 2; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            if (LinearIntersection)
                WriteReportLine("Bok " + measureTrim(p.number) + "-" + measureTrim(r[3].number) + " = " +
                                    measureTrim(FloatToText(xy, p.H)),
                                5, f, out);
            else
                WriteReportLine("Kąt na pkt " + p.number + " = " +
                                    PadLeft(measureTrim(FloatToText(Env.Options.AngleDecimals, p.H)), 8),
                                5, f, out);
        }
        break;
    }
    case kPageFit: {
        const std::string line(61, '-');
        WriteReportLine(line, 1, f, out);
        WriteReportLine("^j\"1\"b\"1\"^|     Nr     |      X      |      Y      | Bieżąca | Domiar |", 1, f, out);
        WriteReportLine("^j\"2\"b\"0\"^", 5, f, out);
        WriteReportLine(line, 1, f, out);
        auto v = [&](double x, int w) { return PadLeft(x > 1e15 ? "" : FloatToText(xy, x), w); };
        for (int i = 1; i <= 3; ++i) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            if (p.X >= kMeasureNoValue) continue;
            WriteReportLine("|" + PadLeft(p.number, 12) + "|" + v(p.X, 13) + "|" + v(p.Y, 13) + "|" +
                                v(FitRunning[static_cast<std::size_t>(i)], 9) + "|" +
                                v(FitOffset[static_cast<std::size_t>(i)], 8) + "|",
                            5, f, out);
        }
        WriteReportLine(line, 1, f, out);
        // The end points are read from the offsets page, because computeFit writes the fitted line
        // there and not to the rows of its own page.
        const std::vector<PointRecord>& l = Rows(kPageOffsets);
        WriteReportLine("|" + PadLeft("Pkt począt.", 12) + "|" + v(l[1].X, 13) + "|" + v(l[1].Y, 13) + "|", 5, f, out);
        WriteReportLine("|" + PadLeft("Pkt końcowy", 12) + "|" + v(l[2].X, 13) + "|" + v(l[2].Y, 13) + "|", 5, f, out);
        WriteReportLine(std::string(42, '-'), 1, f, out);
        WriteReportLine("^j\"0\"^", 5, f, out);
        if (FitEndMeasure <= 1e15) WriteReportLine("Miara końcowa = " + FloatToText(xy, FitEndMeasure), 5, f, out);
        WriteReportLine("PARAMETRY TRANSFORMACJI:", 5, f, out);
        WriteReportLine(std::string(24, '-'), 5, f, out);
        WriteReportLine("u  = " + FloatToText(5, Fit.u) + "\tv  = " + FloatToText(5, Fit.v), 5, f, out);
        if (Fit.HasErrors) {
            WriteReportLine("mx = " + FloatToText(5, Fit.mx) + "\tmy = " + FloatToText(5, Fit.my), 5, f, out);
            WriteReportLine("mt = " + FloatToText(5, Fit.mt), 5, f, out);
        }
        break;
    }
    case kPageProjection: {
        const std::string line(61, '-');
        WriteReportLine(line, 1, f, out);
        WriteReportLine("^j\"1\"b\"1\"^|     Nr     |      X      |      Y      |     Ozn. pkt.    |  ", 1, f, out);
        WriteReportLine("^j\"2\"b\"0\"^", 5, f, out);
        WriteReportLine(line, 1, f, out);
        // Row 3 is missing from the list because it takes no data. Rows without X are skipped as
        // well, so the report can be shorter than four lines.
        const std::pair<int, const char*> labels[] = {{1, "Pkt. pocz. prostej"},
                                                      {2, "Pkt. końc. prostej"},
                                                      {4, "Pkt. rzutowany    "},
                                                      {5, "Pkt. zrzutowany   "}};
        for (const auto& [i, label] : labels) {
            const PointRecord& p = r[static_cast<std::size_t>(i)];
            if (p.X >= kMeasureNoValue) continue;
            WriteReportLine("|" + PadLeft(p.number, 12) + "|" + PadLeft(FloatToText(xy, p.X), 13) + "|" +
                                PadLeft(FloatToText(xy, p.Y), 13) + "|" + label + "|",
                            5, f, out);
        }
        WriteReportLine(line, 2, f, out);
        WriteReportLine("^j\"0\"^", 5, f, out);
        WriteReportLine("Miara bieżąca do punktu rzutowanego b=" + XYText(ProjectionRunning) +
                            ", domiar d=" + XYText(ProjectionOffset),
                        5, f, out);
        break;
    }
    default: break;
    }
}

// Writes the active page to the temporary report file and returns false on failure. logCopyFailed_
// separates a log that could not be read from other errors; the callers then show no message.
bool MapMeasureFrame::writeReportFile() {
    TReportOutput fallback;
    TReportOutput& out = Env.Output ? *Env.Output : fallback;
    out.ResultsJournal = false;
    logCopyFailed_ = false;
    if (ActivePage == kPagePolar || ActivePage == kPageOffsets) {
        // The page's running log is the report.
        const std::string log = ProgramBinFile(ActivePage == kPagePolar ? "pomiary.bgn" : "pomiary.ort");
        const std::optional<std::string> bytes = kavro::fs::readFile(log);
        if (!bytes) {
            logCopyFailed_ = true;
            return false;
        }
        try {
            TReportFile f;
            out.ReportFileName = ReportTempFile();
            f.Rewrite(out.ReportFileName);
            // The lines were already prepared when they were logged, so they are copied raw. The
            // bottom of the box goes only into the copy; in the log itself it would stand between
            // the rows, as later points are appended there.
            for (const std::string& line : SplitReportLines(*bytes)) f.WriteRaw(line);
            const MeasureTableHead& h = ActivePage == kPagePolar ? kLogHead : kOffsetHead;
            WriteReportLineChecked(measureBox("└", "┴", "┘", h.widths, out.CellSeparator), 2, f);
            f.Close();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    try {
        TReportFile f;
        out.ReportFileName = ReportTempFile();
        f.Rewrite(out.ReportFileName);
        WriteReportTitle(f, out);
        WriteReportBody(f, out);
        f.Close();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Computes the page again, writes the report, converts it to RTF and opens the editor. The new
// computation makes the report agree with the present rows, but it also stores points as a normal
// one does.
bool MapMeasureFrame::PrintResults() {
    if (!HasReport()) return false;
    // Read before Fresh, which switches the setting off, and put back after writing, whether or
    // not that succeeded.
    const bool journal = Env.Output && Env.Output->ResultsJournal;
    ComputedByOblicz = false;
    Fresh();
    const bool written = writeReportFile();
    if (Env.Output) Env.Output->ResultsJournal = journal;
    if (!written) {
        if (!logCopyFailed_) kavro::ui::showWarning(kReportFailed);
        return false;
    }
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return false;
    }
    if (Env.OpenReportEditor) Env.OpenReportEditor();
    return true;
}

// Takes the same steps as PrintResults up to the report file, then saves it in the registry
// instead of opening it. The journal setting is put back only after saving, so it is off while
// SaveReportToRegistry runs. True means that the report was filed.
bool MapMeasureFrame::FileReport() {
    if (!HasReport()) return false;
    const bool journal = Env.Output && Env.Output->ResultsJournal;
    ComputedByOblicz = false;
    Fresh();
    const bool written = writeReportFile();
    bool filed = false;
    if (written) {
        ReportSaveContext ctx;
        ctx.projectDir = ProjectDir();
        ctx.options = &Env.Options;
        ctx.user = Env.User;
        try {
            SaveReportToRegistry(0, "", "", ctx);
            filed = true;
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    } else if (!logCopyFailed_) {
        kavro::ui::showWarning(kReportFailed);
    }
    if (Env.Output) Env.Output->ResultsJournal = journal;
    return filed;
}

// ---- instrument

TaskFormat MapMeasureFrame::StationFormat() const {
    TaskFormat f;
    f.XYDecimals = Env.Options.XYDecimals;
    // Heights in station files have at least 3 decimals: a setting of 2 gives 3, a setting of 4
    // stays 4.
    f.HeightDecimals = std::max<int>(3, Env.Options.HDecimals);
    return f;
}

std::string MapMeasureFrame::StationFolder() const { return ProjectDir(); }

// Sorts one line from the instrument: coordinates become a point of the work table, target heights
// and observations go to the open station file. The text in Upper is returned for each kind of
// line, stored or not.
std::string MapMeasureFrame::TakeInstrumentLine(const std::string& raw) {
    const InstrumentLine line = ReadInstrumentLine(raw);
    switch (line.Kind) {
    case InstrumentLineKind::Coordinates:
        if (line.Storable && WorkTable()) {
            const std::string saved = Env.Options.WorkTableName;
            Env.Options.WorkTableName = tableName_;
            beginPoints();
            // Turned on after beginPoints has prepared the store and before the point is written,
            // so that the number sent by the instrument is not checked.
            points_.SkipNumberCheck = true;
            std::string number;
            if (storePoint(line.Point, number)) {
                ++StoredFromInstrument;
                mapsDraw(WorkTable()->LastPointId, 'p');
            }
            endPoints();
            Env.Options.WorkTableName = saved;
            mapsDone();
        }
        break;
    case InstrumentLineKind::TargetHeight:
    case InstrumentLineKind::Observation:
        // The instrument page has no rows: nothing else is reset.
        if (StationFile.IsOpen() && !StationFile.Take(line) && !StationFile.Error().empty())
            kavro::ui::showWarning(StationFile.Error());
        break;
    }
    return line.Upper;
}

// Asks until there is a valid file name that is either new or accepted as existing, then opens the
// station file. Giving up after an invalid name returns false. Only the file name changes in the
// dialogs; the station number passed to Open stays as it was given.
bool MapMeasureFrame::NewStation(const std::string& number, const std::string& height) {
    std::string name = TrimSpaces(number);
    const std::string folder = StationFolder();
    for (;;) {
        if (!IsStationFileName(name)) {
            kavro::ui::showError(kBadFileName);
            const std::optional<std::string> again = kavro::ui::current().inputText("Nowe stanowisko", "Nowa nazwa", "");
            if (!again) return false;
            name = TrimSpaces(*again);
            continue;
        }
        if (!kavro::fs::exists(folder + "/" + name + ".tch")) break;
        kavro::ui::Message m;
        m.caption = "Uwaga";
        m.text = "Plik (stanowisko) o nazwie " + name + " jest już na dysku. Czy zmienić nazwę ?";
        m.icon = kavro::ui::Icon::Warning;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        // Escape counts as No, and No keeps the name and goes on to open the file that is already
        // there.
        m.escapeAnswer = kavro::ui::Button::No;
        if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) break;
        const std::optional<std::string> again = kavro::ui::current().inputText("Nowe stanowisko", "Nowa nazwa", "");
        // Cancelling the new name does not cancel the station: the loop starts over with the old
        // name and asks the same question again.
        if (!again) continue;
        name = TrimSpaces(*again);
    }
    if (!StationFile.Open(folder, name, number, height, StationFormat())) {
        kavro::ui::showWarning(StationFile.Error());
        return false;
    }
    return true;
}

}  // namespace kavro::tachy
