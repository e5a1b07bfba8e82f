/*
 * Turns points measured in an instrument's system into plane coordinates W, H, G, then stores,
 * reports and sketches them. The base class handles units, cell input, log import, printing and
 * drawing, and asks two controllers for their rows; one keeps its three plane points apart from
 * the data, the other marks them among its rows. Rows hold values in the current length unit,
 * while the point table holds metres with W as Y, H as H and G as X. ComputeAll finds three usable
 * points, fits the transformation, carries every complete row through it and stores the results.
 * It sets lastOk_ as its last step, and the report and print commands go on only when that flag
 * stands.
 */
#include "compute/special/planeframe.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::special {

namespace {

kavro::calc::CalcWindowKind planeKind() {
    kavro::calc::CalcWindowKind k;
    k.Caption = "Odległości od Płaszczyzny";
    k.CaptionPrefix = "Statki";
    k.ModuleKind = PlaneModuleKind;
    k.OpenFilter = "Odległości od Płaszczyzny|*.oop|Wszystkie pliki|*.*";
    k.SaveFilter = "Odległości op Płaszczyzny|*.oop|Wszystkie pliki|*.*";
    k.DefaultExt = "oop";
    return k;
}

// The absent marker must not be scaled: 1e20 times 0.001 is 1e17, which PlanePresent would take
// for a real value.
void scale(double& v, double ratio) {
    if (PlanePresent(v)) v *= ratio;
}

// Point table metres into grid units; absent stays absent.
double toGrid(double v, double factor) { return PlanePresent(v) ? v * factor : PlaneNoValue; }
// Inverse of toGrid: in millimetres 1500 becomes 1.5 m, and an absent value stays absent instead
// of turning into 1e17.
double toMetres(double v, double factor) { return PlanePresent(v) ? v / factor : PlaneNoValue; }

// Repeats a string rather than a char because the box characters take several bytes in UTF-8.
std::string rep(const char* s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Widths count characters, not bytes. Widths 3 and 2 with the framed corners give "┌───┬──┐"; the
// middle piece goes between columns and not after the last one.
std::string border(const char* left, const char* mid, const char* right, const std::vector<int>& widths) {
    std::string s = left;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        s += rep("─", widths[i]);
        if (i + 1 < widths.size()) s += mid;
    }
    return s + right;
}

// Blanks added alternately in front and behind, starting in front.
std::string centred(const std::string& text, int width) {
    // Characters are counted, not bytes, so Polish letters do not shift the column. Text as wide
    // as the cell or wider comes back uncut. With 5 spare places 2 go behind and 3 in front.
    const int n = static_cast<int>(kavro::text::lengthInChars(text));
    if (n >= width) return text;
    const int behind = (width - n) / 2;
    const int front = width - n - behind;
    return std::string(static_cast<std::size_t>(front), ' ') + text + std::string(static_cast<std::size_t>(behind), ' ');
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Cuts by characters, so a multi-byte letter is not split at the limit.
std::string cutNumber(const std::string& s) { return kavro::text::leftChars(s, PlaneNumberLength); }

// A report cell's value back from its shortest text.
double number(const std::string& text) {
    // from_chars leaves its target alone when it fails, so unreadable text ends up as an absent
    // value, which the report prints as blanks.
    double v = PlaneNoValue;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

}  // namespace

PlaneFrameBase::PlaneFrameBase() : CalcFrame(planeKind()) {}

// A larger unit needs more decimals for the same precision. With 3 decimals set for metres,
// millimetres show 0, centimetres 1 and kilometres 6; the result is held at 0 when the shift
// exceeds the setting.
int PlaneFrameBase::Decimals() const {
    const int d = static_cast<int>(Env.Options.XYDecimals) - DecimalShift();
    return d < 0 ? 0 : d;
}

// Switches the length unit and converts the values already in the grid. False means nothing
// changed, either because the index is out of range or because the unit is already in use; the
// shifts differ for every unit, so comparing them is enough.
bool PlaneFrameBase::SetUnit(int unit) {
    if (unit < 0 || unit >= static_cast<int>(PlaneUnits.size())) return false;
    if (PlaneUnits[static_cast<std::size_t>(unit)].shift == DecimalShift()) return false;
    // The ratio has to be taken before Unit changes, since UnitFactor() must still give the old
    // unit. Going from millimetres to metres it is 1 / 1000, so 1500 becomes 1.5.
    const double ratio = PlaneUnits[static_cast<std::size_t>(unit)].factor / UnitFactor();
    Unit = unit;
    rescale(ratio);
    MarkModified();
    return true;
}

// Reads what the user typed: blanks are dropped and a comma counts as the decimal point, so "1
// 234,5" gives 1234.5. An empty cell is valid and means an absent value. On false the caller's
// value is untouched.
bool PlaneFrameBase::ParseCell(const std::string& text, double& value) {
    std::string t;
    for (char c : text)
        if (c != ' ') t += c == ',' ? '.' : c;
    if (t.empty()) {
        value = PlaneNoValue;
        return true;
    }
    // The length is checked after the blanks are removed, so grouping blanks do not count towards
    // the 14 characters.
    if (t.size() > 14) return false;
    const char* b = t.data();
    // from_chars does not accept a leading plus, so it is stepped over here.
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, t.data() + t.size(), v);
    // The whole text must be used up, so "12a" is refused. PlanePresent also turns away "inf" and
    // "nan", which from_chars reads as numbers, and values as large as the absent marker.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !PlanePresent(v)) return false;
    value = v;
    return true;
}

// Replaces the measured rows with the shots of a log and returns how many usable ones were read,
// or -1 when the file cannot be opened. A log without usable lines still clears the old rows and
// returns 0.
int PlaneFrameBase::ImportTransferLog(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    // Lines past the rows' worth are never used; a log is read whole only
    // up to what 1000 full lines of its layout take.
    constexpr std::size_t MaxLogBytes = 64u << 20;
    std::string bytes;
    bytes.resize(MaxLogBytes);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read early, so the buffer is cut to the bytes that
    // really arrived; otherwise zero bytes would follow the last line.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const std::vector<ReceivedShot> shots = ReadTransferLog(bytes, UnitFactor(), PlaneRowCount);
    fillFromLog(shots);
    MarkModified();
    return static_cast<int>(shots.size());
}

// Runs the terminal dialog and imports the log it leaves in the program's folder. Each way of
// stopping early returns -1 before any row is touched.
int PlaneFrameBase::TransferCommand() {
    // The import overwrites the rows, so unsaved work is asked about first; answer 3 abandons the
    // transfer.
    if (Modified && AskUnsaved() == 3) return -1;
    if (!RunTerminalDialog) {
        kavro::ui::showInformation("Transmisja z rejestratora nie jest dostępna w tej wersji programu.");
        return -1;
    }
    if (!RunTerminalDialog()) return -1;
    const std::string log = ProgramBinFile("transm.log");
    std::error_code ec;
    // The overload with an error code reports a missing or unreachable file as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(log, ec)) return -1;
    return ImportTransferLog(log);
}

// ReportTag is up only while computing and is down again before the report is made, unlike in
// PlanePrintCommand, where it stays up through the printing.
void PlaneFrameBase::PlaneReportCommand() {
    ReportTag = true;
    ComputeCommand();
    ReportTag = false;
    if (lastOk_) MakeReport();
}

// Computes once, then prints from those results.
void PlaneFrameBase::PlanePrintCommand() {
    ReportTag = true;
    ComputeCommand();
    // While reusingResults_ is set, ComputeAll returns before it clears lastOk_ or stores
    // anything. Without it the printout would write the points to the table a second time. Both
    // flags are also dropped on an exception, or later computations would be skipped.
    if (lastOk_) {
        // The frame's printout computes again: the results stand as they are.
        reusingResults_ = true;
        try {
            PrintCommand();
        } catch (...) {
            reusingResults_ = false;
            ReportTag = false;
            throw;
        }
        reusingResults_ = false;
    }
    ReportTag = false;
}

// Wraps FitPlaneTransform and tells the user why a fit failed. The collinear text comes from the
// caller because the two windows word it differently. Use t only after true.
bool PlaneFrameBase::fit(const std::array<Vec3, 3>& P, const std::array<Vec3, 3>& Q, const char* collinearText,
                         PlaneTransform& t) {
    switch (FitPlaneTransform(P, Q, t)) {
    case PlaneFit::Ok:
        return true;
    case PlaneFit::Collinear:
        kavro::ui::showInformation(collinearText);
        return false;
    case PlaneFit::OnCentroid:
        kavro::ui::showInformation("Punkt płaszczyzny leży w środku ciężkości trzech punktów, "
                                   "więc nie wyznacza kierunku. Proszę wybrać inny punkt.");
        return false;
    }
    // Reached only for a value outside the enum; it counts as a failed fit.
    return false;
}

// Writes one plane point to the point table in metres. The table may keep it under another number,
// which goes to `stored` when that is not null; on false `stored` is left as it was.
bool PlaneFrameBase::storeCarried(const std::string& number, double W, double H, double G, std::string* stored) {
    PointRecord p;
    p.number = cutNumber(number);
    const double f = UnitFactor();
    // The plane's axes are not in table order: depth G goes to X and W to Y. The fetch methods
    // read them back the same way, so both sides must change together.
    p.X = toMetres(G, f);
    p.Y = toMetres(W, f);
    p.H = toMetres(H, f);
    std::string n;
    if (!StorePointRow(p, n)) return false;
    if (stored) *stored = n;
    return true;
}

std::string PlaneFrameBase::value(double v) const { return kavro::ini::formatFloat(v); }

// The title carries the task's file name without its folder, or nothing after the dash when the
// task has no file yet.
void PlaneFrameBase::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLine("^j\"0\"b\"1\"h\"" + kavro::text::leftChars(Env.Options.ReportTitleHeight, 15) +
                        "\"t\"1\"^Statek - " + (TaskFileName.empty() ? std::string() : fileNameOf(TaskFileName)),
                    10, file, output);
    WriteReportLine("^b\"0\"h\"" + kavro::text::leftChars(Env.Options.ReportFontHeight, 11) + "\"^", 5, file, output);
}

