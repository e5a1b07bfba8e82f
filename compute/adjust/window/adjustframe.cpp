/*
 * Drives the window for the adjustment of horizontal and levelling networks: the tables live in
 * Engine, and the commands here prepare them, run the engine and tidy up afterwards. Check, design
 * and adjustment runs go through bracket, which turns angles into grads, counts the rows, reduces
 * distances where asked and turns the angles back. Edits, pastes, drops and imports write straight
 * into the Engine tables and call MarkModified when data changed. Reports and sketches are built
 * from the same tables, so they refresh the row counts first. Report contents and a-priori errors
 * come from one settings object shared by the frames.
 */
#include "compute/adjust/window/adjustframe.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <type_traits>

#include "compute/tachymetry/tachydrag.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/services/geometry/geometry.h"
#include "core/services/sketch/sketch.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::adjust {

namespace {

// Describes this window to the CalcFrame base: captions, module kind and file dialog settings.
// Opening offers wyr and txt, the two extensions OpenTaskFile reads, while saving defaults to wyr.
calc::CalcWindowKind kind() {
    calc::CalcWindowKind k;
    k.Caption = "Wyrównanie ścisłe";
    k.CaptionPrefix = "Wyrównanie ścisłe";
    k.ModuleKind = kAdjustModuleKind;
    k.OpenFilter = "Wyrównanie sieci|*.wyr|Pliki tekstowe|*.txt";
    k.SaveFilter = "Wyrównanie ścisłe|*.wyr|Wszystkie pliki|*.*";
    k.DefaultExt = "wyr";
    return k;
}

// Gives the last three characters in upper case, so "net.wyr" gives "WYR" and comparisons ignore
// case. A path shorter than three characters gives an empty string, which matches no known type.
std::string extension(const std::string& path) {
    return path.size() >= 3 ? text::toUpper(path.substr(path.size() - 3)) : std::string();
}

// Opens a blank row at `row` while the table keeps its length: the last row is dropped first, so
// it must hold no data or the insert is refused. With 100 rows and row 10, old rows 10 to 98 move
// to 11 to 99. Inserting at the last row also works, since after pop_back that index is the end of
// the vector.
template <typename Row>
bool insertRow(std::vector<Row>& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    if (rows.back().HasData()) return false;
    rows.pop_back();
    rows.insert(rows.begin() + row, Row{});
    return true;
}

// Removes a row and appends a blank one, so the capacity stays the same and the rows below move up
// by one. An index outside the table is ignored.
template <typename Row>
void deleteRow(std::vector<Row>& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    rows.erase(rows.begin() + row);
    rows.emplace_back();
}

// Every angle value of the complete directions and angles through `conv`.
template <class Conv> void convertAngles(Twyrownania& e, Conv conv) {
    // Missing values pass through untouched; converting the marker would turn it into an ordinary
    // number that Present might accept.
    auto each = [&](double& v) {
        if (Present(v)) v = conv(v);
    };
    // Incomplete rows are left in the user's unit. The forward and the backward conversion both
    // choose rows by Complete(), so a run must not change which rows are complete, or a value
    // would be converted one way only.
    for (TAdjDirection& d : e.Directions)
        if (d.Complete())
            for (double* v : {&d.Value, &d.M, &d.Correction, &d.ValueAdj, &d.MAdj}) each(*v);
    for (TAdjAngle& a : e.Angles)
        if (a.Complete())
            for (double* v : {&a.Value, &a.M, &a.Correction, &a.ValueAdj, &a.MAdj}) each(*v);
}

}  // namespace

// One object for the whole program, created on first use and returned by reference, so a change
// made through it is seen by the next caller.
AdjustShared& SharedAdjustSettings() {
    static AdjustShared shared;
    return shared;
}

