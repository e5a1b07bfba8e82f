/*
 * Drives the coordinate transformation window around one Task, which holds adjustment point pairs,
 * points to transform and the chosen mode. ComputeAll branches on the mode: either a Helmert or
 * affine fit through computeFit, or a conversion between known systems that CheckSystems must
 * approve first. Results go into the secondary side of the transformed rows, and StoreResults then
 * passes them on to the point store. Both tables keep a fixed length, so loops index them up to
 * their maximum, and code that replaces or edits rows has to restore that length. The rest imports
 * and pastes points, numbers them, and carries the task to files, reports and the sketch.
 */
#include "compute/transform/transformcontroller.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/Ttransf_uklad_l.h"
#include "core/pointstore/TPolStr.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ini/bigini.h"
#include "platform/ini/initext.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::transform {

namespace {

kavro::calc::CalcWindowKind transformKind() {
    kavro::calc::CalcWindowKind k;
    k.Caption = "Transformacja współrzędnych";
    k.CaptionPrefix = "Transformacje";
    k.ModuleKind = 12;
    k.OpenFilter = "Transformacja współrzędnych|*.trf";
    k.SaveFilter = "Transformacja współrzędnych|*.trf|Wszystkie pliki|*.*";
    k.DefaultExt = "trf";
    return k;
}

// Brings both tables to full length. Counting, pasting and storing index up to the maximum without
// asking for the size, so this must follow whatever replaces the vectors with shorter ones.
void resizeRows(TransformTask& t) {
    t.adjustment.resize(MaxAdjustmentRows);
    t.transformed.resize(MaxTransformedRows);
}

// Takes incomplete rows as well, so that index i here is still row i of the table.
std::vector<AdjustmentPoint> adjustmentPoints(const std::vector<TransformRow>& rows) {
    std::vector<AdjustmentPoint> out;
    out.reserve(rows.size());
    for (const TransformRow& r : rows) out.push_back({r.p.X, r.p.Y, r.w.X, r.w.Y});
    return out;
}

const char* const TrfSection = "Trf";

// Applies the length limit of a point number after a suffix or counter has been written.
std::string cutNumber(const std::string& s) { return kavro::text::leftChars(s, PointRecord::NumberLength); }

}  // namespace

// Tells x from y by size alone. The two intervals must not overlap, or a word could count as both.
// In zone 5 x lies above 500000 up to 1500000 and y above 100000 up to 400000; the other zones
// share the second set. zone counts from 1.
TextFileRanges TextFileRangesFor1965Zone(int zone) {
    if (zone == 5) return {500000, 1500000, 100000, 400000};
    return {5000000, 1e19, 3000000, 5000000};
}

// Splits the line at spaces and looks for one number in the x range and one in the y range; if
// several fit, the last one counts. In "7 5500000 4600000 oak" the 7 fits neither range and oak is
// no number. Without both values, or when convert refuses them, the line comes back unchanged.
std::string ConvertTextLine(const std::string& line, const TextFileRanges& r, int decimals,
                            const std::function<bool(double, double, double&, double&)>& convert) {
    std::string xWord, yWord;
    double x = 0, y = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        if (start == i) break;
        const std::string word = line.substr(start, i - start);
        double v = 0;
        if (!kavro::ini::parseFloat(word, v) || !present(v)) continue;
        // The lower bound is excluded and the upper one included, so outside zone 5 exactly
        // 5000000 is a y and not an x.
        if (v > r.xMin && v <= r.xMax) {
            xWord = word;
            x = v;
        } else if (v > r.yMin && v <= r.yMax) {
            yWord = word;
            y = v;
        }
    }
    if (xWord.empty() || yWord.empty()) return line;
    double X = 0, Y = 0;
    if (!convert(x, y, X, Y)) return line;
    std::string out = line;
    out.replace(out.find(xWord), xWord.size(), FloatToText(decimals, X));
    const std::size_t at = out.find(yWord);
    if (at != std::string::npos) out.replace(at, yWord.size(), FloatToText(decimals, Y));
    return out;
}

// The tables have to be full length before any other method runs, because the counting loops index
// them directly.
TransformController::TransformController() : CalcFrame(transformKind()) {
    resizeRows(Task);
    Residuals.assign(MaxAdjustmentRows, Residual{});
}

// Length of the unbroken run of rows from the top with both primary X and Y. A gap ends it: with
// rows 0 to 4 filled, 5 empty and 6 filled the result is 5.
int TransformController::TransformedCount() const {
    int n = 0;
    while (n < MaxTransformedRows && present(Task.transformed[static_cast<std::size_t>(n)].p.X) &&
           present(Task.transformed[static_cast<std::size_t>(n)].p.Y))
        ++n;
    return n;
}

