#include "compute/adjust/window/adjustframe.h"

#include <algorithm>
#include <optional>
#include <type_traits>

#include "core/services/geometry/geometry.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::adjust {

namespace {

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

std::string extension(const std::string& path) {
    return path.size() >= 3 ? text::toUpper(path.substr(path.size() - 3)) : std::string();
}

template <typename Row>
bool insertRow(std::vector<Row>& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    if (rows.back().HasData()) return false;
    rows.pop_back();
    rows.insert(rows.begin() + row, Row{});
    return true;
}

template <typename Row>
void deleteRow(std::vector<Row>& rows, int row) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    rows.erase(rows.begin() + row);
    rows.emplace_back();
}

// Every angle value of the complete directions and angles through `conv`.
template <class Conv> void convertAngles(Twyrownania& e, Conv conv) {
    auto each = [&](double& v) {
        if (Present(v)) v = conv(v);
    };
    for (TAdjDirection& d : e.Directions)
        if (d.Complete())
            for (double* v : {&d.Value, &d.M, &d.Correction, &d.ValueAdj, &d.MAdj}) each(*v);
    for (TAdjAngle& a : e.Angles)
        if (a.Complete())
            for (double* v : {&a.Value, &a.M, &a.Correction, &a.ValueAdj, &a.MAdj}) each(*v);
}

}  // namespace

AdjustFrame::AdjustFrame() : calc::CalcFrame(kind()) {
    Engine.ShowMessage = [](const std::string& m) { kavro::ui::showInformation(m, "Wyrównanie ścisłe"); };
}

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
    const geometry::GeometryOptions u = geometry::GeometryOptions::From(Env.Options);
    convertAngles(Engine, [&](double v) { return geometry::AngleToGrads(u, u.AnglesInGrads, v); });
}

void AdjustFrame::FromGrads() {
    const geometry::GeometryOptions u = geometry::GeometryOptions::From(Env.Options);
    convertAngles(Engine, [&](double v) { return geometry::GradsToAngle(u, u.AnglesInGrads, v); });
}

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
        d.Reduced = n == 0 ? d.Value
                           : geometry::ReduceDistanceToPlane(u, u.Zone1965, sx / n, sy / n, u.HeightAboveSeaLevel,
                                                             d.Value);
    }
}

// The approximate coordinates and heights are kept exactly and put back
// after the run, so a run changes no typed value.
template <typename Run>
void AdjustFrame::bracket(Run run, bool reduce, bool keepApproximate) {
    ToGrads();
    Engine.CountRows();
    if (reduce && Engine.DistanceCount > 0) ReduceDistances();
    std::vector<std::pair<double, double>> xy;
    std::vector<double> h;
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
    FromGrads();
}

void AdjustFrame::CheckHorizontalCommand() {
    bracket([this] { Engine.CheckHorizontal(); }, true, false);
}
void AdjustFrame::AdjustHorizontalCommand() {
    bracket([this] { Engine.AdjustHorizontal(); }, true, true);
}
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

bool AdjustFrame::CellEdited(int page, int row, int column) {
    MarkModified();
    Engine.PointFetched = false;
    if (column != 1 || (page != PagePoints && page != PageHeights) || row < 0 || row >= Capacity(page)) return false;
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
        h.H = r.H < NoValue ? r.H : NoValue;
        Engine.PointFetched = Present(h.H);
    }
    Engine.NumberTyped = false;
    return true;
}

// ---- files -----------------------------------------------------------------

bool AdjustFrame::OpenTaskCommand() {
    if (AskUnsaved() == 3) return false;
    calc::FileDialogRequest r;
    r.caption = Kind().Caption;
    r.folder = TaskFolder();
    r.filter = Kind().OpenFilter;
    r.defaultExt = Kind().DefaultExt;
    const calc::FileDialogFunction& f = calc::TaskFileDialog();
    std::optional<std::string> path = f ? f(r) : std::nullopt;
    if (!path || path->empty()) {
        TaskFileName.clear();
        return false;
    }
    OpenTaskFile(*path);
    return true;
}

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
    static const AdjTable tables[] = {AdjTable::Points,    AdjTable::Angles,  AdjTable::Directions,
                                      AdjTable::Distances, AdjTable::Heights, AdjTable::HeightDiffs};
    TextImportResult r;
    if (!ImportTextTable(path, tables[std::clamp(CurrentPage, 0, kPages - 1)], Engine, r)) {
        kavro::ui::showError("Nie można otworzyć pliku " + path);
        return;
    }
    if (r.LinesLeft > 0) kavro::ui::showWarning(RowsLeftMessage(r.LinesLeft));
}

void AdjustFrame::ReadTaskFile(const std::string& path) {
    if (extension(path) != "WYR") return;
    const WyrReadResult r = ReadWyrTask(path, Engine, false);
    if (r.RowsDropped > 0) kavro::ui::showWarning(RowsLeftMessage(r.RowsDropped));
}

void AdjustFrame::WriteTaskFile(const std::string& path) { WriteWyrTask(path, Engine); }

void AdjustFrame::ClearData(bool allPages) {
    auto clear = [](auto& rows) { std::fill(rows.begin(), rows.end(), typename std::decay_t<decltype(rows)>::value_type{}); };
    if (allPages || CurrentPage == PagePoints) clear(Engine.Points);
    if (allPages || CurrentPage == PageAngles) clear(Engine.Angles);
    if (allPages || CurrentPage == PageDirections) clear(Engine.Directions);
    if (allPages || CurrentPage == PageDistances) clear(Engine.Distances);
    if (allPages || CurrentPage == PageHeights) clear(Engine.Heights);
    if (allPages || CurrentPage == PageHeightDiffs) clear(Engine.HeightDiffs);
}

}  // namespace kavro::adjust