// Creating a frame puts the shared settings back to their defaults, so choices of report contents
// and a-priori errors made earlier do not carry over. The engine's messages are shown through the
// UI by a callback that captures nothing, so it does not depend on the frame's lifetime.
AdjustFrame::AdjustFrame() : calc::CalcFrame(kind()) {
    SharedAdjustSettings() = AdjustShared{};
    Engine.ShowMessage = [](const std::string& m) { kavro::ui::showInformation(m, "Wyrównanie ścisłe"); };
}

// Gives the full table length, blank rows included, not the number of filled rows. An unlisted
// page number counts as height differences, the same fallback as in InsertTableRow and
// DeleteTableRow; the three must agree because the bounds checked here guard the access there.
int AdjustFrame::Capacity(int page) const {
    switch (page) {
        case PagePoints: return static_cast<int>(Engine.Points.size());
        case PageAngles: return static_cast<int>(Engine.Angles.size());
        case PageDirections: return static_cast<int>(Engine.Directions.size());
        case PageDistances: return static_cast<int>(Engine.Distances.size());
        case PageHeights: return static_cast<int>(Engine.Heights.size());
        default: return static_cast<int>(Engine.HeightDiffs.size());
    }
}

// ---- the run bracket -----------------------------------------------------

void AdjustFrame::ToGrads() {
    // The options are read afresh at each call, and both directions use the same AnglesInGrads
    // switch. With degrees set, a right angle of 90 goes to the engine as 100 and comes back as
    // 90.
    const geometry::GeometryOptions u = geometry::GeometryOptions::From(Env.Options);
    convertAngles(Engine, [&](double v) { return geometry::AngleToGrads(u, u.AnglesInGrads, v); });
}

void AdjustFrame::FromGrads() {
    const geometry::GeometryOptions u = geometry::GeometryOptions::From(Env.Options);
    convertAngles(Engine, [&](double v) { return geometry::GradsToAngle(u, u.AnglesInGrads, v); });
}

// Fills Reduced from the typed Value, which itself stays unchanged, so repeated runs do not reduce
// a distance twice. The reduction is worked out at the mean position of the points that have both
// coordinates: X of 1000 and 3000 give 2000.
void AdjustFrame::ReduceDistances() {
    double sx = 0, sy = 0;
    int n = 0;
    for (const TAdjPoint& p : Engine.Points)
        if (Present(p.X) && Present(p.Y)) {
            sx += p.X;
            sy += p.Y;
            ++n;
        }
    const geometry::GeometryOptions u = geometry::GeometryOptions::From(Env.Options);
    for (TAdjDistance& d : Engine.Distances) {
        if (!Present(d.Value)) continue;
        // Without a single located point there is no mean position, and dividing by n would fail,
        // so the distance is used as typed.
        d.Reduced = n == 0 ? d.Value
                           : geometry::ReduceDistanceToPlane(u, u.Zone1965, sx / n, sy / n, u.HeightAboveSeaLevel,
                                                             d.Value);
    }
}

// The approximate coordinates and heights are kept exactly and put back
// after the run, so a run changes no typed value.
template <typename Run>
void AdjustFrame::bracket(Run run, bool reduce, bool keepApproximate) {
    // Conversion comes before everything the engine does, and CountRows before the test of
    // DistanceCount, which would otherwise reflect the tables as they were at the last count.
    ToGrads();
    Engine.CountRows();
    if (reduce && Engine.DistanceCount > 0) ReduceDistances();
    std::vector<std::pair<double, double>> xy;
    std::vector<double> h;
    // Values are saved by row index, blank rows included, so the run must neither reorder nor
    // shorten the tables. A missing value is saved too and is recognised by Present when putting
    // back.
    if (keepApproximate) {
        for (const TAdjPoint& p : Engine.Points) xy.emplace_back(p.X, p.Y);
        for (const TAdjHeight& r : Engine.Heights) h.push_back(r.H);
    }
    run();
    // Rows that had no approximate value keep the engine's: the points a
    // levelling run appended stay in the table with their adjusted height.
    if (keepApproximate) {
        for (std::size_t i = 0; i < xy.size(); ++i) {
            if (Present(xy[i].first)) Engine.Points[i].X = xy[i].first;
            if (Present(xy[i].second)) Engine.Points[i].Y = xy[i].second;
        }
        for (std::size_t i = 0; i < h.size(); ++i)
            if (Present(h[i])) Engine.Heights[i].H = h[i];
    }
    // Comes after the run so that the corrections, adjusted values and errors the engine wrote in
    // grads are also shown in the user's unit.
    FromGrads();
}