// Hands over the whole table, rows behind a gap included, unlike TransformedCount, which stops at
// the first one.
int TransformController::CompleteAdjustmentCount() const {
    return static_cast<int>(CountComplete(adjustmentPoints(Task.adjustment)));
}

// Restores mode and systems. A missing key gives -1, meaning not chosen, which CheckSystems
// reports later. If the file raises IniError, the values not read yet stay as they were and the
// columns are still loaded.
void TransformController::LoadSettings() {
    try {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        const int mode = ini.ReadInteger(TrfSection, "transformacja", 0);
        // A number other than 1 or 2 falls back to Helmert.
        Task.mode = mode == 1 ? TransformMode::Affine : mode == 2 ? TransformMode::BetweenSystems : TransformMode::Helmert;
        for (SystemChoice* c : {&Task.primary, &Task.secondary}) {
            // The address tells which side is being read, and so the key prefix: p42 and p_g for
            // the primary, w42 and w_g for the secondary.
            const std::string s = c == &Task.primary ? "p" : "w";
            c->main = ini.ReadInteger(TrfSection, s, -1);
            c->m42 = ini.ReadInteger(TrfSection, s + "42", -1);
            // The 1965 zone comes from the program options, not from this section. The option
            // counts from 1 and z65 from 0, so zone 5 becomes 4.
            c->z65 = Env.Options.Zone1965 - 1;
            c->m20 = ini.ReadInteger(TrfSection, s + "20", -1);
            c->geo = ini.ReadInteger(TrfSection, s + "_g", -1);
            c->local = ini.ReadInteger(TrfSection, s + "_l", -1);
        }
        ini.Modified = false;
    } catch (const kavro::IniError&) {
    }
    LoadReportColumns();
}

// Column 0 is stored as co_do_r1 and column 7 as co_do_r8. Missing keys count as on, so a file
// without them prints the full table.
void TransformController::LoadReportColumns() {
    try {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        for (int e = 0; e < 8; ++e)
            Columns.on[static_cast<std::size_t>(e)] = ini.ReadBool(TrfSection, "co_do_r" + std::to_string(e + 1), true);
        ini.Modified = false;
    } catch (const kavro::IniError&) {
    }
}

void TransformController::SaveSettings() const {
    try {
        TBigIniFile ini(ProgramBinFile("init.INI"));
        // The number written must match what LoadSettings maps back, 1 for affine and 2 for
        // between systems.
        ini.WriteInteger(TrfSection, "transformacja", static_cast<int>(Task.mode));
        for (const SystemChoice* c : {&Task.primary, &Task.secondary}) {
            const std::string s = c == &Task.primary ? "p" : "w";
            ini.WriteInteger(TrfSection, s, c->main);
            ini.WriteInteger(TrfSection, s + "42", c->m42);
            ini.WriteInteger(TrfSection, s + "65", c->z65);
            ini.WriteInteger(TrfSection, s + "20", c->m20);
            ini.WriteInteger(TrfSection, s + "_g", c->geo);
            ini.WriteInteger(TrfSection, s + "_l", c->local);
        }
        // The values above reach the file here; an IniError on the way is dropped, so failed
        // saving does not disturb the user.
        ini.UpdateFile();
        ini.Modified = false;
    } catch (const kavro::IniError&) {
    }
}

