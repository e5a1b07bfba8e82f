/*
 * Holds the route window's logic apart from its widgets: cell edits, computation, messages,
 * report, sketch and row commands all work on the one Data record. ComputeAll runs the route first
 * and the profile second and keeps the outcome in LastResult, which the report body reads later.
 * Changes made here mark the task as modified, and newly computed points clear PointsStored; both
 * flags decide what is asked when the window closes. Commands report by their return value whether
 * something changed, so the window knows when to redraw.
 */
#include "compute/route/window/routeframe.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "compute/route/routeprofile.h"
#include "compute/route/routesketch.h"
#include "compute/route/routetask.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/services/sketch/sketch.h"
#include "core/services/geometry/geometry.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

namespace kavro::route {

namespace {

calc::CalcWindowKind routeKind() {
    calc::CalcWindowKind k;
    k.Caption = "Projektowanie tras";
    k.CaptionPrefix = "Projektowanie tras";
    k.ModuleKind = RouteModuleKind;
    k.OpenFilter = "Projektowanie tras|*.tra|Wszystkie pliki|*.*";
    k.SaveFilter = "Projektowanie tras|*.tra|Wszystkie pliki|*.*";
    k.DefaultExt = RouteTaskExtension;
    return k;
}

// Blanks the rows but keeps their number, so the table stays as long as it was.
template <typename Row>
void clearRows(std::vector<Row>& rows) {
    const std::size_t n = rows.size();
    rows.assign(n, Row{});
}

}  // namespace

std::string CurveTypeCaption(CurveType t) {
    switch (t) {
        case CurveType::Arc: return "1. Łuk";
        case CurveType::ClothoidArcClothoid: return "2. Klot.-łuk-klot.";
        case CurveType::Biclothoid: return "3. Biklotoida";
        default: return {};
    }
}

RouteFrame::RouteFrame() : calc::CalcFrame(routeKind()) {}

// The defaults come first and the program's coordinate decimals then replace the default DOK; the
// other order would lose them.
void RouteFrame::ResetOptions() {
    Data.options = RouteOptions{};
    Data.options.DOK = Env.Options.XYDecimals;
}

// Marks the task modified and, when a point number was typed on the route or vertical page,
// fetches that point's coordinates. Returns true only if a row was filled, which also arms
// SkipCoordinates for the next CursorMoved.
bool RouteFrame::CellEdited(int page, int row, int column) {
    MarkModified();
    SkipCoordinates = false;
    if (!NumberEdited || column != ColNr || (page != PageRoute && page != PageVertical) || row < 0) return false;
    PointRecord* target = nullptr;
    if (page == PageRoute && row < static_cast<int>(Data.vertices.size()))
        target = &Data.vertices[static_cast<std::size_t>(row)].point;
    if (page == PageVertical && row < static_cast<int>(Data.vertical.size()))
        target = &Data.vertical[static_cast<std::size_t>(row)].point;
    if (!target) return false;
    // The lookup works on a separate record that carries only the number, so a failed fetch leaves
    // the row as typed.
    PointRecord found;
    found.number = target->number;
    if (!FetchPoint(found)) return false;
    if (page == PageRoute) {
        *target = found;
    } else {
        // The vertical page takes over the coordinates alone; the other fields of its point record
        // stay as they were.
        target->X = found.X;
        target->Y = found.Y;
        target->H = found.H;
    }
    SkipCoordinates = true;
    NumberEdited = false;
    return true;
}

// Lets the cursor jump over coordinates that CellEdited has just filled. Arriving at ColX then
// leads to ColH on the route page and to ColY on the vertical page; no value means the cursor
// stays where it went.
std::optional<int> RouteFrame::CursorMoved(int page, int column) {
    const bool skip = SkipCoordinates;
    // The flag serves one move only, whether or not that move leads to a jump.
    SkipCoordinates = false;
    if (!skip || column != ColX) return std::nullopt;
    if (page == PageRoute) return ColH;
    if (page == PageVertical) return ColY;
    return std::nullopt;
}

std::optional<std::string> RouteFrame::ColumnHint(int page, int column) {
    static const char* const route[] = {"Hektometr",
                                        "Metr",
                                        "Numer punktu wierzchołkowego",
                                        "Współrzędna X punktu wierzchołkowego",
                                        "Współrzędna Y punktu wierzchołkowego",
                                        "Współrzędna H punktu wierzchołkowego",
                                        "Promień łuku",
                                        "Procentowy udział lub długość pierwszej klotoidy",
                                        "Procentowy udział lub długość łuku",
                                        "Procentowy udział lub długość drugiej klotoidy",
                                        "Kąt zwrotu (jeśli jest zadany)",
                                        "Uwagi",
                                        "Typ krzywej: 1. Łuk, 2. Klot.-łuk-klot., 3. Biklotoida"};
    static const char* const points[] = {"Hektometr",
                                         "Metr",
                                         "Numer punktu głównego trasy",
                                         "Współrzędna X punktu głównego trasy",
                                         "Współrzędna Y punktu głównego trasy",
                                         "Współrzędna H punktu głównego trasy",
                                         "Uwagi"};
    static const char* const vertical[] = {"Hektometr", "Metr", "Numer punktu", "Współrzędna H punktu",
                                           "Promień łuku pionowego"};
    // Grid columns count from 1 and the lists from 0: column 1 gives "Hektometr", while column 0
    // or one past the end gives no hint.
    const auto pick = [column](const char* const* list, int n) -> std::optional<std::string> {
        if (column < 1 || column > n) return std::nullopt;
        return std::string(list[column - 1]);
    };
    switch (page) {
        case PageRoute: return pick(route, static_cast<int>(std::size(route)));
        case PageMainPoints:
        case PageIntermediate: return pick(points, static_cast<int>(std::size(points)));
        case PageVertical: return pick(vertical, static_cast<int>(std::size(vertical)));
        default: return std::nullopt;
    }
}

// Tells whether the row already has a curve type. A missing type is explained to the user; a row
// outside the table is refused without a message.
bool RouteFrame::K1Entered(int row) {
    if (row < 0 || row >= static_cast<int>(Data.vertices.size())) return false;
    if (Data.vertices[static_cast<std::size_t>(row)].typ != CurveType::NotSet) return true;
    ui::showInformation(MsgSetCurveType);
    return false;
}

// Collects station and height pairs from the vertical page, ordered by station. Rows without a
// height or without a station are left out.
std::vector<std::pair<double, double>> RouteFrame::GradeLine() const {
    std::vector<std::pair<double, double>> line;
    for (const VerticalCurvePoint& p : Data.vertical) {
        if (!IsGiven(p.point.H)) continue;
        double station = NoValue;
        // A typed station goes before the computed hektObl, and one of its two parts is enough to
        // count as typed.
        if (IsGiven(p.hekt) || IsGiven(p.metr)) station = StationOf(p.hekt, p.metr);
        else if (IsGiven(p.hektObl)) station = p.hektObl;
        if (IsGiven(station)) line.emplace_back(station, p.point.H);
    }
    // The stable sort keeps rows with equal stations in table order.
    std::stable_sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return line;
}

bool RouteFrame::CanCloseWindow() {
    // A cancelled question (or a save that did not happen) keeps the window
    // and its data, whatever the points question would say.
    if (Modified && AskUnsaved() == 3) return false;
    // ComputeAll clears this flag when there are main or intermediate points. The question then
    // decides alone, and Escape counts as No, which keeps the window open.
    if (PointsStored) return true;
    ui::Message m;
    m.caption = Kind().Caption;
    m.text = MsgPointsNotStored;
    m.icon = ui::Icon::Information;
    m.buttons = {ui::Button::Yes, ui::Button::No};
    m.escapeAnswer = ui::Button::No;
    return ui::current().message(m) == ui::Button::Yes;
}

void RouteFrame::ReadTaskFile(const std::string& path) {
    ReadRouteTaskFile(path, Data, Env.Options.XYDecimals);
    // The previous result belongs to the data just replaced, and the report would otherwise take
    // its curves.
    LastResult = {};
}

void RouteFrame::WriteTaskFile(const std::string& path) { WriteRouteTaskFile(path, Data); }

// Clears the current page or all of them. Tables of computed points are emptied, while tables the
// user types into keep their row count and get blank rows.
void RouteFrame::ClearData(bool allPages) {
    // -1 stands for all pages, so each test below passes.
    const int page = allPages ? -1 : CurrentPage;
    const auto on = [page](int p) { return page < 0 || page == p; };
    if (on(PageMainPoints)) Data.mainPoints.clear();
    if (on(PageIntermediate)) Data.intermediate.clear();
    if (on(PageRoute)) clearRows(Data.vertices);
    if (on(PageAdditional)) clearRows(Data.additional);
    if (on(PageVertical)) clearRows(Data.vertical);
    if (on(PageEdge)) {
        clearRows(Data.edgeDefinitions);
        Data.edgePoints.clear();
    }
    if (on(PageQueries)) clearRows(Data.stationQueries);
    if (on(PageControl)) {
        clearRows(Data.controlPoints);
        clearRows(Data.controlSections);
    }
    // Segments and the last result belong to no single page, so clearing one page leaves them in
    // place.
    if (allPages) {
        Data.segments.clear();
        LastResult = {};
    }
}

// Computes the curves and then the profile, collecting the messages of both in LastResult and
// showing them at the end, after all the data is in place.
void RouteFrame::ComputeAll() {
    LastResult = ComputeRoute(Data, geometry::GeometryOptions::From(Env.Options));
    ProfileInputs in;
    in.edgePrefix = EdgePrefix;
    in.lowering = Data.control.obnizenie;
    in.decimals = Env.Options.XYDecimals;
    // The profile computation puts its question to the user through this callback; Escape counts
    // as Cancel and gives false.
    in.askDeviation = [](const std::string& text) {
        ui::Message m;
        m.caption = "Informacja";
        m.text = text;
        m.icon = ui::Icon::Information;
        m.buttons = {ui::Button::Ok, ui::Button::Cancel};
        m.escapeAnswer = ui::Button::Cancel;
        return ui::current().message(m) == ui::Button::Ok;
    };
    // Must be taken before ComputeProfile adds its messages, since it marks where the curves'
    // messages end. With 2 here and 3 in the end, messages 0 and 1 are from the curves and message
    // 2 is from the profile.
    const std::size_t curveMessages = LastResult.messages.size();
    ComputeProfile(Data, in, LastResult.messages);
    if (!Data.mainPoints.empty() || !Data.intermediate.empty()) PointsStored = false;
    showMessages(curveMessages);
}

// The curves' problems are errors; the lookups' and the profile's are said
// as information.
void RouteFrame::showMessages(std::size_t curveMessages) {
    for (std::size_t i = 0; i < LastResult.messages.size(); ++i) {
        const RouteMessage& m = LastResult.messages[i];
        // An error code takes precedence over the text and over the message's position. Without a
        // ShowErrorCode handler the bare number is shown.
        if (m.errorCode != 0) {
            if (ShowErrorCode) ShowErrorCode(m.errorCode);
            else ui::showError("Błąd nr " + std::to_string(m.errorCode));
        } else if (i < curveMessages && m.text != MsgNoRoutePoints) {
            ui::showError(m.text);
        } else {
            // Also reached by MsgNoRoutePoints, which is information even when it comes from the
            // curve stage.
            ui::showInformation(m.text);
        }
    }
}

namespace {

// Title and body both take their format from here, so they agree on decimals, heights and chosen
// parts.
RouteReportFormat reportFormat(const Topcja& o, const ReportPartSwitches& parts) {
    RouteReportFormat f;
    f.xy = o.XYDecimals;
    f.h = o.HDecimals;
    f.titleHeight = o.ReportTitleHeight;
    f.textHeight = o.ReportFontHeight;
    f.parts = parts;
    return f;
}

}  // namespace

void RouteFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    for (const ReportLine& l : RouteReportTitle(reportFormat(Env.Options, ReportParts)))
        WriteReportLine(l.text, l.kind, file, output);
}

void RouteFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const geometry::GeometryOptions angles = geometry::GeometryOptions::From(Env.Options);
    // The curves come from the last computation, so the body depends on ComputeAll having run
    // since the task was read or cleared.
    for (const ReportLine& l : RouteReportBody(Data, LastResult.curves, reportFormat(Env.Options, ReportParts), angles))
        WriteReportLine(l.text, l.kind, file, output);
}

std::string RouteFrame::ReportPartsFile() { return ProgramBinFile("init.INI"); }

void RouteFrame::LoadReportParts() { ReportParts = ReadReportParts(ReportPartsFile()); }

kavro::sketch::SketchData RouteFrame::BuildSketch() { return RouteSketch(Data); }

bool RouteFrame::RouteSketchCommand() {
    if (kavro::sketch::RunSketchCommand(BuildSketch())) return true;
    ui::showError("Błąd zapisu pliku " + kavro::sketch::SketchPointFile());
    return false;
}

// Maps a page to the table that row commands change. The focused grid matters only on the control
// page, which has two tables; with neither in focus there is no table and the command does
// nothing.
RowTable RouteFrame::RowTableOf(int page, int focusedGrid) {
    switch (page) {
        case PageRoute: return RowTable::Vertices;
        case PageAdditional: return RowTable::Additional;
        case PageVertical: return RowTable::Vertical;
        case PageEdge: return RowTable::EdgeDefinitions;
        case PageQueries: return RowTable::StationQueries;
        case PageControl:
            if (focusedGrid == 0) return RowTable::ControlSections;
            if (focusedGrid == 1) return RowTable::ControlPoints;
            return RowTable::None;
        default: return RowTable::None;
    }
}