// Distances are reduced for the check as for the adjustment, but the approximate coordinates are
// not saved, so whatever the engine puts in X and Y stays in the table.
void AdjustFrame::CheckHorizontalCommand() {
    bracket([this] { Engine.CheckHorizontal(); }, true, false);
}
void AdjustFrame::AdjustHorizontalCommand() {
    bracket([this] { Engine.AdjustHorizontal(); }, true, true);
}
// The design run works without reduced distances, so Reduced keeps what an earlier run left there.
void AdjustFrame::DesignHorizontalCommand() {
    bracket([this] { Engine.DesignHorizontal(); }, false, false);
}
void AdjustFrame::CheckLevellingCommand() {
    bracket([this] { Engine.CheckLevelling(); }, false, false);
}
void AdjustFrame::DesignLevellingCommand() {
    bracket([this] { Engine.DesignLevelling(); }, false, false);
}
void AdjustFrame::AdjustLevellingCommand() {
    bracket([this] { Engine.AdjustLevelling(); }, false, true);
    // Every row with a given and an adjusted height shows the difference.
    for (TAdjHeight& r : Engine.Heights)
        if (Present(r.H) && Present(r.HAdj)) r.Correction = r.HAdj - r.H;
}

// The horizontal network takes precedence: as soon as one point row is counted the levelling part
// is not run, even if heights are filled in.
void AdjustFrame::ComputeAll() {
    Engine.CountRows();
    if (Engine.PointCount > 0)
        AdjustHorizontalCommand();
    else
        AdjustLevellingCommand();
}

bool AdjustFrame::NextIterationCommand() {
    const bool changed = Engine.NextIteration();
    if (changed) MarkModified();
    return changed;
}

// ---- rows ------------------------------------------------------------------

void AdjustFrame::ToggleControl(int page, int pointRow, int heightRow) {
    if (page == PagePoints) {
        if (pointRow < 0 || pointRow >= static_cast<int>(Engine.Points.size())) return;
        std::uint8_t& m = Engine.Points[static_cast<std::size_t>(pointRow)].IsControl;
        m = m ? 0 : 1;
    } else {
        if (heightRow < 0 || heightRow >= static_cast<int>(Engine.Heights.size())) return;
        std::uint8_t& m = Engine.Heights[static_cast<std::size_t>(heightRow)].IsBenchmark;
        m = m ? 0 : 1;
    }
    MarkModified();
}

bool AdjustFrame::InsertTableRow(int page, int row) {
    bool done = false;
    switch (page) {
        case PagePoints: done = insertRow(Engine.Points, row); break;
        case PageAngles: done = insertRow(Engine.Angles, row); break;
        case PageDirections: done = insertRow(Engine.Directions, row); break;
        case PageDistances: done = insertRow(Engine.Distances, row); break;
        case PageHeights: done = insertRow(Engine.Heights, row); break;
        default: done = insertRow(Engine.HeightDiffs, row); break;
    }
    // A refused insert has two causes: a row outside the table, which is passed over silently, and
    // data in the last row, which the user is told about. Neither marks the task as modified.
    if (!done) {
        if (row >= 0 && row < Capacity(page))
            kavro::ui::showWarning("Nie można wstawić wiersza: ostatni wiersz tabeli (" + std::to_string(Capacity(page)) +
                                   ") zawiera dane.");
        return false;
    }
    MarkModified();
    return true;
}