// Gate before a conversion between systems. Both sides need a main system and, except for 1992
// (main 2), a further choice; the two sides must also differ. It shows the first problem found,
// primary side first, and returns false.
bool TransformController::CheckSystems() {
    struct Side {
        const SystemChoice& c;
        const char* none;
        const char* m42;
        const char* z65;
        const char* m20;
        const char* geo;
        const char* local;
    };
    const Side sides[] = {
        {Task.primary, "Nie wybrano układu pierwotnego", "Nie wybrano południka osiowego pierwotnego układu 1942",
         "Nie wybrano strefy pierwotnego układu 1965", "Nie wybrano południka osiowego pierwotnego układu 2000",
         "Nie wybrano typu pierwotnego układu geograficznego", "Nie wybrano pierwotnego układu lokalnego"},
        {Task.secondary, "Nie wybrano układu wtórnego", "Nie wybrano południka osiowego wtórnego układu 1942",
         "Nie wybrano strefy wtórnego układu 1965", "Nie wybrano południka osiowego wtórnego układu 2000",
         "Nie wybrano typu wtórnego układu geograficznego", "Nie wybrano wtórnego układu lokalnego"},
    };
    for (const Side& s : sides) {
        const char* fail = nullptr;
        const SystemChoice& c = s.c;
        // main runs from 0 to 5. For a local system the index must also lie inside
        // LocalSystemList, since the list may be shorter than when the choice was made.
        if (c.main < 0 || c.main > 5) fail = s.none;
        else if (c.main == 0 && c.m42 < 0) fail = s.m42;
        else if (c.main == 1 && c.z65 < 0) fail = s.z65;
        else if (c.main == 3 && c.m20 < 0) fail = s.m20;
        else if (c.main == 4 && c.geo < 0) fail = s.geo;
        else if (c.main == 5 && (c.local < 0 || c.local >= static_cast<int>(LocalSystemList.size()))) fail = s.local;
        if (fail) {
            kavro::ui::showInformation(fail);
            return false;
        }
    }
    const SystemChoice &p = Task.primary, &w = Task.secondary;
    // Picks the one further choice that matters for the main system. Leftover values of other
    // systems are thus ignored in the comparison: two 1942 sides with the same meridian are
    // identical whatever their zones say. 1992 gives -1 on both sides.
    auto sub = [](const SystemChoice& c) {
        switch (c.main) {
        case 0: return c.m42;
        case 1: return c.z65;
        case 3: return c.m20;
        case 4: return c.geo;
        case 5: return c.local;
        default: return -1;
        }
    };
    if (p.main == w.main && sub(p) == sub(w)) {
        kavro::ui::showInformation("Wybrano identyczne układy pierwotny i wtórny");
        return false;
    }
    return true;
}

// Sets up both sides of the converter, then converts either the text file or the table. It expects
// CheckSystems to have passed. The return value is the number of rows that may be stored, 0 in
// text file mode.
int TransformController::TransformBetweenSystems() {
    Ttransf_m_ukladami conv;
    for (bool primary : {true, false}) {
        const SystemChoice& c = primary ? Task.primary : Task.secondary;
        if (c.main == 5) {
            // at() throws on an index outside the list. get() leaves the ownership of the system
            // with LocalSystemList.
            conv.AssignSystem(primary, LocalSystemList.at(static_cast<std::size_t>(c.local)).System.get());
            continue;
        }
        // 1992 has no variants and passes -1.
        const int sub = c.main == 0 ? c.m42 : c.main == 1 ? c.z65 : c.main == 3 ? c.m20 : c.main == 4 ? c.geo : -1;
        conv.SetSystem(primary, c.main, sub);
        // The global corrections are switched on for a 1965 side alone; on other sides the task's
        // flag has no effect.
        if (c.main == 1 && Task.globalCorrections) conv.SetGlobalCorrections(primary, true);
    }
    if (TextFileMode) {
        ConvertTextFileWith([&](double x, double y, double& X, double& Y) {
            TPunkt3 out;
            // A refused or incomplete result returns false, which makes ConvertTextLine keep the
            // line as it was. Lines carry no height, so 0 is passed.
            if (!conv.TransformPoint({x, y, 0}, out) || !present(out.X) || !present(out.Y)) return false;
            X = out.X;
            Y = out.Y;
            return true;
        });
        return 0;
    }
    const int n = TransformedCount();
    for (int i = 0; i < n; ++i) {
        TransformRow& r = Task.transformed[static_cast<std::size_t>(i)];
        // A new point for each row, so nothing from the row before can remain in it.
        TPunkt3 out;
        conv.TransformPoint({r.p.X, r.p.Y, r.p.H}, out);
        // Whatever counts as absent is stored as the one marker NoValue, separately for each
        // coordinate.
        r.w.X = present(out.X) ? out.X : NoValue;
        r.w.Y = present(out.Y) ? out.Y : NoValue;
        r.w.H = present(out.H) ? out.H : NoValue;
    }
    return n;
}