// Draws the table from ReportHeads and ReportRow. ReportRow must fill one cell for each head,
// because cells are picked by head index, including the heads of hidden columns.
void PlaneFrameBase::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const std::vector<std::string> heads = ReportHeads();
    std::vector<int> widths;
    std::vector<std::size_t> shown;
    // Heads come in groups: number, then W, H, G with their columns.
    for (std::size_t i = 0; i < heads.size(); ++i) {
        // Column settings are shared by heads three apart: indexes 1 and 4 both map to group 1, 3
        // and 6 to group 3. Switching W off therefore hides "W wz." together with W or dW.
        const std::size_t group = i == 0 ? 0 : 1 + (i - 1) % 3;
        if (!ReportColumns[group].on) continue;
        shown.push_back(i);
        widths.push_back(ReportColumns[group].width);
    }
    const char sep = output.CellSeparator;
    const std::string s(1, sep);
    // The cell separator tells whether the output is plain text; the outer corners are then
    // replaced by simpler pieces before the conversion to ASCII.
    const bool ascii = sep == '|';
    WriteReportLine(BoxCharsToAscii(border(ascii ? "┬" : "┌", "┬", ascii ? "-" : "┐", widths), sep), 1, file,
                    output);
    std::string head = "^j\"1\"b\"1\"^" + s;
    for (std::size_t k = 0; k < shown.size(); ++k) head += centred(heads[shown[k]], widths[k]) + s;
    WriteReportLine(head, 1, file, output);
    WriteReportLine("^j\"2\"b\"0\"^", 5, file, output);
    WriteReportLine(BoxCharsToAscii(border(ascii ? "┼" : "├", "┼", ascii ? "-" : "┤", widths), sep), 1, file,
                    output);
    std::vector<std::string> cells;
    for (int r = 0; r < PlaneRowCount; ++r) {
        cells.clear();
        // Rows without complete results return false and leave no line, so empty rows do not
        // stretch the report.
        if (!ReportRow(r, cells)) continue;
        std::string line = s;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::size_t i = shown[k];
            const std::string& c = cells[i];
            // The number column is padded as text. The others are read back from their text and
            // formatted to the column width, with absent values as blanks.
            line += (i == 0 ? PadLeft(c, widths[k])
                            : FormatPlaneReportNumber(number(c), widths[k], Decimals(), true)) +
                    s;
        }
        WriteReportLine(line, 5, file, output);
    }
    WriteReportLine(BoxCharsToAscii(border(ascii ? "┴" : "└", "┴", ascii ? "-" : "┘", widths), sep), 2, file,
                    output);
}