void AdjustFrame::DeleteTableRow(int page, int row) {
    if (row < 0 || row >= Capacity(page)) return;
    switch (page) {
        case PagePoints: deleteRow(Engine.Points, row); break;
        case PageAngles: deleteRow(Engine.Angles, row); break;
        case PageDirections: deleteRow(Engine.Directions, row); break;
        case PageDistances: deleteRow(Engine.Distances, row); break;
        case PageHeights: deleteRow(Engine.Heights, row); break;
        default: deleteRow(Engine.HeightDiffs, row); break;
    }
    MarkModified();
}

// Called after the cell's text is already in the table, since the number is read back from the
// row. Typing a number in column 1 of points or heights looks the point up and fills in its
// coordinates or height; true means the row was filled and needs to be shown again.
bool AdjustFrame::CellEdited(int page, int row, int column) {
    MarkModified();
    // Cleared before the early return, so an edit in any other cell also ends the state left by an
    // earlier lookup.
    Engine.PointFetched = false;
    if (column != 1 || (page != PagePoints && page != PageHeights) || row < 0 || row >= Capacity(page)) return false;
    // Stays set when the number is empty or not found, and is cleared only after a successful
    // lookup.
    Engine.NumberTyped = true;
    PointRecord r;
    r.number = page == PagePoints ? Engine.Points[static_cast<std::size_t>(row)].Number
                                  : Engine.Heights[static_cast<std::size_t>(row)].Number;
    if (r.number.empty() || !FetchPoint(r)) return false;
    if (page == PagePoints) {
        TAdjPoint& p = Engine.Points[static_cast<std::size_t>(row)];
        p.X = r.X;
        p.Y = r.Y;
        Engine.PointFetched = true;
    } else {
        TAdjHeight& h = Engine.Heights[static_cast<std::size_t>(row)];
        // Anything at or above the marker is stored as exactly NoValue. A point found without a
        // height still counts as a filled row, but PointFetched then stays false.
        h.H = r.H < NoValue ? r.H : NoValue;
        Engine.PointFetched = Present(h.H);
    }
    Engine.NumberTyped = false;
    return true;
}

// ---- files -----------------------------------------------------------------

bool AdjustFrame::OpenTaskCommand() {
    // An answer of 3 to the question about unsaved changes stops the command before the file
    // dialog opens and leaves the task as it is.
    if (AskUnsaved() == 3) return false;
    calc::FileDialogRequest r;
    r.caption = Kind().Caption;
    r.folder = TaskFolder();
    r.filter = Kind().OpenFilter;
    r.defaultExt = Kind().DefaultExt;
    const calc::FileDialogFunction& f = calc::TaskFileDialog();
    // With no dialog function installed the result is the same as a dialog closed without a
    // choice.
    std::optional<std::string> path = f ? f(r) : std::nullopt;
    if (!path || path->empty()) {
        TaskFileName.clear();
        return false;
    }
    OpenTaskFile(*path);
    return true;
}

// The extension picks the route: a text file is read into the table of the current page, while a
// wyr file goes to OpenTask of the base.
void AdjustFrame::OpenTaskFile(const std::string& path) {
    if (path.empty()) {
        TaskFileName.clear();
        return;
    }
    const std::string ext = extension(path);
    if (ext == "TXT") {
        TaskFileName = path;
        importText(path);
        Modified = false;
        return;
    }
    if (ext != "WYR") {
        TaskFileName = path;
        Modified = false;
        return;
    }
    OpenTask(path);
}

void AdjustFrame::importText(const std::string& path) {
    // Indexed by the page number, so the order here must follow the page constants. The clamp
    // keeps a page number outside the range from reading past the array.
    static const AdjTable tables[] = {AdjTable::Points,    AdjTable::Angles,  AdjTable::Directions,
                                      AdjTable::Distances, AdjTable::Heights, AdjTable::HeightDiffs};
    TextImportResult r;
    if (!ImportTextTable(path, tables[std::clamp(CurrentPage, 0, kPages - 1)], Engine, r)) {
        kavro::ui::showError("Nie można otworzyć pliku " + path);
        return;
    }
    // Lines that found no place are reported only when there are some; the lines that fitted stay
    // imported.
    if (r.LinesLeft > 0) kavro::ui::showWarning(RowsLeftMessage(r.LinesLeft));
}

