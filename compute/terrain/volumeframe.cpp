/*
 * Runs the volume window's work: it builds a terrain model from the point tables, measures volumes
 * against a plane, cuts contours, stores the triangle mesh on the map, samples a section and
 * writes the report. ComputeAll picks ComputeModel, ComputeVolume, ComputeContours or
 * ComputeSection by Mode. The model passes between the steps as a file in the project folder,
 * named by Params.ModelName, so it has to be written before another step can read it. Optional Ask
 * callbacks supply the parameters; without one a step runs on existing settings or defaults. The
 * report draws on the tables, Result and LastPlane.
 */
#include "compute/terrain/volumeframe.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QString>
#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <stdexcept>

#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/services/textformat.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "core/store/Ttabele.h"

namespace kavro::terrain {

namespace volumeframe_detail {

calc::CalcWindowKind volumeKind() {
    calc::CalcWindowKind k;
    k.Caption = "Obliczenie objętości";
    k.CaptionPrefix = "Objętości";
    k.ModuleKind = kVolumeModuleKind;
    k.OpenFilter = "Numeryczny model terenu|*.obj|Wszystkie pliki|*.*";
    k.SaveFilter = "Numeryczny model terenu|*.obj|Wszystkie pliki|*.*";
    k.DefaultExt = "obj";
    return k;
}

constexpr const char* kCaption = "Objętości";
constexpr std::uint8_t kHead = 1, kBody = 5, kEnd = 2, kTitle = 10;

std::string cut(std::string s, std::size_t n) { return s.size() > n ? s.substr(0, n) : s; }

void tableHead(std::vector<std::pair<std::uint8_t, std::string>>& out) {
    // 53 is the width of a table row built in ReportBodyLines: five bars plus columns of 12, 13,
    // 13 and 10 characters. The heading below has the same widths, so a changed column has to be
    // changed in all of these places.
    const std::string dashes(53, '-');
    out.emplace_back(kHead, dashes);
    out.emplace_back(kHead, "^j\"1\"b\"1\"^|    Numer   |      X      |      Y      |     H    |");
    out.emplace_back(kBody, "^j\"2\"b\"0\"^");
    out.emplace_back(kHead, dashes);
}

}  // namespace volumeframe_detail

using volumeframe_detail::kCaption;

// Formats a value into a table column. A missing value, held as 1e19 or more, becomes blanks, and
// so does NaN, because the test is a negated less-than. The final cut drops characters from the
// right of a text that is too long, so the bars of the table stay in line even when digits are
// lost.
std::string FormatReportNumber(double value, int width, int decimals) {
    if (!(value < 1e19)) return std::string(static_cast<std::size_t>(width), ' ');
    return volumeframe_detail::cut(PadLeft(FloatToText(decimals, value), width), static_cast<std::size_t>(width));
}

VolumeFrame::VolumeFrame() : CalcFrame(volumeframe_detail::volumeKind()) {}

// Counts the filled rows from the top and stops at the first one without X or Y. With rows 0 to 4
// filled and row 5 empty the result is 5, even if row 6 holds a point. A row without a height
// still counts. The last row of the table is left out, so the result is at most Capacity() - 1.
int VolumeFrame::CountRows(const calc::RowList& rows) const {
    int n = 0;
    while (n < rows.Capacity() - 1 && rows[n].Values[VX] < 1e20 && rows[n].Values[VY] < 1e20) ++n;
    return n;
}

// Counts the pairs from the top while both ends are filled; a pair with one empty end stops the
// count just as an empty row does. The last slot is not counted, and PasteConnections does not
// write to it.
int VolumeFrame::CountConnections() const {
    int n = 0;
    while (n < static_cast<int>(Connections.size()) - 1 && !Connections[static_cast<std::size_t>(n)].first.empty() &&
           !Connections[static_cast<std::size_t>(n)].second.empty())
        ++n;
    return n;
}

// Copies the first count rows into point records. The caller has to pass a count within the table,
// and a missing height goes through as the large value it is stored as, so users of the result
// have to test H.
std::vector<PointRecord> VolumeFrame::Points(const calc::RowList& rows, int count) const {
    std::vector<PointRecord> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        PointRecord r;
        r.number = rows[i].Number;
        r.code = rows[i].Code;
        r.X = rows[i].Values[VX];
        r.Y = rows[i].Values[VY];
        r.H = rows[i].Values[VH];
        out.push_back(std::move(r));
    }
    return out;
}

// Fills the table from the top and ignores points beyond its capacity. Rows after the last point
// keep their contents, so a shorter list leaves old rows below it unless the table was cleared
// before.
void VolumeFrame::SetPoints(calc::RowList& rows, const std::vector<PointRecord>& points) {
    for (int i = 0; i < rows.Capacity() && i < static_cast<int>(points.size()); ++i) {
        rows[i].Number = points[static_cast<std::size_t>(i)].number;
        rows[i].Code = points[static_cast<std::size_t>(i)].code;
        rows[i].Values = {points[static_cast<std::size_t>(i)].X, points[static_cast<std::size_t>(i)].Y,
                          points[static_cast<std::size_t>(i)].H};
    }
}

std::optional<double> VolumeFrame::OutlineMeanHeight() const {
    double s = 0;
    int n = 0;
    // Rows without a height enter neither the sum nor the divisor. Heights 100, missing and 104
    // give 204 / 2 = 102; with no height at all the result is empty, which avoids dividing by
    // zero.
    for (int i = 0; i < CountRows(Outline); ++i)
        if (Outline[i].Values[VH] < 1e15) s += Outline[i].Values[VH], ++n;
    if (n == 0) return std::nullopt;
    return s / n;
}