// Scales the points to a width by height picture. The returned sketch is not marked drawn when
// widenSketch refuses, as it does for incomplete plane points.
PlaneSketch PlaneFrameBase::DrawSketch(int width, int height) const {
    PlaneSketch sk;
    // Starting from 0 keeps the plane's origin inside the picture even when all the points lie to
    // one side of it.
    double minW = 0, maxW = 0, minH = 0, maxH = 0;
    if (!widenSketch(minW, maxW, minH, maxH)) return sk;
    const std::vector<SketchPoint> points = sketchPoints();
    for (const SketchPoint& p : points) {
        minW = std::min(minW, p.W);
        maxW = std::max(maxW, p.W);
        minH = std::min(minH, p.H);
        maxH = std::max(maxH, p.H);
    }
    // Widens each axis by a tenth of its span on both sides, so 0 to 50 becomes -5 to 55. The span
    // counts as at least 1, which keeps px and py from dividing by zero when all values are equal.
    for (double* lo : {&minW, &minH}) {
        double* hi = lo == &minW ? &maxW : &maxH;
        double span = *hi - *lo;
        if (span < 1) span = 1;
        *hi += span / 10;
        *lo -= span / 10;
    }
    sk.drawn = true;
    sk.width = width;
    sk.height = height;
    sk.minW = minW, sk.maxW = maxW, sk.minH = minH, sk.maxH = maxH;
    // Each axis has its own scale, so the picture is stretched to fill both sides. With -5 to 55
    // over 600 pixels, W = 0 lands at 50.
    auto px = [&](double w) { return static_cast<int>(std::lround((w - minW) * width / (maxW - minW))); };
    // Measured down from the maximum because pixel rows grow downwards while H grows upwards.
    auto py = [&](double h) { return static_cast<int>(std::lround((maxH - h) * height / (maxH - minH))); };
    sk.originX = px(0);
    sk.originY = py(0);
    const int d = Decimals();
    // With a reference the label shows it followed by the signed difference: 12 against 10 gives
    // "10 +2", 7 against 10 gives "10 -3". The minus comes from the number itself, the plus has to
    // be added.
    auto label = [d](double v, double ref) {
        if (!PlanePresent(ref)) return FloatToText(d, v);
        const std::string diff = FloatToText(d, v - ref);
        return FloatToText(d, ref) + (diff.rfind('-', 0) == 0 ? " " : " +") + diff;
    };
    for (const SketchPoint& p : points) {
        PlaneSketchItem it{px(p.W), py(p.H), {}};
        // LabelBits is a mask: 1 the number, 2 W, 4 H, 8 G, so 5 shows the number and H. G is
        // tested for presence because sketch points are chosen by W and H alone.
        if (LabelBits & 1) it.labels.push_back(p.number);
        if (LabelBits & 2) it.labels.push_back(label(p.W, p.refW));
        if (LabelBits & 4) it.labels.push_back(label(p.H, p.refH));
        if ((LabelBits & 8) && PlanePresent(p.G)) it.labels.push_back(label(p.G, p.refG));
        sk.items.push_back(std::move(it));
    }
    return sk;
}