void AdjustFrame::ReadTaskFile(const std::string& path) {
    // Files of another type are ignored here, so the tables are not touched by a path that is not
    // a wyr task.
    if (extension(path) != "WYR") return;
    const WyrReadResult r = ReadWyrTask(path, Engine, false);
    if (r.RowsDropped > 0) kavro::ui::showWarning(RowsLeftMessage(r.RowsDropped));
}

void AdjustFrame::WriteTaskFile(const std::string& path) { WriteWyrTask(path, Engine); }

// Overwrites rows with blank ones instead of emptying the vectors, because the table length is the
// capacity that the row commands and pastes rely on. With allPages false only the current page is
// cleared.
void AdjustFrame::ClearData(bool allPages) {
    // decltype(rows) is a reference type here, which has no value_type; decay_t strips the
    // reference first.
    auto clear = [](auto& rows) { std::fill(rows.begin(), rows.end(), typename std::decay_t<decltype(rows)>::value_type{}); };
    if (allPages || CurrentPage == PagePoints) clear(Engine.Points);
    if (allPages || CurrentPage == PageAngles) clear(Engine.Angles);
    if (allPages || CurrentPage == PageDirections) clear(Engine.Directions);
    if (allPages || CurrentPage == PageDistances) clear(Engine.Distances);
    if (allPages || CurrentPage == PageHeights) clear(Engine.Heights);
    if (allPages || CurrentPage == PageHeightDiffs) clear(Engine.HeightDiffs);
}

// ---- report ----------------------------------------------------------------

AdjustReportFormat AdjustFrame::ReportFormat() const {
    AdjustReportFormat f;
    f.XYDecimals = Env.Options.XYDecimals;
    f.HDecimals = Env.Options.HDecimals;
    f.TitleHeight = Env.Options.ReportTitleHeight;
    f.TextHeight = Env.Options.ReportFontHeight;
    f.Separator = Env.Output ? Env.Output->CellSeparator : '|';
    return f;
}

// Writes only the first of the report lines, and WriteReportBody writes from the second on, so
// together they give each line once. Both must build the lines with the same settings. The rows
// are counted here and not in the body, so the title has to be written first.
void AdjustFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    Engine.CountRows();
    AdjustReportFormat f = ReportFormat();
    f.Separator = output.CellSeparator;
    const std::vector<AdjustReportLine> lines = AdjustReportLines(Engine, SharedAdjustSettings().Report, f);
    WriteReportLine(lines.front().Text, lines.front().Kind, file, output);
}

void AdjustFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    AdjustReportFormat f = ReportFormat();
    f.Separator = output.CellSeparator;
    const std::vector<AdjustReportLine> lines = AdjustReportLines(Engine, SharedAdjustSettings().Report, f);
    for (std::size_t i = 1; i < lines.size(); ++i) WriteReportLine(lines[i].Text, lines[i].Kind, file, output);
}

void AdjustFrame::PrintReportCommand() {
    TReportOutput* out = Env.Output;
    const bool journal = out && out->ResultsJournal;
    // The results journal is switched off while this report is written and converted, and its
    // earlier setting is put back below on success and on a reported failure alike.
    if (out) out->ResultsJournal = false;
    const bool written = WriteReport();
    bool converted = false;
    if (written) {
        try {
            ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
            converted = true;
        } catch (const std::exception& e) {
            kavro::ui::showError(e.what());
        }
    } else {
        kavro::ui::showError("Nie można zapisać raportu " + ReportTempFile());
    }
    if (out) out->ResultsJournal = journal;
    if (converted && Env.OpenReportEditor) Env.OpenReportEditor();
}