// Converts TextFile line by line into a new file with "_" added to its name, replacing an older
// result and leaving the source alone. A missing or unreadable source returns false without a
// message; a failed write shows one.
bool TransformController::ConvertTextFileWith(const std::function<bool(double, double, double&, double&)>& convert) {
    std::ifstream in(TextFile, std::ios::binary);
    if (TextFile.empty() || !in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The zone matters for a 1965 source only. Other sources use 1, which selects the general
    // ranges; z65 counts from 0, hence the + 1.
    const int zone = Task.primary.main == 1 ? Task.primary.z65 + 1 : 1;
    const TextFileRanges ranges = TextFileRangesFor1965Zone(zone);
    std::string out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        // The \r is taken off before conversion, or it would stick to the last word and that word
        // might not parse. It is put back afterwards, so mixed line endings survive.
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        out += ConvertTextLine(line, ranges, xyDecimals(), convert);
        if (cr) out += '\r';
        // A last line without a line break gets none in the result either. With end at the size of
        // the text, start then passes it and the loop ends.
        if (!last) out += '\n';
        start = end + 1;
    }
    std::ofstream o(TextFile + "_", std::ios::binary | std::ios::trunc);
    o << out;
    // Closing flushes the buffer, so the check below also catches a write that fails at the very
    // end, such as on a full disk.
    o.close();
    if (!o) {
        kavro::ui::showError("Nie można zapisać pliku " + TextFile + "_");
        return false;
    }
    kavro::ui::showInformation("Transformacja pliku zakończona.");
    return true;
}

// Passes the points to the store between BeginStore and EndStore. processedRows is the number of
// leading transformed rows that were computed.
void TransformController::StoreResults(int processedRows) {
    BeginStore();
    bool skipPrimary = false, skipSecondary = false;
    if (Task.mode == TransformMode::BetweenSystems && (Task.primary.blh() || Task.secondary.blh())) {
        // Asked when a side holds angles. A no leaves out that side alone: going from geographic
        // to 1992, the 1992 points are still stored.
        if (!kavro::ui::askYesNo("Zapisywać współrzędne w stopniach ?")) {
            skipPrimary = Task.primary.blh();
            skipSecondary = Task.secondary.blh();
        }
    }
    // Adjustment points play no part between systems. In the fits a pair is stored if all four
    // coordinates are there.
    if (Task.mode != TransformMode::BetweenSystems) {
        for (TransformRow& r : Task.adjustment) {
            if (!(present(r.p.X) && present(r.p.Y) && present(r.w.X) && present(r.w.Y))) continue;
            StorePointRow(r.p, r.p.number);
            StorePointRow(r.w, r.w.number);
        }
    }
    for (int i = 0; i < processedRows && i < MaxTransformedRows; ++i) {
        TransformRow& r = Task.transformed[static_cast<std::size_t>(i)];
        if (!skipPrimary) StorePointRow(r.p, r.p.number);
        if (!skipSecondary) {
            // Works on a copy so that the height filled in below goes to the store without
            // appearing in the table.
            PointRecord w = r.w;
            // The fits give X and Y but no height, so the point keeps the height of its primary
            // side.
            if (!present(w.H)) w.H = r.p.H;
            StorePointRow(w, r.w.number);
        }
    }
    EndStore();
}

// Fits the transformation to the adjustment pairs and applies it to the leading transformed rows,
// in that same order, so out[i] belongs to row i. ComputeAll checks the number of pairs first.
void TransformController::computeFit() {
    const int count = TransformedCount();
    std::vector<PlanePoint> pts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) pts[static_cast<std::size_t>(i)] = {Task.transformed[static_cast<std::size_t>(i)].p.X,
                                                                        Task.transformed[static_cast<std::size_t>(i)].p.Y};
    const std::vector<AdjustmentPoint> adj = adjustmentPoints(Task.adjustment);
    std::vector<PlanePoint> out;
    FitStatus status;
    if (Task.mode == TransformMode::Affine) {
        AffineResult a = TransformAffine(adj, pts, out);
        status = a.status;
        // Parameters and residuals are replaced after a successful fit only; ComputeAll has
        // already cleared the old residuals.
        if (status == FitStatus::Ok) {
            Affine = a.params;
            Residuals = std::move(a.residuals);
        }
    } else {
        HelmertOptions opt;
        opt.hausbrandt = Task.hausbrandt;
        opt.divideByNMinus2 = Task.divideByNMinus2;
        opt.givenU = Task.givenU;
        opt.givenV = Task.givenV;
        HelmertResult h = TransformHelmert(adj, opt, pts, out);
        status = h.status;
        if (status == FitStatus::Ok) {
            Helmert = h.params;
            // Kept in the task as well, because the task file stores the last computed Helmert
            // parameters.
            Task.lastHelmert = Helmert;
            // The affine form of the same transformation is kept beside it, so Affine does not
            // hold the result of an earlier fit.
            Affine = HelmertAsAffine(Helmert);
            Residuals = std::move(h.residuals);
        }
    }
    // A failed fit leaves its results absent and stores nothing.
    for (int i = 0; i < count; ++i) {
        // This runs for a failed fit too, so both fit functions have to return count points in out
        // whatever their status.
        TransformRow& r = Task.transformed[static_cast<std::size_t>(i)];
        r.w.X = out[static_cast<std::size_t>(i)].X;
        r.w.Y = out[static_cast<std::size_t>(i)].Y;
    }
    if (status != FitStatus::Ok) {
        kavro::ui::showError(status == FitStatus::Singular
                                 ? "Punkty dostosowania nie wyznaczają transformacji (leżą na prostej lub pokrywają się)."
                                 : "Za mało punktów dostosowania do wyznaczenia transformacji.");
        // Leaving here keeps the parameter text of the last good fit and skips StoreResults.
        return;
    }
    LastParameterText = Task.mode == TransformMode::Affine ? AffineParameterText() : HelmertParameterText();
    // The window is for an interactive run; it stays closed during a report or a silent
    // computation, where it would wait for an answer.
    if (!ReportTag && !SilentCompute) {
        kavro::ui::Message m;
        m.caption = "Parametry transformacji";
        m.text = LastParameterText;
        m.style = kavro::ui::Style::WarningDialog;
        kavro::ui::current().message(m);
    }
    StoreResults(count);
}