// --- the three-point window ---

StatkiController::StatkiController() = default;

// Computed distances are scaled along with the input, so they stay valid after a change of unit
// without a new computation.
void StatkiController::rescale(double ratio) {
    for (PlanePointRow& p : Plane) {
        scale(p.W, ratio);
        scale(p.H, ratio);
        scale(p.G, ratio);
    }
    for (DataPointRow& d : Rows)
        for (double* v : {&d.X, &d.Y, &d.Z, &d.W, &d.H, &d.G}) scale(*v, ratio);
}

// Looks the point up by the number already in the row. When it is not found the row keeps its
// values and the task is not marked as modified.
bool StatkiController::FetchPlaneRow(int row) {
    PlanePointRow& p = Plane.at(static_cast<std::size_t>(row));
    PointRecord r;
    r.number = p.Numer;
    if (!FetchPoint(r)) return false;
    const double f = UnitFactor();
    p.W = toGrid(r.Y, f);
    p.H = toGrid(r.H, f);
    p.G = toGrid(r.X, f);
    MarkModified();
    return true;
}

bool StatkiController::FetchDataRow(int row) {
    DataPointRow& d = Rows.at(static_cast<std::size_t>(row));
    PointRecord r;
    r.number = d.Numer;
    if (!FetchPoint(r)) return false;
    const double f = UnitFactor();
    d.X = toGrid(r.X, f);
    d.Y = toGrid(r.Y, f);
    d.Z = toGrid(r.H, f);
    MarkModified();
    return true;
}