// ---- errors and the store ------------------------------------------------------

int AdjustFrame::FillErrorsCommand(int result, int kind) {
    const AprioriErrors& e = SharedAdjustSettings().Errors;
    int n = 0;
    if (result == 1) n = FillAprioriErrors(Engine, e, kind);
    if (result == 2)
        for (int k = 0; k < kErrorKinds; ++k) n += FillAprioriErrors(Engine, e, k);
    if (n > 0) MarkModified();
    return n;
}

// Writes the adjusted points to the work table and returns how many went in; without a work table
// it returns 0 before a store is begun.
int AdjustFrame::StoreAdjustedCommand(bool horizontal) {
    if (!WorkTable()) return 0;
    const std::vector<AdjustedPoint> points = AdjustedPointsToStore(Engine, horizontal);
    int n = 0;
    BeginStore(!horizontal);
    for (const AdjustedPoint& p : points) {
        PointRecord r;
        r.number = p.Number;
        r.X = p.X;
        r.Y = p.Y;
        r.H = p.H;
        std::string number;
        // A refused row ends the loop but not the method, so EndStore still closes what BeginStore
        // opened. Points stored before it stay counted: a stop at the fourth gives 3.
        if (!StorePointRow(r, number)) break;
        ++n;
        // The store may hand back a different number from the one sent. It is then copied, cut to
        // the table's length, into the row the point came from, so that the table and the store
        // name the point alike.
        const auto i = static_cast<std::size_t>(p.Row);
        std::string& held = horizontal ? Engine.Points[i].Number : Engine.Heights[i].Number;
        if (!number.empty() && number != held) {
            held = text::leftChars(number, kNumberLength);
            MarkModified();
        }
    }
    EndStore();
    return n;
}

// ---- sketch, paste, drop, import ------------------------------------------------

kavro::sketch::SketchData AdjustFrame::BuildSketch() {
    kavro::sketch::SketchData data;
    Engine.CountRows();
    std::unordered_map<std::string, std::pair<double, double>> at;  // the last row of a number wins
    for (int i = 0; i < Engine.PointCount; ++i) {
        const TAdjPoint& p = Engine.Points[static_cast<std::size_t>(i)];
        if (!Present(p.X) || !Present(p.Y)) continue;
        data.points.push_back({p.Number, p.X, p.Y, "1"});
        at[p.Number] = {p.X, p.Y};
    }
    auto line = [&](const std::string& a, const std::string& b, std::int16_t style) {
        const auto ia = at.find(a), ib = at.find(b);
        if (ia == at.end() || ib == at.end()) return;  // an end without coordinates
        data.lines.push_back({ia->second.first, ia->second.second, ib->second.first, ib->second.second, style});
    };
    for (int i = 0; i < Engine.AngleCount; ++i) {
        const TAdjAngle& a = Engine.Angles[static_cast<std::size_t>(i)];
        // An angle has two arms, so it gives two lines that meet at the station. Angles,
        // directions and distances are told apart by styles 2, 3 and 1; an observation made in
        // both directions is drawn twice.
        line(a.LeftTarget, a.Station, 2);
        line(a.RightTarget, a.Station, 2);
    }
    for (int i = 0; i < Engine.DirectionCount; ++i) {
        const TAdjDirection& d = Engine.Directions[static_cast<std::size_t>(i)];
        line(d.Station, d.Target, 3);
    }
    for (int i = 0; i < Engine.DistanceCount; ++i) {
        const TAdjDistance& d = Engine.Distances[static_cast<std::size_t>(i)];
        line(d.FromPoint, d.ToPoint, 1);
    }
    return data;
}