// Builds the path of a file in the project folder. An empty result means that IsSafeFileName
// refused the name, and the callers here test for it before they read, write or delete anything
// under that name.
std::string VolumeFrame::ModelPath(const std::string& name, const char* ext) const {
    if (!IsSafeFileName(name)) return {};
    return ProjectDir() + "/" + name + ext;
}

// True asks for a stop; without a PollStop callback a run cannot be stopped. The progress
// callbacks below return the negation, because there false means stop.
bool VolumeFrame::poll() { return PollStop && PollStop(); }

bool VolumeFrame::checkDuplicates(const std::vector<PointRecord>& rows) {
    // Pairs within 0.0001 in X and Y, in row order.
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices by X lets the inner loop stop at the first point 0.0001 or more further on,
    // instead of comparing all pairs. With X of 10.00000, 10.00005 and 10.00020 the first point is
    // compared with the second, and the third ends its scan.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return rows[static_cast<std::size_t>(a)].X < rows[static_cast<std::size_t>(b)].X; });
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t a = 0; a < order.size(); ++a) {
        const PointRecord& p = rows[static_cast<std::size_t>(order[a])];
        for (std::size_t b = a + 1; b < order.size(); ++b) {
            const PointRecord& q = rows[static_cast<std::size_t>(order[b])];
            if (q.X - p.X >= 0.0001) break;
            if (std::fabs(p.Y - q.Y) < 0.0001) pairs.emplace_back(std::min(order[a], order[b]), std::max(order[a], order[b]));
        }
    }
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [i, j] : pairs) {
        const PointRecord& p = rows[static_cast<std::size_t>(i)];
        const PointRecord& q = rows[static_cast<std::size_t>(j)];
        const std::string head = "Punkt " + p.number + " i " + q.number;
        const std::string tail = "Dla uzyskania prawidłowego modelu należy usunąć jeden z punktów. Kontynuować ?";
        const std::string text = std::fabs(p.H - q.H) > 0.0001
                                     ? head + " mają podobne współrzędne," + "a różne wysokości. " + tail
                                     : head + " mają podobne współrzędne. " + tail;
        ui::Message m;
        m.caption = kCaption;
        m.text = text;
        m.icon = ui::Icon::Information;
        m.buttons = {ui::Button::Yes, ui::Button::No};
        m.escapeAnswer = ui::Button::No;
        if (ui::current().message(m) != ui::Button::Yes) return false;
    }
    return true;
}

// Repeats the first outline row at the end so that the ring is closed. Rows A, B, C become A, B,
// C, A, and a second call finds A at the end and changes nothing. The test compares trimmed point
// numbers, not coordinates. An outline that already fills the table up to its last row is left as
// it is.
void VolumeFrame::closeOutline() {
    const int m = CountRows(Outline);
    if (m == 0 || m >= Outline.Capacity() - 1) return;
    if (TrimSpaces(Outline[m - 1].Number) == TrimSpaces(Outline[0].Number)) return;
    Outline[m] = Outline[0];
    MarkModified();
}