namespace {

// The next free row from `from` among the shown rows: -1 when none.
template <class Row, class Free>
int nextFree(const std::vector<Row>& rows, int from, Free isFree) {
    // Stops short of the last stored row, which the grid does not show, so pasted points cannot
    // land out of sight.
    for (int r = from; r < PlaneShownRows; ++r)
        if (isFree(rows[static_cast<std::size_t>(r)])) return r;
    return -1;
}

// Puts clipboard points into free rows in order, filling gaps: with rows 0 and 2 taken, three
// points go to 1, 3 and 4. A null or empty clipboard gives 0. Points left over once the rows run
// out are dropped, so the result can be below the clipboard's count.
template <class Row, class Put, class Free>
int pasteInto(TPolStr* clip, std::vector<Row>& rows, Put put, Free isFree) {
    if (!clip || clip->Count() == 0) return 0;
    kavro::ui::ProgressScope gauge(static_cast<int>(clip->Count()) - 1);
    int from = 0, pasted = 0;
    for (std::size_t i = 0; i < clip->Count(); ++i) {
        const int r = nextFree(rows, from, isFree);
        if (r < 0) break;
        put(rows[static_cast<std::size_t>(r)], clip->Point(i));
        // The search goes on behind the row just filled, so a pasted point without number or
        // coordinates is not overwritten by the next one.
        from = r + 1;
        ++pasted;
        gauge.set(static_cast<int>(i));
    }
    return pasted;
}

}  // namespace

int StatkiController::Paste() {
    const double f = UnitFactor();
    const int n = pasteInto(
        Env.Clipboard, Rows,
        [f](DataPointRow& d, const ClipboardPoint& c) {
            // The free-row test looks at number and X, Y, Z only, so results left in the row are
            // wiped here.
            d = DataPointRow{};
            d.Numer = cutNumber(c.Numer);
            d.X = toGrid(c.X, f);
            d.Y = toGrid(c.Y, f);
            d.Z = toGrid(c.H, f);
        },
        [](const DataPointRow& d) {
            return d.Numer.empty() && !PlanePresent(d.X) && !PlanePresent(d.Y) && !PlanePresent(d.Z);
        });
    if (n > 0) MarkModified();
    return n;
}

// The shots are already in grid units and are copied unscaled. The plane points survive, but their
// links to data rows are reset by ClearData.
void StatkiController::fillFromLog(const std::vector<ReceivedShot>& shots) {
    ClearData(false);
    for (std::size_t i = 0; i < shots.size() && i < Rows.size(); ++i) {
        DataPointRow& d = Rows[i];
        d.Numer = shots[i].Numer;
        d.X = shots[i].X;
        d.Y = shots[i].Y;
        d.Z = shots[i].Z;
    }
    ShowDistances = false;
}

void StatkiController::ClearData(bool allPages) {
    for (DataPointRow& d : Rows) d = DataPointRow{};
    if (allPages)
        for (PlanePointRow& p : Plane) p = PlanePointRow{};
    // DataRow refers to rows that have just been emptied, so the link goes even when the plane
    // points themselves are kept.
    for (PlanePointRow& p : Plane) p.DataRow = -1;
    lastOk_ = false;
}

void StatkiController::ReadTaskFile(const std::string& path) {
    StatkiTask t = ReadStatkiTask(path);
    Unit = t.unit;
    Plane = t.plane;
    Rows = std::move(t.rows);
    // Results read from a file do not count as a successful computation.
    lastOk_ = false;
}

void StatkiController::WriteTaskFile(const std::string& path) {
    StatkiTask t;
    t.unit = Unit;
    t.plane = Plane;
    t.rows = Rows;
    WriteStatkiTask(path, t);
}