bool AdjustFrame::NetworkSketchCommand() {
    Engine.CountRows();
    if (Engine.PointCount == 0) return false;
    if (!kavro::sketch::WriteSketchFiles(BuildSketch())) {
        kavro::ui::showError("Nie można zapisać plików rysunku " + kavro::sketch::SketchPointFile() + ", " +
                             kavro::sketch::SketchLineFile());
        return false;
    }
    // The window opens only when the sketch is not meant for a report and a hook is installed.
    // True means that the files were written, whether or not a window was shown.
    if (!kavro::sketch::SketchForReport && kavro::sketch::SketchWindowHook()) kavro::sketch::SketchWindowHook()();
    return true;
}

int AdjustFrame::PasteClipboardCommand() {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    if (CurrentPage != PagePoints && CurrentPage != PageHeights) return 0;
    const bool points = CurrentPage == PagePoints;
    const std::size_t capacity = points ? Engine.Points.size() : Engine.Heights.size();
    // A row is free when it has no X, or no H on the heights page; its number is not looked at and
    // is replaced by the paste.
    auto isFree = [&](std::size_t r) { return points ? !Present(Engine.Points[r].X) : !Present(Engine.Heights[r].H); };
    std::size_t row = 0;
    int n = 0;
    // The top of the gauge is the last index: five points give 4, which the loop reaches at i = 4.
    kavro::ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
    for (std::size_t i = 0; i < Env.Clipboard->Count(); ++i) {
        while (row < capacity && !isFree(row)) ++row;
        if (row >= capacity) break;
        const ClipboardPoint& c = Env.Clipboard->Point(i);
        const std::string number = text::leftChars(c.Numer, kNumberLength);
        if (points) {
            Engine.Points[row].Number = number;
            Engine.Points[row].X = Present(c.X) ? c.X : NoValue;
            Engine.Points[row].Y = Present(c.Y) ? c.Y : NoValue;
        } else {
            Engine.Heights[row].Number = number;
            Engine.Heights[row].H = Present(c.H) ? c.H : NoValue;
        }
        // Moving on explicitly matters for a clipboard point without X or H: its row still looks
        // free, and the next point would overwrite it.
        ++row;
        ++n;
        gauge.set(static_cast<int>(i));
    }
    if (n > 0) MarkModified();
    return n;
}

// Puts a dragged tachymetry row into the direction or distance row it was dropped on. Another page
// or a row outside the table changes nothing and gives false.
bool AdjustFrame::DropObservation(int page, int row, const kavro::tachy::TachyDrag& drag) {
    const std::string station = text::leftChars(drag.Station, kNumberLength);
    const std::string target = text::leftChars(drag.Row.Number, kNumberLength);
    // Values of 1e10 and above count as missing and become this module's own marker, so Present
    // recognises them.
    auto value = [](double v) { return v < 1e10 ? v : NoValue; };
    if (page == PageDirections && row >= 0 && row < static_cast<int>(Engine.Directions.size())) {
        TAdjDirection& d = Engine.Directions[static_cast<std::size_t>(row)];
        d.Station = station;
        d.Target = target;
        d.Value = value(drag.Row.Direction);
    } else if (page == PageDistances && row >= 0 && row < static_cast<int>(Engine.Distances.size())) {
        TAdjDistance& d = Engine.Distances[static_cast<std::size_t>(row)];
        d.FromPoint = station;
        d.ToPoint = target;
        d.Value = value(drag.Row.Distance);
    } else {
        return false;
    }
    MarkModified();
    return true;
}

// Returns how many rows were placed; when none was, the task keeps its unmodified state.
int AdjustFrame::ImportRows(const ImportedRows& rows) {
    const int n = PlaceImportedRows(Engine, rows);
    if (n > 0) MarkModified();
    return n;
}

// Starts from the defaults of ImportOptions and sets only the units and decimals from the current
// options, so imported values follow the same settings as the tables.
ImportOptions AdjustFrame::ImportDefaults() const {
    ImportOptions o;
    o.Units = geometry::GeometryOptions::From(Env.Options);
    o.XYDecimals = Env.Options.XYDecimals;
    o.HDecimals = Env.Options.HDecimals;
    return o;
}

}  // namespace kavro::adjust