bool VolumeFrame::ComputeModel() {
    Result.V1 = Result.V2 = 0;
    ModelError.clear();
    const int n = CountRows(Terrain);
    const std::vector<PointRecord> rows = Points(Terrain, n);
    if (!checkDuplicates(rows)) return false;
    // rows keeps all counted points, used just those with a height, with the row index i carried
    // along. The .xyz file, the triangle build and the accuracy check work with rows; the extent
    // and the grid come from used.
    std::vector<TerrainPoint> used;
    for (int i = 0; i < n; ++i)
        if (rows[static_cast<std::size_t>(i)].H < 1e13)
            used.push_back({rows[static_cast<std::size_t>(i)].X, rows[static_cast<std::size_t>(i)].Y, rows[static_cast<std::size_t>(i)].H, i});
    closeOutline();
    // Fewer than three points with a height cannot define a surface. The outline has been closed
    // by now, so that edit stays even when the run ends here.
    if (used.size() < 3) return false;
    const Extent extent = ExtentOf(used);
    ModelSettings settings = Model;
    settings.Triangles = TriangleKind;
    settings.Name = Params.ModelName;
    // The dialog works on a copy, so a refusal leaves Model and Params as they were.
    if (AskModelParameters && !AskModelParameters(settings, TriangleKind)) return false;
    settings.SplinePoints = std::clamp(settings.SplinePoints, 1, 50);
    Model = settings;
    Params.ModelName = settings.Name;
    const std::string path = ModelPath(settings.Name);
    if (path.empty()) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    int nx = 0, ny = 0;
    std::uint64_t need = static_cast<std::uint64_t>(n) * 104 + 1024;
    if (!TriangleKind) {
        // Written as a negation so that NaN is refused together with negative steps. A step of 0
        // passes and becomes 0.0001; an extent of 100 both ways then means 1000000 cells along
        // each axis, which the node limit below refuses.
        if (!(settings.Step >= 0)) {
            ui::showWarning("Krok siatki modelu musi być dodatni", kCaption);
            return false;
        }
        double step = settings.Step == 0 ? 0.0001 : settings.Step;
        // The counts stay in double until they have passed the limits, because converting a value
        // too large for int would be undefined. An extent of 120 with a step of 50 gives 2.4,
        // rounded to 2 cells; an extent under half a step gives 0 and is refused.
        const double ix = std::nearbyint((extent.Xmax - extent.Xmin) / step);
        const double iy = std::nearbyint((extent.Ymax - extent.Ymin) / step);
        if (ix == 0 || iy == 0) {
            ui::showWarning("Za duże cięcie siatki modelu", kCaption);
            return false;
        }
        settings.Step = step;
        const double bytes = ix * iy * 9 + 700;
        need = bytes > 1.8e19 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(bytes);
        if (ix > 1e8 || iy > 1e8 || (ix + 1) * (iy + 1) > 4e8) {
            ui::showWarning("Brak pamięci (mo)!", kCaption);
            return false;
        }
        nx = static_cast<int>(ix);
        ny = static_cast<int>(iy);
    }
    const QStorageInfo disk(QString::fromStdString(ProjectDir()));
    // An invalid storage object skips the check. bytesAvailable can be -1, and the max keeps that
    // from turning into a huge unsigned number.
    if (disk.isValid() && static_cast<std::uint64_t>(std::max<qint64>(0, disk.bytesAvailable())) < need) {
        ui::showWarning("Za mało miejsca na dysku do utworzenia modelu !", kCaption);
        return false;
    }
    if (QFileInfo::exists(QString::fromStdString(path)) &&
        !ui::askYesNo("Zbiór \"" + settings.Name + "\" istnieje. Czy usunąć istniejący zbiór ?", kCaption))
        return false;
    const auto xyz = EncodeXyz(rows);
    if (!WriteFileAtomically(ModelPath(settings.Name, ".xyz"), xyz)) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    Status = "Tworzenie modelu";
    if (TriangleKind) {
        TinBuilder tin;
        const int m = CountRows(Outline);
        std::vector<std::pair<std::string, std::string>> lines(Connections.begin(), Connections.begin() + CountConnections());
        // False ends the run without writing a model. A build that finishes may still set Error,
        // and then the user decides whether the incomplete model is saved.
        if (!tin.Build(rows, Points(Outline, m), lines, EditTriangles)) return false;
        ModelError = tin.Error;
        if (!ModelError.empty() &&
            !ui::askYesNo("Model trójkątów jest niepełny (" + ModelError +
                              "): część obszaru nie została pokryta trójkątami. Zapisać model ?",
                          kCaption))
            return false;
        const TinModel model = tin.Model();
        if (!WriteFileAtomically(path, EncodeTinModel(model))) {
            ui::showWarning(BadModelFileText, kCaption);
            return false;
        }
        // The section points take their heights from the model and go to the work table.
        const int k = CountRows(Section);
        // Heights already in the table are kept; just the missing ones are interpolated. A point
        // for which TinHeightAt returns nothing stays without a height but is still passed on to
        // the work table.
        for (int i = 0; i < k; ++i)
            if (!(Section[i].Values[VH] < 1e19))
                if (const auto h = TinHeightAt(model, Section[i].Values[VX], Section[i].Values[VY])) Section[i].Values[VH] = *h;
        if (k > 0 && WorkTable()) {
            BeginStore();
            for (const PointRecord& p : Points(Section, k)) {
                std::string number = p.number;
                StorePointRow(p, number);
            }
            EndStore();
        }
        return true;
    }
    std::vector<PlanePoint> outline;
    for (int i = 0; i < CountRows(Outline); ++i) outline.push_back({Outline[i].Values[VX], Outline[i].Values[VY]});
    GridBuild build;
    // A grid within the node limit may still not fit into memory, so bad_alloc is caught here and
    // the gauge is hidden on that way out as well.
    try {
        ui::current().progressStart(nx + 1);
        build = BuildGrid(used, outline, settings, extent, nx, ny, [this](int column, int) {
            ui::current().progressSet(column + 1);
            return !poll();
        });
        ui::current().progressHide();
    } catch (const std::bad_alloc&) {
        ui::current().progressHide();
        ui::showWarning("Brak pamięci (mo)!", kCaption);
        return false;
    }
    if (build.Stopped) return false;
    // Clipping runs before the file is written, so the saved heights and the accuracy figures
    // below both reflect it.
    if (settings.Clip) {
        Status = "Ścinanie do wartości skrajnych ...";
        ClipGrid(build.Model, extent.Hmin, extent.Hmax);
    }
    if (!WriteFileAtomically(path, EncodeGridModel(build.Model))) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    if (build.SingularNodes > 0)
        ui::showInformation("Węzły, w których układ funkcji sklejanej jest osobliwy (punkty na jednej linii), "
                            "obliczono odwrotnością kwadratu odległości: " +
                                std::to_string(build.SingularNodes),
                            kCaption);
    Status = "Analiza modelu ...";
    // Compares the finished grid with the source points. The figures are shown with one decimal
    // more than HDecimals, so a setting of 2 gives 3.
    const Accuracy a = GridAccuracy(build.Model, rows);
    if (a.Count > 0) {
        const int d = Env.Options.HDecimals + 1;
        ui::showInformation("PARAMETRY DOKŁADNOŚCIOWE MODELU:\n" + std::string(64, '-') +
                                "\nŚrednia różnica między H terenowym a H modelu : " +
                                volumeframe_detail::cut(FloatToText(d, a.Mean), 10) + " m\nOdchylenie standardowe : " +
                                volumeframe_detail::cut(FloatToText(d, a.Deviation), 10) + " m",
                            kCaption);
    }
    return true;
}