// Matches the three plane points to data rows by number, fits and carries the rows. After an early
// return the old W, H, G stay in the rows, and only lastOk_ tells that they are not current.
void StatkiController::ComputeAll() {
    if (reusingResults_) return;
    lastOk_ = false;
    std::array<Vec3, 3> P, Q;
    bool complete = true;
    std::array<int, 3> found{-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        const PlanePointRow& p = Plane[static_cast<std::size_t>(k)];
        // The first row with the number wins when it occurs twice. An empty number matches the
        // first row without one.
        for (int r = 0; r < PlaneShownRows && found[static_cast<std::size_t>(k)] < 0; ++r)
            if (Rows[static_cast<std::size_t>(r)].Numer == p.Numer) found[static_cast<std::size_t>(k)] = r;
        if (found[static_cast<std::size_t>(k)] < 0) {
            kavro::ui::showInformation("Brak odpowiedników punktów w punktach danych !");
            return;
        }
        const DataPointRow& d = Rows[static_cast<std::size_t>(found[static_cast<std::size_t>(k)])];
        // Missing values are only noted here, so that a number without a data row, found later in
        // the loop, is reported first.
        if (!PlanePresent(p.W) || !PlanePresent(p.H) || !PlanePresent(d.X) || !PlanePresent(d.Y) ||
            !PlanePresent(d.Z))
            complete = false;
        P[static_cast<std::size_t>(k)] = {d.X, d.Y, d.Z};
        // A plane point without G is taken to lie on the plane itself, at G = 0.
        Q[static_cast<std::size_t>(k)] = {p.W, p.H, PlanePresent(p.G) ? p.G : 0.0};
    }
    // The links are written once all three rows are known, so a failed search does not leave a mix
    // of old and new ones.
    for (int k = 0; k < 3; ++k) Plane[static_cast<std::size_t>(k)].DataRow = found[static_cast<std::size_t>(k)];
    if (!complete) {
        kavro::ui::showInformation("Nie wypełniono W i H dla wszystkich punktów płaszczyzny !");
        return;
    }
    PlaneTransform t;
    if (!fit(P, Q, "Wybrane punkty leżą na jednej prostej proszę wprowadzić inny punkt.", t)) return;
    // Storing starts only after the fit has succeeded, and EndStore runs on both ways out, so the
    // pair stays balanced when a row throws.
    BeginStore();
    try {
        for (DataPointRow& d : Rows) {
            if (!PlanePresent(d.X) || !PlanePresent(d.Y) || !PlanePresent(d.Z)) {
                // An incomplete row loses its earlier results, or they would appear in the report
                // and the sketch as if new.
                d.W = d.H = d.G = PlaneNoValue;
                continue;
            }
            const Vec3 q = t.Carry({d.X, d.Y, d.Z});
            d.W = q.x;
            d.H = q.y;
            d.G = q.z;
            std::string stored;
            // The row takes over the number the table actually used, so that grid and table agree.
            if (storeCarried(d.Numer, d.W, d.H, d.G, &stored)) d.Numer = cutNumber(stored);
        }
    } catch (...) {
        EndStore();
        throw;
    }
    EndStore();
    ShowDistances = true;
    lastOk_ = true;
}

std::vector<PlaneFrameBase::SketchPoint> StatkiController::sketchPoints() const {
    std::vector<SketchPoint> out;
    for (const DataPointRow& d : Rows)
        if (PlanePresent(d.W) && PlanePresent(d.H)) out.push_back({d.Numer, d.W, d.H, d.G});
    return out;
}

// Stretches the range to hold the three plane points as well as the carried ones. One point
// without W or H means no sketch.
bool StatkiController::widenSketch(double& minW, double& maxW, double& minH, double& maxH) const {
    for (const PlanePointRow& p : Plane) {
        if (!PlanePresent(p.W) || !PlanePresent(p.H)) return false;
        minW = std::min(minW, p.W);
        maxW = std::max(maxW, p.W);
        minH = std::min(minH, p.H);
        maxH = std::max(maxH, p.H);
    }
    return true;
}

std::vector<std::string> StatkiController::ReportHeads() const { return {"Numer", "W", "H", "G"}; }

bool StatkiController::ReportRow(int row, std::vector<std::string>& cells) const {
    const DataPointRow& d = Rows.at(static_cast<std::size_t>(row));
    if (!PlanePresent(d.W) || !PlanePresent(d.H) || !PlanePresent(d.G)) return false;
    cells = {d.Numer, value(d.W), value(d.H), value(d.G)};
    return true;
}

// --- the spatial-transformation window ---

Statki2Controller::Statki2Controller() = default;

// The differences scale by the same ratio as the values they come from, so they need no
// recomputation.
void Statki2Controller::rescale(double ratio) {
    for (SpatialPointRow& d : Rows)
        for (double* v : {&d.X, &d.Y, &d.Z, &d.Wwz, &d.Hwz, &d.Gwz, &d.W, &d.H, &d.G, &d.dW, &d.dH, &d.dG})
            scale(*v, ratio);
}