bool RouteFrame::InsertRowCommand(RowTable t, int row) {
    if (t == RowTable::None) return false;
    // Checked before anything moves, so a refused insert changes neither the table nor the
    // modified mark. Rows count from 0: with a capacity of 100 the row tested is 99.
    if (RowHoldsData(Data, t, RowCapacity(Data, t) - 1)) {
        ui::showInformation(MsgLastRowHoldsData);
        return false;
    }
    if (!route::InsertRow(Data, t, row)) return false;
    MarkModified();
    return true;
}

bool RouteFrame::DeleteRowCommand(RowTable t, int row) {
    if (!route::DeleteRow(Data, t, row)) return false;
    MarkModified();
    return true;
}

// Copies the clipboard points into plain records and hands them to the page's own paste function.
// Returns the number it reports, and 0 for an empty clipboard or another page.
int RouteFrame::PasteRouteCommand(int page) {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    if (page != PageQueries && page != PageControl) return 0;
    std::vector<PointRecord> points;
    {
        // The gauge runs to the last index, not the count: 5 points give 4. The empty clipboard
        // has returned above, so this is never below 0. The inner block ends the gauge before the
        // paste starts.
        ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
        for (std::size_t i = 0; i < Env.Clipboard->Count(); ++i) {
            const ClipboardPoint& c = Env.Clipboard->Point(i);
            points.push_back(PointRecord{c.Numer, c.X, c.Y, c.H, c.Code});
            gauge.set(static_cast<int>(i));
        }
    }
    const int n = page == PageQueries ? PasteStationQueries(Data, points) : PasteControlPoints(Data, points);
    if (n > 0) MarkModified();
    return n;
}

// Carries out what the options dialog asked for. The caller passes the station form from before
// the dialog; the result tells only whether that form changed, not whether points were renumbered.
bool RouteFrame::OptionsClosed(bool hektMetrBefore) {
    if (Data.options.RenumberRequested) {
        RenumberPoints(Data);
        MarkModified();
    }
    // Stations are converted only on a real change of form.
    if (Data.options.hekt_metr == hektMetrBefore) return false;
    SetStationForm(Data, Data.options.hekt_metr);
    return true;
}

bool RouteFrame::AdditionalRemarkEntered(int row) {
    if (!NumberAdditionalPoint(Data, row)) return false;
    MarkModified();
    return true;
}

}  // namespace kavro::route