bool VolumeFrame::ComputeVolume() {
    VolumeParams params = Params;
    bool horizontal = HorizontalPlane;
    // What the dialog leaves in params is kept even when it returns false; ok is looked at only
    // after the model name has been checked. ComputeSection differs, since it drops the copy on a
    // refusal.
    const bool ok = !AskVolumeParameters || AskVolumeParameters(params, horizontal);
    Params = params;
    HorizontalPlane = horizontal;
    if (Params.ModelName.empty()) {
        ui::showInformation("Brak pliku zawierającego dane modelu terenu", kCaption);
        return false;
    }
    // Cleared before the refusal is honoured, so from here on a run that ends early leaves zero
    // volumes and not those of another model.
    Result = VolumeResult{};
    if (!ok) return false;
    // The full name is needed because the member HorizontalPlane, a flag, hides the function of
    // the same name. The horizontal plane is the starting value and is replaced when three points
    // define the plane.
    Plane plane = kavro::terrain::HorizontalPlane(Params.Level);
    if (!HorizontalPlane) {
        const auto p = PlaneThrough(Params.PlanePoints[0], Params.PlanePoints[1], Params.PlanePoints[2]);
        if (!p) {
            ui::showWarning("Punkty wyznaczające płaszczyznę odniesienia leżą na jednej linii", kCaption);
            return false;
        }
        plane = *p;
    }
    const std::string path = ModelPath(Params.ModelName);
    // A refused name and an unreadable file end in the same empty optional, and so in the same
    // warning. ComputeContours, MeshToMap and ComputeSection do the same.
    const std::optional<ModelFile> model = path.empty() ? std::nullopt : ReadModelFile(path);
    if (!model) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    if (model->Grid) {
        Model.Step = model->Grid->Header.Step;
        ui::current().progressStart(model->Grid->Header.Nx);
        Result = GridVolume(*model->Grid, plane, [this](int column, int) {
            ui::current().progressSet(column);
            return !poll();
        });
        ui::current().progressHide();
    } else {
        Result = TinVolume(*model->Tin, plane);
    }
    // The report prints this plane, so it has to be the one the volumes were measured from, even
    // if the parameters change later.
    LastPlane = plane;
    return !Result.Stopped;
}

bool VolumeFrame::ComputeContours() {
    LastContours = kavro::edits::ContourRunResult{};
    Ttabele* table = WorkTable();
    if (!table) {
        ui::showInformation("Brak zbioru roboczego. Opcja niedostępna !", kCaption);
        return false;
    }
    if (!table->HasMapTables()) {
        ui::showInformation("Brak mapy. Opcja niedostępna !", kCaption);
        return false;
    }
    VolumeParams params = Params;
    const bool ok = !AskContourParameters || AskContourParameters(params);
    Params = params;
    if (Params.ModelName.empty()) {
        ui::showInformation("Brak pliku zawierającego dane modelu terenu", kCaption);
        return false;
    }
    if (!ok) return false;
    // Layer used when no chooser is set; a negative answer from the chooser cancels the run.
    std::int32_t layer = 1;
    if (ChooseContourLayer) layer = ChooseContourLayer(ContourLayerChoices(*table));
    if (layer < 0) return false;

    const std::string path = ModelPath(Params.ModelName);
    const std::optional<ModelFile> model = path.empty() ? std::nullopt : ReadModelFile(path);
    if (!model) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    kavro::edits::ContourSettings settings = kavro::edits::ContourSettings::Defaults();
    // These two arrays, Params.ContourLabels and ContourLineTypes are read with one index, so the
    // order thick, continuous, auxiliary, supplementary has to be the same in all four.
    const double intervals[4] = {Params.ThickInterval, Params.ContinuousInterval, Params.AuxiliaryInterval,
                                 Params.SupplementaryInterval};
    const bool on[4] = {Params.Thick, Params.Continuous, Params.Auxiliary, Params.Supplementary};
    for (std::size_t i = 0; i < 4; ++i)
        settings.Classes[i] = {intervals[i], on[i], Params.ContourLabels[i], kavro::edits::ContourLineTypes[i], layer};
    settings.TextFont = Env.Options.MapFontName;
    const double step = ModelContourStep(settings);

    if (model->Grid) Model.Step = model->Grid->Header.Step;
    Status = "Interpolacja warstwic ...";
    ModelCut cut;
    if (model->Grid) {
        ui::current().progressStart(model->Grid->Header.Nx);
        cut = CutModel(*model, step, [this](int column, int) {
            ui::current().progressSet(column);
            return !poll();
        });
        ui::current().progressHide();
    } else {
        cut = CutModel(*model, step);
    }
    if (cut.State == ModelCut::Status::Stopped) return false;
    if (cut.State == ModelCut::Status::TooManyLevels) {
        ui::showWarning("Za małe cięcie warstwicowe", kCaption);
        return false;
    }
    const std::string work = ContourWorkFile.empty() ? ProgramBinFile("warstw.rys") : ContourWorkFile;
    if (!kavro::edits::WriteContourWorkFile(work, cut.Segments)) {
        ui::showWarning("Błąd w czasie operacji dyskowych lub pełny dysk", kCaption);
        return false;
    }
    cut.Segments = {};
    // Chaining goes on with what the file gives back, not with the segments cut above, so an
    // unreadable work file ends the run before any line is stored on the map.
    std::optional<std::vector<kavro::edits::ContourSegment>> segments = kavro::edits::ReadContourWorkFile(work);
    if (!segments) {
        ui::showWarning("Błąd w czasie operacji dyskowych lub pełny dysk", kCaption);
        return false;
    }
    std::vector<kavro::edits::ContourLine> lines = kavro::edits::ChainContourSegments(std::move(*segments));
    // Levels of the cutting step that belong to no class switched on (only
    // the index class on) are not contours the user asked for.
    std::vector<kavro::edits::ContourLine> kept;
    kept.reserve(lines.size());
    for (kavro::edits::ContourLine& line : lines) {
        if (kavro::edits::ClassOfLevel(settings, line.Level) < 0) continue;
        GeneraliseContour(line.Points, line.Closed, Params.Generalisation);
        // Tested after GeneraliseContour, so the final point count decides; a line of two points
        // is dropped.
        if (line.Points.size() < 3) continue;
        kept.push_back(std::move(line));
    }
    // The map changes from here on: the lines are stored, the tables flushed, and State turns to
    // Done after that. The runs that end early above leave LastContours at its default.
    kavro::edits::StoreContourLines(*table, settings, kept, LastContours);
    table->FlushTables();
    LastContours.State = kavro::edits::ContourRunResult::Status::Done;
    Status = "Warstwice: " + std::to_string(LastContours.Objects);
    if (RedrawMap) RedrawMap();
    return true;
}