// View 1 shows the carried values and view 2 the differences. View 0 leaves ResultMode alone, and
// the next computation then picks 1 or 2 from it. Other numbers are ignored.
void Statki2Controller::SetResultView(int view) {
    if (view < 0 || view > 2) return;
    ResultView = view;
    if (view == 1) ResultMode = true;
    if (view == 2) ResultMode = false;
}

bool Statki2Controller::FetchRow(int row) {
    SpatialPointRow& d = Rows.at(static_cast<std::size_t>(row));
    PointRecord r;
    r.number = d.Numer;
    if (!FetchPoint(r)) return false;
    const double f = UnitFactor();
    d.Wwz = toGrid(r.Y, f);
    d.Hwz = toGrid(r.H, f);
    d.Gwz = toGrid(r.X, f);
    MarkModified();
    return true;
}

int Statki2Controller::Paste() {
    const double f = UnitFactor();
    const int n = pasteInto(
        Env.Clipboard, Rows,
        [f](SpatialPointRow& d, const ClipboardPoint& c) {
            // The mark and the reference values Wwz, Hwz, Gwz are left in place, so a row holding
            // only those counts as free and keeps them.
            d.Numer = cutNumber(c.Numer);
            d.X = toGrid(c.X, f);
            d.Y = toGrid(c.Y, f);
            d.Z = toGrid(c.H, f);
            d.W = d.H = d.G = d.dW = d.dH = d.dG = PlaneNoValue;
        },
        [](const SpatialPointRow& d) {
            return d.Numer.empty() && !PlanePresent(d.X) && !PlanePresent(d.Y) && !PlanePresent(d.Z);
        });
    if (n > 0) MarkModified();
    return n;
}

void Statki2Controller::DeleteLine(int row) {
    if (row < 0 || row >= PlaneRowCount) return;
    Rows.erase(Rows.begin() + row);
    // An empty row is added at the end to keep the row count constant; loops elsewhere index up to
    // PlaneRowCount without checking the size.
    Rows.emplace_back();
    MarkModified();
}

void Statki2Controller::fillFromLog(const std::vector<ReceivedShot>& shots) {
    // Clears marks and reference values too; the references are then looked up again in the point
    // table by each shot's number, and stay absent for a number it does not hold.
    ClearData(true);
    const double f = UnitFactor();
    for (std::size_t i = 0; i < shots.size() && i < Rows.size(); ++i) {
        SpatialPointRow& d = Rows[i];
        d.Numer = shots[i].Numer;
        d.X = shots[i].X;
        d.Y = shots[i].Y;
        d.Z = shots[i].Z;
        PointRecord r;
        r.number = d.Numer;
        if (!d.Numer.empty() && FetchPoint(r)) {
            d.Gwz = toGrid(r.X, f);
            d.Wwz = toGrid(r.Y, f);
            d.Hwz = toGrid(r.H, f);
        }
    }
    SetResultView(0);
}

// With allPages false the mark and the reference values stay at their row, while the number,
// measured values and results go.
void Statki2Controller::ClearData(bool allPages) {
    for (SpatialPointRow& d : Rows) {
        const SpatialPointRow keep = d;
        d = SpatialPointRow{};
        if (!allPages) {
            d.Wyb = keep.Wyb;
            d.Wwz = keep.Wwz;
            d.Hwz = keep.Hwz;
            d.Gwz = keep.Gwz;
        }
    }
    lastOk_ = false;
}

void Statki2Controller::ReadTaskFile(const std::string& path) {
    Statki2Task t = ReadStatki2Task(path);
    Unit = t.unit;
    Rows = std::move(t.rows);
    lastOk_ = false;
}

void Statki2Controller::WriteTaskFile(const std::string& path) {
    Statki2Task t;
    t.unit = Unit;
    t.rows = Rows;
    WriteStatki2Task(path, t);
}