// Entry point of a computation. In text file mode nothing is stored, since the result is a file
// and not table rows.
void TransformController::ComputeAll() {
    if (Task.mode == TransformMode::BetweenSystems) {
        if (!CheckSystems()) return;
        const int n = TransformBetweenSystems();
        if (!TextFileMode) StoreResults(n);
        return;
    }
    // Cleared before the counts are checked, so residuals of an earlier fit do not stay beside
    // changed points when the method returns early.
    Residuals.assign(MaxAdjustmentRows, Residual{});
    const int n = CompleteAdjustmentCount();
    if (Task.mode == TransformMode::Affine) {
        // An affine transformation has six parameters and a pair gives two equations, so three
        // pairs are the least. The error goes through ErrorByCode, which may be unset.
        if (n < 3) {
            if (ErrorByCode) ErrorByCode(100);
            return;
        }
        computeFit();
        return;
    }
    // Helmert has four unknowns, so two pairs are enough. With u or v given a single pair fixes
    // the shift; otherwise nothing is computed.
    if (n >= 2 || (n == 1 && (Task.givenU != 0 || Task.givenV != 0))) computeFit();
}

// Lengths get one decimal more than the coordinates. u and v need ten because they multiply values
// in the millions: an error of 1e-10 on 5500000 is already 0.00055. dx and dy are a1 and b1 of the
// affine form.
std::string TransformController::HelmertParameterText() const {
    const int d = xyDecimals() + 1;
    const HelmertParameters& h = Helmert;
    const AffineParameters a = HelmertAsAffine(h);
    return "u = " + FloatToText(10, h.u) + "; v = " + FloatToText(10, h.v) + "\n" + "r = " + FloatToText(10, h.r) +
           "; E = " + FloatToText(10, h.E) + "\n" + "Xbp = " + FloatToText(d, h.Xbp) + "; Ybp = " + FloatToText(d, h.Ybp) +
           "\n" + "Xbw = " + FloatToText(d, h.Xbw) + "; Ybw = " + FloatToText(d, h.Ybw) + "\n" +
           "Błąd transformacji mx = \t" + FloatToText(d, h.mx) + "\n" + "Błąd transformacji my = \t" + FloatToText(d, h.my) +
           "\n" + "Błąd transformacji mt = \t" + FloatToText(d, h.mt) + "\ndx = " + FloatToText(10, a.a1) +
           "\ndy = " + FloatToText(10, a.b1);
}

// Reads Affine, so computeFit has to store a successful result before asking for this text.
std::string TransformController::AffineParameterText() const {
    const AffineParameters& a = Affine;
    return "a1 = " + FixedText(a.a1, 25, 10) + "\na2 = " + FixedText(a.a2, 25, 10) + "\na3 = " + FixedText(a.a3, 25, 10) +
           "\nb1 = " + FixedText(a.b1, 25, 10) + "\nb2 = " + FixedText(a.b2, 25, 10) + "\nb3 = " + FixedText(a.b3, 25, 10) +
           "\nBłąd liniowy transformacji = " + FloatToText(5, a.m);
}

// Silences the parameter window for the time of printing, then restores the earlier value instead
// of false, so a caller that was already silent stays so.
void TransformController::PrintResults() {
    const bool saved = SilentCompute;
    SilentCompute = true;
    PrintCommand();
    SilentCompute = saved;
}