bool VolumeFrame::MeshToMap() {
    LastMesh = kavro::edits::MeshResult{};
    Ttabele* table = WorkTable();
    if (!table) return false;
    if (!table->HasMapTables()) {
        ui::showInformation("Brak mapy. Opcja niedostępna !", kCaption);
        return false;
    }
    // Coordinate tolerance of one unit in the last decimal: 2 decimals give 0.01. The clamp keeps
    // the number of decimals within 0 to 12.
    const double tolerance = std::pow(10.0, -std::clamp(static_cast<int>(Env.Options.XYDecimals), 0, 12));
    VolumeParams params = Params;
    const bool ok = !AskModelChoice || AskModelChoice(params);
    Params = params;
    if (Params.ModelName.empty()) {
        ui::showInformation("Brak pliku zawierającego dane modelu terenu", kCaption);
        return false;
    }
    if (!ok) return false;
    const std::string path = ModelPath(Params.ModelName);
    const std::optional<ModelFile> model = path.empty() ? std::nullopt : ReadModelFile(path);
    if (!model) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    if (!model->Tin) {
        ui::showWarning("Opcja dostępna tylko dla modelu zbudowanego na bazie trójkątów", kCaption);
        return false;
    }
    const TinModel& tin = *model->Tin;
    double hmin = 1e20, hmax = -1e20;
    for (const TinVertex& v : tin.Vertices) {
        hmin = std::min(hmin, v.H);
        hmax = std::max(hmax, v.H);
    }
    const std::string classFile = HeightClassFile.empty() ? HeightClassTablePath() : HeightClassFile;
    EnsureHeightClassTable(classFile);
    MeshChoice choice;
    if (AskMeshSettings) {
        const std::optional<MeshChoice> c = AskMeshSettings(hmin, hmax, MapLayersByNumber(*table));
        if (!c) return false;
        choice = *c;
    } else {
        // Without a dialog the first layer in the list is taken. If the list is empty,
        // choice.Layer keeps its default and the test below decides.
        const std::vector<LayerChoice> layers = MapLayersByNumber(*table);
        if (!layers.empty()) choice.Layer = layers.front().Nr;
    }
    if (choice.Layer <= 0) return false;
    const std::vector<HeightClass> classes = choice.Fill ? ReadHeightClasses(classFile) : std::vector<HeightClass>{};
    std::vector<kavro::edits::MeshTriangle> triangles;
    triangles.reserve(tin.Triangles.size());
    for (const TinTriangle& t : tin.Triangles) {
        kavro::edits::MeshTriangle m;
        for (std::size_t k = 0; k < 3; ++k) {
            const TinVertex& v = tin.Vertices[static_cast<std::size_t>(t.V[k])];
            m.X[k] = v.X;
            m.Y[k] = v.Y;
            m.H[k] = v.H;
        }
        // The triangle gets one colour by its mean height: corners at 100, 103 and 106 are looked
        // up as 103.
        if (choice.Fill) m.Fill = ColourForHeight(classes, (m.H[0] + m.H[1] + m.H[2]) / 3);
        triangles.push_back(m);
    }
    LastMesh = kavro::edits::StoreTriangleMesh(*table, choice.Layer, tolerance, triangles);
    table->FlushTables();
    if (RedrawMap) RedrawMap();
    return true;
}

// Writes one line of X, Y and H per node that is marked Inside, with CRLF line ends. X changes
// slowest: the nodes of one i are finished before the next i begins. With Xmin = 100 and dx = 5
// the nodes of i = 2 have X = 110.
std::string GridModelText(const GridModel& g, int xyDecimals, int hDecimals) {
    std::string out;
    const double dx = g.Dx(), dy = g.Dy();
    for (int i = 0; i <= g.Header.Nx; ++i)
        for (int j = 0; j <= g.Header.Ny; ++j) {
            const GridNode& n = g.Node(i, j);
            if (!n.Inside) continue;
            out += FloatToText(xyDecimals, g.Header.Xmin + i * dx) + " " + FloatToText(xyDecimals, g.Header.Ymin + j * dy) +
                   " " + FloatToText(hDecimals, n.H) + "\r\n";
        }
    return out;
}