// Fits on the first three marked rows that have W, H and X, Y, Z, carries all rows and compares
// them with their references. Marked rows with gaps are passed over, and marked rows after the
// third have no part in the fit.
void Statki2Controller::ComputeAll() {
    if (reusingResults_) return;
    lastOk_ = false;
    std::array<Vec3, 3> P, Q;
    int n = 0;
    for (int r = 0; r < PlaneShownRows && n < 3; ++r) {
        const SpatialPointRow& d = Rows[static_cast<std::size_t>(r)];
        if (!d.Wyb || !PlanePresent(d.Wwz) || !PlanePresent(d.Hwz) || !PlanePresent(d.X) || !PlanePresent(d.Y) ||
            !PlanePresent(d.Z))
            continue;
        P[static_cast<std::size_t>(n)] = {d.X, d.Y, d.Z};
        Q[static_cast<std::size_t>(n)] = {d.Wwz, d.Hwz, PlanePresent(d.Gwz) ? d.Gwz : 0.0};
        ++n;
    }
    if (n < 3) {
        kavro::ui::showInformation("Nie zaznaczono lub nie podano W i H trzech punktów !");
        return;
    }
    PlaneTransform t;
    if (!fit(P, Q, "Wybrane punkty leżą na jednej prostej proszę wybrać inny punkt.", t)) return;
    // Computed minus reference: 12 against 10 gives 2. Without a reference the difference is
    // absent too.
    auto diff = [](double v, double ref) { return PlanePresent(ref) ? v - ref : PlaneNoValue; };
    BeginStore();
    try {
        for (SpatialPointRow& d : Rows) {
            if (!PlanePresent(d.X) || !PlanePresent(d.Y) || !PlanePresent(d.Z)) {
                d.W = d.H = d.G = d.dW = d.dH = d.dG = PlaneNoValue;
                continue;
            }
            const Vec3 q = t.Carry({d.X, d.Y, d.Z});
            d.W = q.x;
            d.H = q.y;
            d.G = q.z;
            d.dW = diff(d.W, d.Wwz);
            d.dH = diff(d.H, d.Hwz);
            d.dG = diff(d.G, d.Gwz);
            auto ref = [](double v) { return v < 1e16 && v > -1e16; };
            // One present reference value is enough to store the reference point; the others go
            // out as absent. The limit here is 1e16, tighter than the one in PlanePresent.
            if (ref(d.Gwz) || ref(d.Wwz) || ref(d.Hwz)) {
                std::string stored;
                if (storeCarried(d.Numer, ref(d.Wwz) ? d.Wwz : PlaneNoValue, ref(d.Hwz) ? d.Hwz : PlaneNoValue,
                                 ref(d.Gwz) ? d.Gwz : PlaneNoValue, &stored))
                    d.Numer = cutNumber(stored);
            }
            // The carried point gets its own table entry under the suffixed number. This comes
            // after the reference is stored, so the suffix is added to the number the table gave
            // back.
            storeCarried(d.Numer + Suffix, d.W, d.H, d.G, nullptr);
        }
    } catch (...) {
        EndStore();
        throw;
    }
    EndStore();
    // A view chosen by the user is kept; only the undecided view 0 is settled here.
    if (ResultView == 0) SetResultView(ResultMode ? 1 : 2);
    lastOk_ = true;
}

std::vector<PlaneFrameBase::SketchPoint> Statki2Controller::sketchPoints() const {
    std::vector<SketchPoint> out;
    for (const SpatialPointRow& d : Rows) {
        if (!PlanePresent(d.W) || !PlanePresent(d.H)) continue;
        SketchPoint p{d.Numer, d.W, d.H, d.G};
        // In difference mode the references go along, so the labels show reference and difference
        // instead of the bare value.
        if (!ResultMode) p.refW = d.Wwz, p.refH = d.Hwz, p.refG = d.Gwz;
        out.push_back(p);
    }
    return out;
}

// The heads must keep the order number, three references, three results, because the report body
// assigns columns by position.
std::vector<std::string> Statki2Controller::ReportHeads() const {
    if (ResultMode) return {"Numer", "W wz.", "H wz.", "G wz.", "W", "H", "G"};
    return {"Numer", "W wz.", "H wz.", "G wz.", "dW", "dH", "dG"};
}

bool Statki2Controller::ReportRow(int row, std::vector<std::string>& cells) const {
    const SpatialPointRow& d = Rows.at(static_cast<std::size_t>(row));
    if (!PlanePresent(d.W) || !PlanePresent(d.H) || !PlanePresent(d.G)) return false;
    // In difference mode a value without a reference is shown as it is, since there is no
    // difference to print.
    auto result = [&](double v, double dv) { return value(!ResultMode && PlanePresent(dv) ? dv : v); };
    cells = {d.Numer,        value(d.Wwz), value(d.Hwz), value(d.Gwz), result(d.W, d.dW),
             result(d.H, d.dH), result(d.G, d.dG)};
    return true;
}

}  // namespace kavro::special