// Exchanges whole records, numbers and codes included. The residuals belonged to the old direction
// and are cleared.
void TransformController::SwapAdjustmentSides() {
    for (TransformRow& r : Task.adjustment) std::swap(r.p, r.w);
    Residuals.assign(MaxAdjustmentRows, Residual{});
}

namespace {
// Returns true when there is nothing to work on, after telling the user, so callers leave at once.
bool noRows(int n) {
    if (n > 0) return false;
    kavro::ui::showInformation("Wprowadź punkty do transformacji w układzie pierwotnym");
    return true;
}
// Unlike TransformedCount this looks at X alone: a row with X but no Y still counts as used when
// numbering or pasting.
int primaryXCount(const TransformTask& t) {
    int n = 0;
    while (n < MaxTransformedRows && present(t.transformed[static_cast<std::size_t>(n)].p.X)) ++n;
    return n;
}
}  // namespace

// Numbers the secondary side upwards from first: "100" gives 100, 101, 102. It returns false
// without touching a row when there are no rows or first is not an integer.
bool TransformController::NumberFrom(const std::string& first) {
    const int n = primaryXCount(Task);
    if (noRows(n)) return false;
    int v = 0;
    if (!kavro::ini::parseInteger(first, v)) return false;
    // The sum is made in long long, so a start near 2147483647 does not overflow int.
    for (int i = 0; i < n; ++i) Task.transformed[static_cast<std::size_t>(i)].w.number = cutNumber(std::to_string(static_cast<long long>(v) + i));
    return true;
}

// Extends the secondary number already there, so using it twice adds the suffix twice: 12, 12a,
// 12aa.
bool TransformController::AddSuffix(const std::string& suffix) {
    const int n = primaryXCount(Task);
    if (noRows(n)) return false;
    for (int i = 0; i < n; ++i) {
        std::string& s = Task.transformed[static_cast<std::size_t>(i)].w.number;
        s = cutNumber(s + suffix);
    }
    return true;
}

// Starts from the primary number and overwrites the secondary one, so repeating it with the same
// suffix changes nothing.
bool TransformController::CopyNumbersWithSuffix(const std::string& suffix) {
    const int n = primaryXCount(Task);
    if (noRows(n)) return false;
    for (int i = 0; i < n; ++i) {
        TransformRow& r = Task.transformed[static_cast<std::size_t>(i)];
        r.w.number = cutNumber(r.p.number + suffix);
    }
    return true;
}

// Replaces the whole transformed table with the points in the file and returns their number. A
// file that cannot be opened returns 0 and leaves the table alone.
int TransformController::ImportReceivedPoints(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<TransformRow> rows;
    const int n = ReadReceivedPoints(bytes, rows);
    // Filled to full length first; the points are then moved over its beginning. That fits because
    // ReadReceivedPoints yields at most MaxTransformedRows rows.
    Task.transformed.assign(MaxTransformedRows, TransformRow{});
    std::move(rows.begin(), rows.end(), Task.transformed.begin());
    MarkModified();
    return n;
}

// Returns the number of points received, or -1 when the transmission did not take place. The
// unsaved task is asked about first, because the import replaces the transformed table; answer 3
// stops the command.
int TransformController::TransmitFromInstrument() {
    if (Modified && AskUnsaved() == 3) return -1;
    if (!RunTerminalDialog) {
        kavro::ui::showInformation("Transmisja z instrumentu nie jest dostępna w tej wersji programu.");
        return -1;
    }
    if (!RunTerminalDialog()) return -1;
    const std::string log = ProgramBinFile("transm.log");
    // The overload with an error code does not throw, so a path that cannot be examined is treated
    // like a missing log.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(log, ec)) return -1;
    return ImportReceivedPoints(log);
}

namespace {

// Numbers and codes are shortened to the record's limits. Without withH the height keeps its
// default, as adjustment points are used in X and Y alone.
PointRecord fromClipboard(const ClipboardPoint& c, bool withH) {
    PointRecord r;
    r.number = c.Numer.substr(0, PointRecord::NumberLength);
    r.code = c.Code.substr(0, PointRecord::CodeLength);
    r.X = c.X;
    r.Y = c.Y;
    if (withH) r.H = c.H;
    return r;
}

}  // namespace

// Adds the clipboard points from the first row without primary X onwards. It replaces the primary
// side and leaves the secondary as it is. Points that no longer fit are dropped, so the returned
// count can be smaller than the clipboard's.
int TransformController::PasteTransformed() {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    int row = primaryXCount(Task);
    int pasted = 0;
    // The gauge ends at the last index, hence Count - 1; the check above ensures that this is not
    // negative.
    kavro::ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
    for (std::size_t i = 0; i < Env.Clipboard->Count() && row < MaxTransformedRows; ++i, ++row, ++pasted) {
        Task.transformed[static_cast<std::size_t>(row)].p = fromClipboard(Env.Clipboard->Point(i), true);
        gauge.set(static_cast<int>(i));
    }
    if (pasted > 0) MarkModified();
    return pasted;
}