int VolumeFrame::PasteConnections() {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    // The last slot stays empty, in line with CountConnections. The scan goes up from the end, so
    // new pairs land below the last used row and gaps higher up are not filled.
    const int limit = static_cast<int>(Connections.size()) - 1;
    int row = limit;
    while (row > 0 && Connections[static_cast<std::size_t>(row - 1)].first.empty() &&
           Connections[static_cast<std::size_t>(row - 1)].second.empty())
        --row;
    const auto number = [](const ClipboardPoint& c) { return c.Numer.substr(0, PointRecord::NumberLength); };
    int written = 0;
    bool open = false;
    std::string lineFirst;
    const auto start = [&](const std::string& a, const std::string& b) {
        if (row >= limit) return false;
        Connections[static_cast<std::size_t>(row++)] = {a, b};
        ++written;
        return true;
    };
    {
        ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
        for (std::size_t i = 0; i < Env.Clipboard->Count(); ++i) {
            gauge.set(static_cast<int>(i));
            const ClipboardPoint& c = Env.Clipboard->Point(i);
            // A point copied again still stands where its line puts it.
            const std::int32_t mark = c.Id_p >= 0 ? (c.Id_p & 0xFF) : c.Id_p;
            const std::string n = number(c);
            // Mark 1 starts or continues a line, 2 ends it, 3 ends it and adds a side back to its
            // first point. Points 1 and 2 with mark 1 and point 3 with mark 3 give the pairs 1-2,
            // 2-3 and 3-1. The second end of a pair is filled in when the next point arrives, and
            // row - 1 is that open pair.
            if (mark == 1) {
                if (open) Connections[static_cast<std::size_t>(row - 1)].second = n;
                else lineFirst = n;
                open = start(n, "");
            } else if (mark == 2) {
                if (open) Connections[static_cast<std::size_t>(row - 1)].second = n;
                open = false;
            } else if (mark == 3) {
                if (open) Connections[static_cast<std::size_t>(row - 1)].second = n;
                open = false;
                start(n, lineFirst);
            } else if (mark < 1) {
                open = false;
            }
        }
    }
    if (written > 0) MarkModified();
    return written;
}

int VolumeFrame::HeightsFromDataSet(const DataSetHeights* source) {
    if (!source) {
        ui::Message m;
        m.caption = kCaption;
        m.text = "Zbiór danych nie jest otwarty";
        ui::current().message(m);
        return 0;
    }
    if (!source->Float) {
        ui::Message m;
        m.caption = kCaption;
        m.text = "Aktywne pole w zbiorze danych nie jest typu rzeczywistego";
        ui::current().message(m);
        return 0;
    }
    ui::Message q;
    q.caption = kCaption;
    q.text = "Wczytać dane H z pola " + source->Field + " ?";
    q.icon = ui::Icon::Error;
    q.buttons = {ui::Button::Yes, ui::Button::No};
    q.escapeAnswer = ui::Button::No;
    if (ui::current().message(q) != ui::Button::Yes) return 0;
    int set = 0;
    // The whole table is searched, not just the rows CountRows would count, so a row with a number
    // but no coordinates also gets its height. A found height replaces the one in the row; a
    // number the source does not know leaves it alone.
    for (int i = 0; i < Terrain.Capacity(); ++i) {
        calc::CalcRow& r = Terrain[i];
        if (r.Number.empty() || !source->Find) continue;
        if (const std::optional<double> h = source->Find(r.Number)) {
            r.Values[VH] = *h;
            ++set;
        }
    }
    if (set > 0) MarkModified();
    return set;
}

bool VolumeFrame::ExportModelText() {
    VolumeParams params = Params;
    const bool ok = !AskModelChoice || AskModelChoice(params);
    Params = params;
    if (!ok || Params.ModelName.empty()) return false;
    const std::string path = ModelPath(Params.ModelName);
    const std::optional<ModelFile> model = path.empty() ? std::nullopt : ReadModelFile(path);
    if (!model) return false;
    if (!model->Grid) {
        ui::showInformation("Model w wersji trójkątów.", kCaption);
        return false;
    }
    calc::FileDialogRequest request;
    request.save = true;
    request.caption = "Zapisz model w pliku tekstowym";
    request.folder = ProjectDir();
    request.filter = "Numeryczny model terenu|*.txt|Wszystkie pliki|*.*";
    request.defaultExt = "txt";
    const std::optional<std::string> file = calc::TaskFileDialog() ? calc::TaskFileDialog()(request) : std::nullopt;
    if (!file || file->empty()) return false;
    const std::string text = GridModelText(*model->Grid, Env.Options.XYDecimals, Env.Options.HDecimals);
    // The span is a view into text, so text has to live until the write returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!WriteFileAtomically(*file, bytes)) {
        ui::showWarning("Błąd w czasie operacji dyskowych lub pełny dysk", kCaption);
        return false;
    }
    return true;
}

bool VolumeFrame::ComputeSection() {
    VolumeParams params = Params;
    if (AskSectionParameters && !AskSectionParameters(params)) return false;
    Params = params;
    if (Params.ModelName.empty()) {
        ui::showInformation("Brak pliku zawierającego dane modelu terenu", kCaption);
        return false;
    }
    if (!(Params.SectionStep > 0)) {
        ui::showInformation("Skok interpolacji musi być większy od zera", kCaption);
        return false;
    }
    const int k = CountRows(Section);
    if (k == 0) {
        ui::showInformation("Brak punktów załamań przekroju (fiszka \"Punkty przekroju\")", kCaption);
        return false;
    }
    // This path is also the check on SectionName: once it is accepted, the paths of the files
    // removed below, built from the same name, are not empty either.
    const std::string task = ModelPath(Params.SectionName, ".prt");
    if (task.empty()) {
        ui::showInformation("Błędna nazwa zadania przekroju", kCaption);
        return false;
    }
    const std::string old = ModelPath(Params.SectionName, ".prk");
    if (QFileInfo::exists(QString::fromStdString(old))) {
        // The answer covers the whole old task, the .prk file and the numbered .pr1 to .pr8; a
        // refusal leaves them all in place.
        if (!ui::askYesNo("Zadanie " + Params.SectionName + " istnieje. Kontynuować ?", kCaption)) return false;
        QFile::remove(QString::fromStdString(old));
        for (int i = 1; i <= 8; ++i) QFile::remove(QString::fromStdString(ModelPath(Params.SectionName, (".pr" + std::to_string(i)).c_str())));
    }
    const std::string path = ModelPath(Params.ModelName);
    const std::optional<ModelFile> model = path.empty() ? std::nullopt : ReadModelFile(path);
    if (!model) {
        ui::showWarning(BadModelFileText, kCaption);
        return false;
    }
    SectionOptions o;
    o.Step = Params.SectionStep;
    o.BreakPoints = Params.SectionBreakPoints;
    o.InterpolateBreaks = Params.SectionInterpolate;
    o.ExtremesOnly = Params.SectionExtremesOnly;
    const SectionResult r = SampleSection(*model, Points(Section, k), o);
    // One message per break point outside the model, and the run goes on. Outside, in contrast,
    // ends it before the task file is written.
    for (std::size_t i = 0; i < r.BreaksOutside.size(); ++i)
        ui::showInformation("Zadany punkt leży poza modelowanym obszarem", kCaption);
    if (r.Outside) {
        ui::showInformation("Zadany punkt leży poza modelowanym obszarem", kCaption);
        return false;
    }
    if (!WriteSectionTask(task, r.Points, Env.Options.XYDecimals)) {
        ui::showError("Błąd w czasie operacji dyskowych (pełny dysk) !", kCaption);
        return false;
    }
    ui::showInformation("Zadanie dla modułu przekroje zostało utworzone", kCaption);
    return true;
}

void VolumeFrame::FileReport() {
    if (Env.Output) Env.Output->ResultsJournal = false;
    MakeReport();
}

void VolumeFrame::PrintReport() {
    if (Env.Output) Env.Output->ResultsJournal = false;
    // The converter takes the report just written as its source, so a failed write ends here and
    // no older report is converted or opened.
    if (!WriteReport()) {
        ui::showError("Nie można zapisać raportu " + ReportTempFile(), kCaption);
        return;
    }
    try {
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
    } catch (const std::exception& e) {
        ui::showError(e.what(), kCaption);
        return;
    }
    if (Env.OpenReportEditor) Env.OpenReportEditor();
}

// The task is read whole before any table changes, so an unreadable file throws with the data
// untouched. Connections beyond the shorter of the two lists are left as they were.
void VolumeFrame::ReadTaskFile(const std::string& path) {
    const std::optional<VolumeTask> task = ReadVolumeTask(path);
    if (!task) throw std::runtime_error("Błąd w czasie operacji dyskowych !");
    SetPoints(Terrain, task->Terrain);
    SetPoints(Outline, task->Outline);
    SetPoints(Section, task->Section);
    for (std::size_t i = 0; i < Connections.size() && i < task->Connections.size(); ++i) Connections[i] = task->Connections[i];
}

void VolumeFrame::WriteTaskFile(const std::string& path) {
    VolumeTask t;
    const auto rowsOf = [this](const calc::RowList& rows) {
        // A row is saved when either coordinate is present, and the last row of the table is
        // included, so this count can exceed that of CountRows and a half-filled row is not lost.
        // The first row with neither coordinate ends the list.
        int n = 0;
        while (n < rows.Capacity() && (rows[n].Values[VX] <= 1e15 || rows[n].Values[VY] <= 1e15)) ++n;
        return Points(rows, n);
    };
    t.Terrain = rowsOf(Terrain);
    t.Outline = rowsOf(Outline);
    t.Section = rowsOf(Section);
    t.Connections = Connections;
    // Heights follow HDecimals only when rounding is switched on; otherwise they are saved with
    // the same number of decimals as X and Y.
    const int h = Env.Options.RoundCoordinates ? Env.Options.HDecimals : TaskCoordinateDecimals();
    if (!WriteVolumeTask(path, t, TaskCoordinateDecimals(), h))
        throw std::runtime_error("Błąd w czasie operacji dyskowych (pełny dysk) !");
}

void VolumeFrame::ClearData(bool) {
    Terrain.Clear();
    Outline.Clear();
    Section.Clear();
    std::fill(Connections.begin(), Connections.end(), Connection{});
}

void VolumeFrame::ComputeAll() {
    // Set to false first, so an exception or a mode without a case below leaves it false.
    lastRunDone_ = false;
    // Reports the run as started and, from its destructor, as ended, on every way out of
    // ComputeAll including an exception. It holds a reference to RunState, not a copy.
    struct RunGuard {
        const std::function<void(bool)>& state;
        explicit RunGuard(const std::function<void(bool)>& s) : state(s) {
            if (state) state(true);
        }
        ~RunGuard() {
            // An exception leaving a destructor would end the program, so errors of the callback
            // are swallowed here.
            try {
                if (state) state(false);
            } catch (...) {
            }
        }
    } guard(RunState);
    switch (Mode) {
        case VolumeMode::Model: lastRunDone_ = ComputeModel(); break;
        case VolumeMode::Volume: lastRunDone_ = ComputeVolume(); break;
        case VolumeMode::Contours: lastRunDone_ = ComputeContours(); break;
        case VolumeMode::Section: lastRunDone_ = ComputeSection(); break;
        default: break;
    }
}