// Pastes one side of the adjustment pairs and leaves the other alone, so two pastes of equally
// long lists into an empty table line up row by row.
int TransformController::PasteAdjustment(bool secondary) {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return 0;
    int row = MaxAdjustmentRows;
    // Searches from the end for the last row used on this side, so gaps higher up are not filled:
    // with rows 0 and 4 used, pasting starts at 5.
    while (row > 0) {
        const TransformRow& r = Task.adjustment[static_cast<std::size_t>(row - 1)];
        if (present(secondary ? r.w.X : r.p.X)) break;
        --row;
    }
    int pasted = 0;
    kavro::ui::ProgressScope gauge(static_cast<int>(Env.Clipboard->Count()) - 1);
    for (std::size_t i = 0; i < Env.Clipboard->Count() && row < MaxAdjustmentRows; ++i, ++row, ++pasted) {
        TransformRow& r = Task.adjustment[static_cast<std::size_t>(row)];
        (secondary ? r.w : r.p) = fromClipboard(Env.Clipboard->Point(i), false);
        gauge.set(static_cast<int>(i));
    }
    if (pasted > 0) MarkModified();
    return pasted;
}

// Page 0 is the adjustment table, other pages the transformed one. The last row is dropped to keep
// the fixed length, and its contents go with it.
void TransformController::InsertRowAt(int page, int row) {
    std::vector<TransformRow>& rows = page == 0 ? Task.adjustment : Task.transformed;
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    rows.insert(rows.begin() + row, TransformRow{});
    rows.pop_back();
    MarkModified();
}

void TransformController::DeleteRowAt(int page, int row) {
    std::vector<TransformRow>& rows = page == 0 ? Task.adjustment : Task.transformed;
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    rows.erase(rows.begin() + row);
    // An empty row at the end replaces the deleted one and keeps the fixed length.
    rows.emplace_back();
    MarkModified();
}

// Widths are multiples of the editor font height, with 8 used when none is set: at 8 a coordinate
// column is 11 * 8 = 88 wide. Both pages return eleven widths in column order, and 0 hides a
// column.
std::vector<int> TransformController::ColumnWidths(int page) const {
    const double size = Env.Options.EditorFontHeight > 0 ? Env.Options.EditorFontHeight : 8;
    const auto w = [size](double units) { return static_cast<int>(std::lround(units * size)); };
    const int code = EditCodes ? w(5) : 0;
    if (page == 0) return {w(3.5), w(10), code, w(11), w(11), w(10), code, w(11), w(11), w(8), w(8)};
    const bool between = Task.mode == TransformMode::BetweenSystems;
    // On an xyz side the third value is a coordinate and not a height, so its column shows even
    // with ShowH off.
    const int hp = ShowH || (between && Task.primary.xyz()) ? w(11) : 0;
    const int hw = ShowH || (between && Task.secondary.xyz()) ? w(11) : 0;
    return {w(3.5), w(10), code, w(11), w(11), hp, w(10), code, w(11), w(11), hw};
}

// Descriptions in the column order of ColumnWidths. nullptr means there is nothing to describe:
// column 0, columns 9 and 10 of the adjustment page, and indexes or pages out of range.
const char* TransformController::CellMeaning(int page, int column) {
    static const char* const adjustment[] = {
        nullptr,
        "Numer punktu dostosowania - układ pierwotny",
        "Kod punktu dostosowania - układ pierwotny",
        "Współrzędna X punktu dostosowania - układ pierwotny",
        "Współrzędna Y punktu dostosowania - układ pierwotny",
        "Numer punktu dostosowania - układ wtórny",
        "Kod punktu dostosowania - układ wtórny",
        "Współrzędna X punktu dostosowania - układ wtórny",
        "Współrzędna Y punktu dostosowania - układ wtórny",
    };
    static const char* const transformed[] = {
        nullptr,
        "Numer punktu transformowanego - układ pierwotny",
        "Kod punktu transformowanego - układ pierwotny",
        "Współrzędna X punktu transformowanego - układ pierwotny",
        "Współrzędna Y punktu transformowanego - układ pierwotny",
        "Współrzędna Z punktu transformowanego - układ pierwotny",
        "Numer punktu transformowanego - układ wtórny",
        "Kod punktu transformowanego - układ wtórny",
        "Współrzędna X punktu transformowanego - układ wtórny",
        "Współrzędna Y punktu transformowanego - układ wtórny",
        "Współrzędna Z punktu transformowanego - układ wtórny",
    };
    if (column < 0) return nullptr;
    if (page == 0) return column < 9 ? adjustment[column] : nullptr;
    if (page == 1) return column < 11 ? transformed[column] : nullptr;
    return nullptr;
}