bool VolumeFrame::HasReportRows() const { return CountRows(Terrain) > 0; }

void VolumeFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^OBLICZENIE OBJĘTOŚCI",
                    volumeframe_detail::kTitle, file, output);
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", volumeframe_detail::kBody, file, output);
}

void VolumeFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    for (const auto& [kind, text] : ReportBodyLines()) WriteReportLine(text, kind, file, output);
}

std::vector<std::pair<std::uint8_t, std::string>> VolumeFrame::ReportBodyLines() const {
    using namespace volumeframe_detail;
    std::vector<std::pair<std::uint8_t, std::string>> out;
    const int xy = Env.Options.XYDecimals, hd = Env.Options.HDecimals;
    const auto table = [&](const calc::RowList& rows) {
        tableHead(out);
        for (int i = 0; i < CountRows(rows); ++i)
            out.emplace_back(kBody, "|" + PadLeft(rows[i].Number, 12) + "|" + FormatReportNumber(rows[i].Values[VX], 13, xy) +
                                        "|" + FormatReportNumber(rows[i].Values[VY], 13, xy) + "|" +
                                        FormatReportNumber(rows[i].Values[VH], 10, xy) + "|");
        out.emplace_back(kEnd, std::string(53, '-'));
    };
    out.emplace_back(kBody, "WYKAZ WSPÓŁRZĘDNYCH (punkty terenu wykorzystane do interpolacji)");
    table(Terrain);
    if (CountRows(Outline) > 0) {
        out.emplace_back(kBody, "^j\"0\"^WYKAZ WSPÓŁRZĘDNYCH (punkty tworzące obrys obszaru)");
        table(Outline);
    }
    // 60 matches the plane table below: columns of 3, 14, 13, 13 and 11 characters plus six bars.
    const std::string line60(60, '-');
    out.emplace_back(kBody, "");
    out.emplace_back(kBody, line60);
    if (LastPlane.Horizontal) {
        out.emplace_back(kBody, "^j\"0\"^Płaszczyzna odniesienia pozioma h = " + cut(FloatToText(hd, LastPlane.Level), 23) + " m.");
    } else {
        out.emplace_back(kBody, "^j\"0\"^Płaszczyzna odniesienia zadana przez 3 punkty :");
        out.emplace_back(kBody, "^j\"1\"^|Lp |     Numer    |      X      |      Y      |     H     |");
        out.emplace_back(kBody, "^j\"2\"^" + line60);
        for (int i = 0; i < 3; ++i) {
            const PointRecord& p = Params.PlanePoints[static_cast<std::size_t>(i)];
            out.emplace_back(kBody, "|" + PadLeft(std::to_string(i + 1), 3) + "|" + PadLeft(p.number, 14) + "|" +
                                        FormatReportNumber(p.X, 13, xy) + "|" + FormatReportNumber(p.Y, 13, xy) + "|" +
                                        FormatReportNumber(p.H, 11, hd) + "|");
        }
        out.emplace_back(kBody, line60);
        out.emplace_back(kBody, "^j\"0\"^Współczynniki równania płaszczyzny :");
        out.emplace_back(kBody, "A = " + cut(FloatToText(5, LastPlane.A), 23) + ",  B = " + cut(FloatToText(5, LastPlane.B), 23) +
                                    ",  C = " + cut(FloatToText(5, LastPlane.C), 23) + ",  D = " +
                                    cut(FloatToText(5, LastPlane.D), 23));
    }
    out.emplace_back(kBody, "Obliczona objętość :");
    // The volume is right-aligned in 13 characters with one decimal, so V1 and V2 stand under each
    // other. Result already holds both as positive amounts.
    out.emplace_back(kBody, " - ponad płaszczyznę odniesienia V1 = " + cut(PadLeft(FloatToText(1, Result.V1), 13), 23) + " m3.");
    out.emplace_back(kBody, " -   pod płaszczyzną odniesienia V2 = " + cut(PadLeft(FloatToText(1, Result.V2), 13), 23) + " m3.");
    out.emplace_back(kBody, line60);
    out.emplace_back(kBody, "");
    return out;
}

kavro::sketch::SketchData VolumeFrame::BuildSketch() {
    kavro::sketch::SketchData d;
    for (int i = 0; i < CountRows(Terrain); ++i) d.points.push_back({Terrain[i].Number, Terrain[i].Values[VX], Terrain[i].Values[VY], "0"});
    const int m = CountRows(Outline);
    // Joins neighbouring outline points, and the side back to the first point is added afterwards.
    // Four points give three sides here and the fourth below; a single point gives none.
    for (int i = 0; i + 1 < m; ++i)
        d.lines.push_back({Outline[i].Values[VX], Outline[i].Values[VY], Outline[i + 1].Values[VX], Outline[i + 1].Values[VY], 1});
    if (m >= 2)
        d.lines.push_back({Outline[m - 1].Values[VX], Outline[m - 1].Values[VY], Outline[0].Values[VX], Outline[0].Values[VY], 1});
    return d;
}

}  // namespace kavro::terrain