// Reads into a separate task first, so a file that cannot be read leaves the current one
// unchanged. The fields are then taken over one by one, since some of the present choices must
// survive.
void TransformController::ReadTaskFile(const std::string& path) {
    TransformTask t;
    if (!ReadTransformTask(path, t)) return;
    // Copied before the assignment below overwrites them; the local system choices are put back
    // from here.
    const SystemChoice primary = Task.primary, secondary = Task.secondary;
    Task.mode = t.mode;
    Task.hausbrandt = t.hausbrandt;
    Task.divideByNMinus2 = t.divideByNMinus2;
    Task.givenU = t.givenU;
    Task.givenV = t.givenV;
    Task.globalCorrections = t.globalCorrections;
    if (t.mode == TransformMode::BetweenSystems) {
        Task.primary = t.primary;
        Task.secondary = t.secondary;
        Task.primary.local = primary.local;  // not kept in the file
        Task.secondary.local = secondary.local;
    } else {
        Task.secondary.main = 1;
    }
    Task.adjustment = std::move(t.adjustment);
    Task.transformed = std::move(t.transformed);
    // A file holds just the rows it needs, so the tables must be extended again before other
    // methods index them.
    resizeRows(Task);
    Residuals.assign(MaxAdjustmentRows, Residual{});
}

void TransformController::WriteTaskFile(const std::string& path) {
    if (!WriteTransformTask(path, Task, {xyDecimals(), Env.Options.HDecimals}))
        kavro::ui::showError("Nie można zapisać pliku " + path);
}

// Clears the table of the current page, or both. Between systems the adjustment table is cleared
// by allPages alone, even when CurrentPage is 0.
void TransformController::ClearData(bool allPages) {
    const bool adjustmentPage = CurrentPage == 0 && Task.mode != TransformMode::BetweenSystems;
    if (allPages || adjustmentPage) {
        Task.adjustment.assign(MaxAdjustmentRows, TransformRow{});
        Residuals.assign(MaxAdjustmentRows, Residual{});
    }
    if (allPages || CurrentPage == 1) Task.transformed.assign(MaxTransformedRows, TransformRow{});
}

bool TransformController::HasReportRows() const { return true; }

// Collects what the report needs. The tables are passed as pointers into this controller, so the
// result must be used before they change. The separator is not set here, because it depends on the
// output.
TransformReportData TransformController::ReportData() const {
    TransformReportData d;
    d.mode = Task.mode;
    d.hausbrandt = Task.hausbrandt;
    d.primary = Task.primary;
    d.secondary = Task.secondary;
    d.adjustment = &Task.adjustment;
    d.residuals = &Residuals;
    d.transformed = &Task.transformed;
    d.helmert = Helmert;
    d.affine = Affine;
    d.columns = Columns;
    d.xyDecimals = xyDecimals();
    d.angleFormat = AngleFormat;
    d.titleHeight = Env.Options.ReportTitleHeight;
    d.textHeight = Env.Options.ReportFontHeight;
    return d;
}

void TransformController::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLines({TransformationReportTitle(ReportData())}, file, output);
}

void TransformController::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    TransformReportData d = ReportData();
    // The output's separator also decides how borders are drawn, with '|' giving plain '-' lines,
    // so it must be set before the body is built.
    d.separator = output.CellSeparator;
    WriteReportLines(TransformationReportBody(d), file, output);
}

// Each side is taken on its own, so a pair with one side filled still gives a point. Points with
// primary coordinates are marked "2" and those with secondary ones "1".
kavro::sketch::SketchData TransformController::BuildSketch() {
    kavro::sketch::SketchData s;
    for (const std::vector<TransformRow>* rows : {&Task.adjustment, &Task.transformed})
        for (const TransformRow& r : *rows) {
            if (present(r.p.X) && present(r.p.Y)) s.points.push_back({r.p.number, r.p.X, r.p.Y, "2"});
            if (present(r.w.X) && present(r.w.Y)) s.points.push_back({r.w.number, r.w.X, r.w.Y, "1"});
        }
    return s;
}

}  // namespace kavro::transform
