/*
 * Holds the tachymetry task behind its window: it loads, edits, computes, saves and reports one
 * station. The rows live in a zero-based grid of numbers; for computing, converting and file
 * access they are copied by ToStation into a one-based Station, and FromStation copies the outcome
 * back. Results belong to the last computation and are cleared when other data are read, while the
 * sketch and the report draw on both Rows and Results. Absent numbers are large sentinel values,
 * so most tests ask whether a value lies below a limit. Settings come from and go to an INI file.
 */
#include "compute/tachymetry/window/tachyframe.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "core/pointstore/pointstore.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/services/geometry/geometry.h"
#include "core/services/textformat.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::tachy {

namespace {

// Grads divided by this give radians (200 / pi), as std::cos needs them.
constexpr double kRho = 63.66197724;

// Text data stand in just one of the two filters: ReadTaskFile can read them, whereas
// WriteTaskFile writes the DOS or the tch form.
kavro::calc::CalcWindowKind tachyKind() {
    return {"Tachimetria",
            "Tachimetria",
            11,
            "Tachimetria|*.tch|Tachimetria DOS|*.$$$|Dane tekstowe|*.txt|Wszystkie pliki|*.*",
            "Tachimetria|*.tch|Tachimetria DOS|*.$$$|Wszystkie pliki|*.*",
            "tch"};
}

// Absent values are large numbers, so anything below the limit counts as given, negative values
// included. NaN fails the comparison and counts as absent.
bool present(double v) { return v < 1e10; }
// The grid rows hold marks as numbers: 1.0 for set, NoValue for clear. present() turns them back
// into a bool.
double flag(bool on) { return on ? 1.0 : NoValue; }

std::string keyOf(int key) { return std::to_string(key); }

std::string trimmed(const std::string& s) { return TrimSpaces(s); }

// A number right-aligned in `width`, cut to `width` characters when longer.
std::string cell(int width, int decimals, double v, double limit) {
    // The negated comparison catches NaN as well as sentinels. The blank has the full width, so
    // the columns after it stay aligned.
    if (!(std::fabs(v) <= limit)) return std::string(static_cast<std::size_t>(width), ' ');
    std::string t = FloatToText(decimals, v);
    if (static_cast<int>(t.size()) > width) t.resize(static_cast<std::size_t>(width));
    return PadLeft(t, width);
}

// A line of box characters, one string per character.
std::string joinChars(const std::vector<std::string>& chars) {
    // A box character takes several bytes in UTF-8. Keeping them apart until now lets the callers
    // replace the n-th character by index.
    std::string out;
    for (const std::string& c : chars) out += c;
    return out;
}

// In spite of its name it only informs and returns no answer. Errors of the message itself are
// swallowed, so the work around it goes on.
void ask(const std::string& text) {
    try {
        kavro::ui::showInformation(text);
    } catch (...) {
    }
}

// Unlike ask(), this lets an exception through: without an answer the caller must not carry on.
bool confirm(const std::string& text) { return kavro::ui::askYesNo(text, "Potwierdzenie"); }

}  // namespace

// ---- settings

std::array<bool, kReportSwitchCount> DefaultReportSwitches() {
    // Slot k + 1 belongs to key k. Keys 0 to 9 and 12 start on; key -1 and the keys from 13 stay
    // off through the empty initialiser.
    std::array<bool, kReportSwitchCount> s{};
    for (int k = 0; k <= 12; ++k) s[static_cast<std::size_t>(k + 1)] = k != 10 && k != 11;
    return s;
}

TachySettings ReadTachySettings(const std::string& iniPath) {
    TachySettings s;
    const TIniFile ini(iniPath);
    // Keys 10 and 11 are read here and again in the next loop, where the default is false; the
    // second read is the one that counts.
    for (int k = 0; k <= 12; ++k) s.Switches[static_cast<std::size_t>(k + 1)] = ini.ReadBool(kSettingsSection, keyOf(k), true);
    for (int k : {-1, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        s.Switches[static_cast<std::size_t>(k + 1)] = ini.ReadBool(kSettingsSection, keyOf(k), false);
    const std::string m0 = ini.ReadString(kSettingsSection, "m0", "0");
    char* end = nullptr;
    const double v = std::strtod(m0.c_str(), &end);
    // The whole text must be a finite number: "1.5" is taken, while "1.5x" or an empty entry gives
    // 0.
    s.M0 = (!m0.empty() && end && *end == '\0' && std::isfinite(v)) ? v : 0;
    s.AutoSave = ini.ReadBool(kSettingsSection, "AutoSave", false);
    s.Reduced = ini.ReadBool(kSettingsSection, "D_zred", false);
    s.Zenith = ini.ReadBool(kSettingsSection, "Kat_zenit", true);
    s.AlwaysStationHeight = ini.ReadBool(kSettingsSection, "Licz_h_st", false);
    return s;
}

// A missing key reads as true here, other than in ReadTachySettings. After OK in the report dialog
// the keys -1 to 21 have been written, so the default matters when that write failed or an entry
// is lost.
std::array<bool, kReportSwitchCount> ReadReportSwitchesAfterDialog(const std::string& iniPath) {
    std::array<bool, kReportSwitchCount> out{};
    const TIniFile ini(iniPath);
    for (int k = -1; k <= 21; ++k) out[static_cast<std::size_t>(k + 1)] = ini.ReadBool(kSettingsSection, keyOf(k), true);
    return out;
}

// Writes the complete set of keys, so that later reads do not depend on their differing defaults.
void WriteReportSwitches(const std::string& iniPath, const std::array<bool, kReportSwitchCount>& switches) {
    TIniFile ini(iniPath);
    for (int k = -1; k <= 21; ++k) ini.WriteBool(kSettingsSection, keyOf(k), switches[static_cast<std::size_t>(k + 1)]);
}

// The names of the three modes must match those in ReadTachySettings. The columns go to "Col0" to
// "Col10", and that function does not read them.
void WriteTachyModes(const std::string& iniPath, bool reduced, bool zenith, bool alwaysHeight,
                     const std::array<int, 11>& columns) {
    TIniFile ini(iniPath);
    ini.WriteBool(kSettingsSection, "D_zred", reduced);
    ini.WriteBool(kSettingsSection, "Kat_zenit", zenith);
    ini.WriteBool(kSettingsSection, "Licz_h_st", alwaysHeight);
    for (std::size_t i = 0; i < columns.size(); ++i)
        ini.WriteInteger(kSettingsSection, "Col" + std::to_string(i), columns[i]);
}

double AllowedLinearMisclosure(int rule, double d) {
    // Written so that NaN is refused along with absent and negative distances. NoValue then prints
    // as a blank cell.
    if (!(d <= 1e15) || d < 0) return NoValue;
    // For d = 100, rule 1 gives sqrt(0.013481), about 0.116, and rule 2 gives 0.059. Any other
    // rule sets no limit.
    if (rule == 1) return std::sqrt(0.01 + 3.481e-5 * d);
    if (rule == 2) return 0.0059 * std::sqrt(d);
    return NoValue;
}

// Builds a text key that sorts like numbers: the part before the separator and the part after it
// are each right-aligned in 15 places. So 9 comes before 10, and 12/3 before 12/10, because a
// space sorts before a digit. A bare 12 has an empty second half and precedes 12/1.
std::string PicketSortKey(const std::string& number) {
    std::string t = number.size() > 15 ? number.substr(0, 15) : number;
    t = PadLeft(t, 15);
    // The separators are tried in turn: a slash anywhere wins over a dot, and a dot over a
    // backslash.
    std::size_t at = t.find('/');
    if (at == std::string::npos) at = t.find('.');
    if (at == std::string::npos) at = t.find('\\');
    std::string front, back;
    if (at != std::string::npos) {
        front = t.substr(0, at);
        back = t.substr(at + 1);
    } else {
        // Without a separator the split falls behind the last digit: "12a" becomes "12" and "a". A
        // number with no digit leaves both halves empty and sorts to the front.
        std::size_t last = std::string::npos;
        // Testing before the decrement lets an unsigned index run down to 0 without wrapping
        // round.
        for (std::size_t i = t.size(); i-- > 0;)
            if (t[i] >= '0' && t[i] <= '9') {
                last = i;
                break;
            }
        if (last != std::string::npos) {
            front = t.substr(0, last + 1);
            back = t.substr(last + 1);
        }
    }
    return PadLeft(TrimSpaces(front), 15) + PadLeft(back, 15);
}

RenumberRequest ReadRenumberSettings(const std::string& iniPath) {
    RenumberRequest r;
    const TIniFile ini(iniPath);
    // References are included solely when r1 is false and r2 is true. Both set, both clear or both
    // missing mean pickets only.
    r.OnlyPickets = ini.ReadBool("Tach_ren", "r1", true) || !ini.ReadBool("Tach_ren", "r2", false);
    r.First = ini.ReadString("Tach_ren", "edit1", "");
    r.Step = ini.ReadString("Tach_ren", "edit2", "");
    r.Prefix = ini.ReadString("Tach_ren", "edit3", "");
    r.Suffix = ini.ReadString("Tach_ren", "edit4", "");
    return r;
}

void WriteRenumberSettings(const std::string& iniPath, const RenumberRequest& r) {
    TIniFile ini(iniPath);
    // The two entries are written as opposites, so that the reader above gets the same choice
    // back.
    ini.WriteBool("Tach_ren", "r1", r.OnlyPickets);
    ini.WriteBool("Tach_ren", "r2", !r.OnlyPickets);
    ini.WriteString("Tach_ren", "edit1", r.First);
    ini.WriteString("Tach_ren", "edit2", r.Step);
    ini.WriteString("Tach_ren", "edit3", r.Prefix);
    ini.WriteString("Tach_ren", "edit4", r.Suffix);
}

// ---- TachyFrame

TachyFrame::TachyFrame()
    : CalcFrame(tachyKind()), Rows(kMaxRows, kRowValueCount, -1), ReportSwitches(DefaultReportSwitches()) {}

std::string TachyFrame::SettingsFile() const { return ProgramBinFile("init.INI"); }

// Sets the members without marking the task as modified, since these are settings and not an edit
// by the user.
void TachyFrame::ApplySettings(const TachySettings& s) {
    ReportSwitches = s.Switches;
    M0 = s.M0;
    AutoSave = s.AutoSave;
    Distances = s.Reduced ? DistanceMode::Reduced : DistanceMode::Spatial;
    Verticals = s.Zenith ? VerticalMode::Zenith : VerticalMode::HeightDifference;
    AlwaysStationHeight = s.AlwaysStationHeight;
}

namespace {

ObservationRow observationOf(const kavro::calc::CalcRow& c) {
    ObservationRow r;
    r.Number = c.Number;
    r.Code = c.Code;
    r.Distance = c.Values[VDistance];
    r.Direction = c.Values[VDirection];
    r.Vertical = c.Values[VVertical];
    r.TargetHeight = c.Values[VTarget];
    r.Offset = c.Values[VOffset];
    r.X = c.Values[VX];
    r.Y = c.Values[VY];
    r.H = c.Values[VH];
    r.Reference = present(c.Values[VReference]);
    r.HeightReference = present(c.Values[VHeightReference]);
    return r;
}

}  // namespace

Station TachyFrame::ToStation() const {
    Station st;
    st.Data = Data;
    st.Distances = Distances;
    st.Verticals = Verticals;
    // The grid counts rows from 0 and Station from 1: grid row 0 becomes st.Rows[1]. The result is
    // a copy, so changes to it need FromStation to reach the grid.
    for (int i = 0; i < kMaxRows; ++i) st.Rows[i + 1] = observationOf(Rows[i]);
    return st;
}

// The reverse of ToStation, and the two must list the same fields, or a round trip would lose
// data. It does not set Modified; that is left to the callers.
void TachyFrame::FromStation(const Station& st) {
    Data = st.Data;
    Distances = st.Distances;
    Verticals = st.Verticals;
    for (int i = 0; i < kMaxRows; ++i) {
        const ObservationRow& r = st.Rows[i + 1];
        kavro::calc::CalcRow& c = Rows[i];
        c.Number = r.Number;
        c.Code = r.Code;
        c.Values[VDistance] = r.Distance;
        c.Values[VDirection] = r.Direction;
        c.Values[VVertical] = r.Vertical;
        c.Values[VTarget] = r.TargetHeight;
        c.Values[VOffset] = r.Offset;
        c.Values[VX] = r.X;
        c.Values[VY] = r.Y;
        c.Values[VH] = r.H;
        c.Values[VReference] = flag(r.Reference);
        c.Values[VHeightReference] = flag(r.HeightReference);
    }
}

// Built anew on each call, so a changed setting or index error takes effect with the next
// computation.
CalcOptions TachyFrame::Options() const {
    CalcOptions o;
    o.Geometry = geometry::GeometryOptions::From(Env.Options);
    o.M0 = M0;
    o.Circle = Circle;
    o.AlwaysStationHeight = AlwaysStationHeight;
    o.XYDecimals = Env.Options.XYDecimals;
    o.HeightDecimals = Env.Options.HDecimals;
    return o;
}

// The values are taken from the bytes of the misclosure files and decoded, not straight from the
// results.
kavro::side::Misclosures TachyFrame::MisclosuresOf(const StationResults& r) const {
    const MisclosureFiles f = MisclosureFileBytes(Options(), r);
    return kavro::side::DecodeMisclosures(f.Fk, f.Fl, f.Fh);
}

int TachyFrame::ShownRows() const { return ToStation().Rows.ShownRows(); }

// Bundles the tables and callbacks for one computation. Some lambdas swallow errors of the message
// box so that these do not break off the computation.
StationCalcHost TachyFrame::host() {
    StationCalcHost h;
    h.WorkTable = WorkTable();
    h.BaseTable = BaseTable();
    h.Store.Hooks = Env.MapHooks;
    h.EnterCoordinates = EnterCoordinates;
    h.Confirm = [](const std::string& q) { return confirm(q); };
    h.ConfirmResection = ConfirmResection;
    h.Inform = [](const std::string& t) { ask(t); };
    h.Warn = [](const std::string& t) {
        try {
            kavro::ui::showWarning(t);
        } catch (...) {
        }
    };
    h.ShowError = ShowErrorCode;
    h.AskHeight = AskHeight;
    // Decided while the host is built, which is why run() raises the flag before calling host().
    // The lambda holds `this`, so the host must not outlive the frame.
    if (misclosureWindow_ && ShowMisclosures)
        h.ShowMisclosures = [this](const StationResults& r) { return ShowMisclosures(MisclosuresOf(r)); };
    return h;
}

void TachyFrame::run(bool showMisclosures) {
    Station st = ToStation();
    // The flag is needed just while host() looks at it; clearing it at once keeps it from leaking
    // into a later computation.
    misclosureWindow_ = showMisclosures;
    StationCalcHost h = host();
    misclosureWindow_ = false;
    // Rows are written back whatever the outcome: carried target heights and
    // numbers stored before a stop stay, as the computation left them.
    struct WriteBack {
        TachyFrame& f;
        Station& st;
        // As a destructor this also runs when ComputeStation throws. It fires at the end of run(),
        // after RedrawMap, so Rows have the new values once run() has returned.
        ~WriteBack() { f.FromStation(st); }
    } back{*this, st};
    LastOutcome = ComputeStation(Options(), st, h, Results, showMisclosures);
    // Other outcomes stored no complete result, so the map is left alone.
    if (LastOutcome.Outcome == CalcOutcome::Stored && RedrawMap) RedrawMap();
}

// Takes no argument, so the wish for the misclosure window arrives through the member that
// OblBtnClick sets.
void TachyFrame::ComputeAll() { run(misclosureWindow_); }

void TachyFrame::OblBtnClick() {
    misclosureWindow_ = true;
    ComputeCommand();
    // run() clears the flag itself, but ComputeCommand may return without getting that far.
    misclosureWindow_ = false;
}

// Computes without the misclosure window and shows an exception as a message instead of passing it
// on. Reports and sketches therefore continue with whatever rows and results are there.
void TachyFrame::ComputeQuietly() {
    try {
        run(false);
    } catch (const std::exception& e) {
        try {
            kavro::ui::showError(e.what());
        } catch (...) {
        }
    }
}

void TachyFrame::PrintReport() {
    // The results journal is switched off while this report is made and gets its earlier state
    // back further down. Env.Output may be null, hence the test in both places.
    bool journal = false;
    if (Env.Output) {
        journal = Env.Output->ResultsJournal;
        Env.Output->ResultsJournal = false;
    }
    // Must come before WriteReport, which prints the rows and results as it finds them.
    if (ReportSwitch(14)) ComputeQuietly();
    const bool written = WriteReport();
    bool converted = false;
    if (written) {
        try {
            ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), ProjectDir());
            converted = true;
        } catch (const std::exception& e) {
            try {
                kavro::ui::showError(e.what());
            } catch (...) {
            }
        }
    } else if (ShowErrorCode) {
        // Reached when the report could not be written; a failed conversion has shown its own
        // message above.
        ShowErrorCode(1);
    }
    if (Env.Output) Env.Output->ResultsJournal = journal;
    // The editor opens for a finished RTF file only, and after the journal switch has been
    // restored.
    if (converted && Env.OpenReportEditor) Env.OpenReportEditor();
}

void TachyFrame::FileReport() {
    // Same order as in PrintReport, but the journal setting is left as it is.
    if (ReportSwitch(14)) ComputeQuietly();
    MakeReport();
}

kavro::sketch::SketchData TachyFrame::BuildSketch() {
    kavro::sketch::SketchData d;
    const double xs = Results.Station.X, ys = Results.Station.Y;
    for (int i = 0; i < kMaxRows; ++i) {
        const kavro::calc::CalcRow& r = Rows[i];
        const double x = r.Values[VX], y = r.Values[VY];
        // A point without both coordinates cannot be drawn; negating the test leaves out NaN too.
        if (!(x < NoValue && y < NoValue)) continue;
        const bool reference = present(r.Values[VReference]);
        // Leaving here drops the reference together with its direction line.
        if (reference && !SketchReferences) continue;
        // The last field tells the kinds of point apart: "0" picket, "1" reference, "2" station.
        // The lines use 3 for pickets and 1 for references.
        d.points.push_back({r.Number, x, y, reference ? "1" : "0"});
        if (SketchDirections && xs < NoValue && ys < NoValue)
            d.lines.push_back({x, y, xs, ys, static_cast<std::int16_t>(reference ? 1 : 3)});
    }
    if (SketchStation) d.points.push_back({Results.Station.number, xs, ys, "2"});
    return d;
}

void TachyFrame::DrawSketch() {
    // The sketch takes its coordinates from Rows and Results, so both are brought up to date
    // first.
    ComputeQuietly();
    kavro::sketch::RunSketchCommand(BuildSketch());
}

void TachyFrame::showReadMessage(const ReadResult& r) {
    if (!r.Message.empty()) ask(r.Message);
}

// Empties data and results but keeps the modes, the index error and the other settings. Modified
// is not touched either; NewDataCommand resets it afterwards.
void TachyFrame::ClearData(bool) {
    Rows.Clear();
    Data = StationData();
    Results.Clear();
    LastOutcome = CalcReport();
}

void TachyFrame::ReadTaskFile(const std::string& path) {
    Station st;
    // The new station starts with the current modes, so they survive if the reader does not set
    // them.
    st.Distances = Distances;
    st.Verticals = Verticals;
    ReadResult r;
    switch (TaskKindOf(path)) {
        case TaskKind::Tch: r = ReadTchTask(path, st); break;
        case TaskKind::Dos: r = ReadDosTask(path, st); break;
        case TaskKind::Text: r = ReadTextTask(path, confirm(kAskTextCodes), st); break;
        // Leaves before anything is changed: rows, results and messages stay as they were.
        case TaskKind::Other: return;
    }
    // A refused or missing file must not overwrite the grid with the empty station prepared above.
    if (r.Outcome != ReadOutcome::Refused && r.Outcome != ReadOutcome::Missing) FromStation(st);
    // The results are dropped even when the file was refused, so a new computation is needed in
    // either case.
    Results.Clear();
    showReadMessage(r);
}

// An installed ChooseTask replaces the dialog. With neither of them the answer is nullopt, which
// the callers treat as cancelled.
std::optional<std::string> TachyFrame::chooseTask() {
    if (ChooseTask) return ChooseTask();
    kavro::calc::FileDialogRequest req;
    req.caption = Kind().Caption;
    req.folder = TaskFolder();
    req.filter = Kind().OpenFilter;
    req.defaultExt = Kind().DefaultExt;
    const kavro::calc::FileDialogFunction& dialog = kavro::calc::TaskFileDialog();
    return dialog ? dialog(req) : std::nullopt;
}

// Settles unsaved changes before data are replaced: 0 means nothing to save, 1 saved, and 3 stop.
// The callers here test for 3 alone and go on with any other answer.
int TachyFrame::Modyfikacja() {
    if (!Modified) return 0;
    if (!AutoSave) return AskUnsaved();
    if (SaveCommand()) return 1;
    // After a failed save the data must still count as unsaved, or the next command would discard
    // them without asking.
    Modified = true;
    return 3;
}

bool TachyFrame::NewDataCommand() {
    if (Modyfikacja() == 3) return false;
    ClearData(true);
    // Comes after ClearData, so that the empty task starts out unmodified.
    Modified = false;
    return true;
}

bool TachyFrame::OpenTaskCommand() {
    // Asked before the file is chosen, so the user can stop while the old task is still intact.
    if (Modyfikacja() == 3) return false;
    const std::optional<std::string> path = chooseTask();
    std::error_code ec;
    if (!path || path->empty() || !std::filesystem::exists(*path, ec)) {
        TaskFileName.clear();
        return false;
    }
    OpenTask(*path);
    return true;
}

bool TachyFrame::AppendCommand() {
    if (Modyfikacja() == 3) return false;
    std::optional<std::string> path = chooseTask();
    std::error_code ec;
    if (!path || path->empty() || !std::filesystem::exists(*path, ec)) {
        TaskFileName.clear();
        return false;
    }
    // Appending works for tch files alone. Any other kind is opened in the usual way and replaces
    // the rows.
    if (TaskKindOf(*path) != TaskKind::Tch) {
        OpenTask(*path);
        return true;
    }
    TaskFileName = *path;
    // The reader gets the present rows and adds to them, in contrast to ReadTaskFile, which starts
    // from an empty station.
    Station st = ToStation();
    const ReadResult r = AppendTchTask(*path, st);
    if (r.Outcome != ReadOutcome::Refused) {
        FromStation(st);
        // A file that brought no rows does not turn the task into a modified one.
        if (r.RowsRead > 0) MarkModified();
    }
    Results.Clear();
    showReadMessage(r);
    return r.Outcome != ReadOutcome::Refused;
}

void TachyFrame::WriteTaskFile(const std::string& path) {
    const Station st = ToStation();
    if (IsDosTaskPath(path)) {
        const std::vector<std::string> losses = DosTaskLosses(st);
        if (!losses.empty()) {
            std::string text = "Format DOS nie zachowa wszystkich danych:";
            for (const std::string& l : losses) text += "\n" + l;
            text += "\nZapisać mimo to?";
            // A refusal is thrown, not returned, because the function has no result: a plain
            // return would look like a completed save.
            if (!confirm(text)) throw std::runtime_error("zapis w formacie DOS przerwany");
        }
        WriteDosTask(path, st);
        return;
    }
    WriteTchTask(path, st, TaskFormat{Env.Options.XYDecimals, Env.Options.HDecimals, true});
}

// Switches the mark between 1.0 and NoValue, the two values flag() uses. A row outside the grid is
// ignored and does not mark the task as modified.
void TachyFrame::ToggleReference(int gridRow) {
    if (gridRow < 0 || gridRow >= Rows.Capacity()) return;
    double& v = Rows[gridRow].Values[VReference];
    v = present(v) ? NoValue : 1.0;
    MarkModified();
}

void TachyFrame::ToggleHeightReference(int gridRow) {
    if (gridRow < 0 || gridRow >= Rows.Capacity()) return;
    double& v = Rows[gridRow].Values[VHeightReference];
    v = present(v) ? NoValue : 1.0;
    MarkModified();
}

int TachyFrame::RowsInUse() const {
    // Counts from the top and stops at the first row with neither number nor direction: if rows 0
    // to 2 are filled, row 3 is empty and row 4 is filled, the answer is 3. The last grid row is
    // not counted.
    int n = 0;
    while (n < kMaxRows - 1 && (!Rows[n].Number.empty() || Rows[n].Values[VDirection] < NoValue)) ++n;
    return n;
}

// Finds the first gap, which may lie between filled rows, and looks at the last row too. A full
// table gives -1.
int TachyFrame::FirstUnusedRow() const {
    for (int i = 0; i < kMaxRows; ++i)
        if (Rows[i].Number.empty() && !present(Rows[i].Values[VDirection])) return i;
    return -1;
}

void TachyFrame::UpperCaseCode(int gridRow) {
    if (gridRow < 0 || gridRow >= kMaxRows) return;
    Rows[gridRow].Code = kavro::text::toUpper(Rows[gridRow].Code);
}

TachyDrag TachyFrame::DragOf(int gridRow) const {
    TachyDrag d;
    d.Station = kavro::text::leftChars(Data.Number, kNumberLength);
    d.InstrumentHeight = Data.InstrumentHeight;
    // An index outside the table is moved to the nearest row, not refused: -1 yields grid row 0
    // and thus RowIndex 1.
    const int row = std::clamp(gridRow, 0, kMaxRows - 1);
    d.RowIndex = row + 1;
    d.Row = observationOf(Rows[row]);
    return d;
}

bool TachyFrame::InsertObservationRow(int gridRow) {
    if (gridRow < 0 || gridRow >= Rows.Capacity()) return false;
    // Inserting pushes the rows down and the last one falls off the end, so it must be empty
    // first.
    const kavro::calc::CalcRow& last = Rows[Rows.Capacity() - 1];
    bool filled = !last.Number.empty() || !last.Code.empty();
    // A single number is enough to count as filled, the reference marks included.
    for (double v : last.Values) filled = filled || v < NoValue;
    if (filled) {
        ask("Ostatni wiersz tabeli (" + std::to_string(kMaxRows) +
            ") zawiera dane: wstawienie wiersza usunęłoby go. Wiersz nie został wstawiony.");
        return false;
    }
    InsertRow(Rows, gridRow);
    return true;
}

// Sorts by selection and leaves references where they are: 10, reference, 2 becomes 2, reference,
// 10. Just the leading rows that have a number take part; the first row without one ends the
// range.
void TachyFrame::SortPickets() {
    int n = 0;
    while (n < kMaxRows - 1 && !Rows[n].Number.empty()) ++n;
    if (n < 2) return;
    auto reference = [&](int i) { return present(Rows[i].Values[VReference]); };
    for (int i = 0; i + 1 < n; ++i) {
        if (reference(i)) continue;
        int best = i;
        std::string bestKey = PicketSortKey(Rows[i].Number);
        for (int j = i + 1; j < n; ++j) {
            if (reference(j)) continue;
            const std::string key = PicketSortKey(Rows[j].Number);
            // The strict comparison keeps the earlier row when two keys are equal, so equal
            // numbers cause no needless swap.
            if (key < bestKey) {
                best = j;
                bestKey = key;
            }
        }
        if (best != i) {
            // Whole rows change places, so code, measurements and marks stay with their number.
            std::swap(Rows[i], Rows[best]);
            MarkModified();
        }
    }
}

bool TachyFrame::SetIndexError(const std::string& text) {
    const std::string t = TrimSpaces(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // A decimal comma is not converted here as it is in typedNumber; the text must be readable by
    // strtod to its end.
    if (t.empty() || !end || *end != '\0' || !std::isfinite(v)) {
        ask("Wprowadzono złą wartość błędu indeksu !");
        return false;
    }
    // The value takes effect before it is stored, so it holds for this session even if the INI
    // cannot be written.
    M0 = v;
    try {
        TIniFile(SettingsFile()).WriteString(kSettingsSection, "m0", t);
    } catch (const std::exception&) {
    }
    return true;
}

void TachyFrame::PutCode(int gridRow, const std::string& caption) {
    if (gridRow < 0 || gridRow >= Rows.Capacity()) return;
    // Everything up to the first space: "DR droga" gives "DR". Without a space find() returns npos
    // and the whole caption is used.
    const std::string code = caption.substr(0, caption.find(' '));
    Rows[gridRow].Code = code.substr(0, std::min<std::size_t>(code.size(), kCodeLength));
    MarkModified();
}

void TachyFrame::Renumber(const RenumberRequest& r) {
    // Reads a whole number without a sign. Blank or non-digit text yields 0 with ok = false, which
    // lets the caller tell a missing step from a step of 0.
    auto whole = [](const std::string& s, bool& ok) {
        const std::string t = TrimSpaces(s);
        ok = !t.empty();
        long long v = 0;
        for (char c : t) {
            // Checked before the multiplication, so v stays at or below about 10^12 and cannot
            // overflow.
            if (c < '0' || c > '9' || v > 100000000000LL) {
                ok = false;
                return 0LL;
            }
            v = v * 10 + (c - '0');
        }
        return v;
    };
    bool ok = false;
    long long counter = whole(r.First, ok);
    if (!ok) counter = 0;
    bool hasStep = false;
    // hasStep decides between two modes: with a step the rows are counted anew, without one they
    // keep their numbers and just gain the prefix and suffix.
    const long long step = whole(r.Step, hasStep);
    const int n = RowsInUse();
    for (int i = 0; i < n; ++i) {
        // A skipped reference does not use up a number. With start 100, step 5 and prefix P, the
        // pickets become P100, P105, P110 even with references between them.
        if (r.OnlyPickets && present(Rows[i].Values[VReference])) continue;
        std::string number = r.Prefix + (hasStep ? std::to_string(counter) : Rows[i].Number) + r.Suffix;
        // The cut is made at the end, so in an overlong number the suffix is lost first.
        if (number.size() > kNumberLength) number.resize(kNumberLength);
        Rows[i].Number = number;
        if (hasStep) counter += step;
    }
    if (n > 0) MarkModified();
}

AngleTaskOutcome TachyFrame::AngleTaskCommand(const std::string& name) {
    AngleTaskOutcome r = AngleTaskOutcome::BadName;
    const std::string n = TrimSpaces(name);
    // The name becomes part of a path in the project folder, and a slash would lead into another
    // one. In that case, or with a blank name, r stays BadName and its message is shown.
    if (!n.empty() && n.find('/') == std::string::npos)
        r = WriteAngleTask(AngleTaskPath(ProjectDir(), n), Results, Env.Options.XYDecimals, Env.Options.HDecimals);
    const std::string message = AngleTaskMessage(r);
    if (!message.empty()) ask(message);
    return r;
}

void TachyFrame::afterConversion(const ConversionResult& r, Station& st) {
    // Copied back in all cases, because the mode may have flipped without a single row having
    // changed.
    FromStation(st);
    if (r.RowsChanged > 0 || r.ModeFlipped) MarkModified();
    // Comes after the write-back, so the rows that did convert are already in the grid when the
    // message appears.
    if (!r.FailedRows.empty()) {
        std::string rows;
        for (int row : r.FailedRows) rows += (rows.empty() ? "" : ", ") + std::to_string(row);
        ask("Nie przeliczono wierszy: " + rows + ". Ich wartości pozostały bez zmian.");
    }
}

// The conversion commands share one pattern: copy the grid to a station, convert the copy, and let
// afterConversion bring it back and report the rows that failed.
void TachyFrame::ConvertDistancesCommand() {
    Station st = ToStation();
    const ConversionResult r = ConvertDistances(Options(), st);
    afterConversion(r, st);
}

void TachyFrame::ConvertVerticalsCommand() {
    Station st = ToStation();
    const ConversionResult r = ConvertVerticals(Options(), st);
    afterConversion(r, st);
}

void TachyFrame::ConvertAnglesCommand(bool decimalDegrees) {
    Station st = ToStation();
    const ConversionResult r = ConvertAnglesToGrads(Options(), st, decimalDegrees);
    afterConversion(r, st);
}

namespace {

bool typedNumber(const std::string& text, double& v) {
    // Accepts a comma as decimal sign: "12,5" gives 12.5. A text with both signs, such as
    // "1,234.5", turns into "1.234.5" and is refused, since parsing stops at the second dot.
    std::string t = TrimSpaces(text);
    for (char& c : t)
        if (c == ',') c = '.';
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    if (t.empty() || !end || *end != '\0' || !std::isfinite(v)) {
        ask("Wprowadzono złą wartość !");
        return false;
    }
    return true;
}

}  // namespace

bool TachyFrame::AddToColumnCommand(Column column, const std::string& text) {
    double v = 0;
    // False stands for unreadable text, which typedNumber has already reported. Rows that could
    // not be changed do not affect the return value.
    if (!typedNumber(text, v)) return false;
    Station st = ToStation();
    const ConversionResult r = AddToColumn(st, column, v);
    afterConversion(r, st);
    return true;
}

bool TachyFrame::OffsetCommand(int gridRow, const std::string& text) {
    double v = 0;
    if (!typedNumber(text, v)) return false;
    if (gridRow < 0 || gridRow >= kMaxRows) return false;
    Station st = ToStation();
    // The +1 turns the grid row into the one-based station row. If no conversion was possible, the
    // copy is dropped and the grid stays as it is.
    if (OffsetToPolar(Options(), st.Rows[gridRow + 1], v)) {
        FromStation(st);
        MarkModified();
    }
    return true;
}

// Changes how the stored distances are understood, not the numbers; ConvertDistancesCommand
// recalculates them. Setting the same mode again does not mark the task as modified.
void TachyFrame::SetDistanceMode(DistanceMode m) {
    if (m == Distances) return;
    Distances = m;
    MarkModified();
}

void TachyFrame::SetVerticalMode(VerticalMode m) {
    if (m == Verticals) return;
    Verticals = m;
    MarkModified();
}

// ---- report

void TachyFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    // Cut to 15 bytes first and trimmed afterwards, the same as in the report body, so both show
    // the same number.
    const std::string number = trimmed(Data.Number.substr(0, std::min<std::size_t>(Data.Number.size(), 15)));
    WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^TACHIMETRIA - " + number,
                    kReportTitle, file, output);
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", kReportBody, file, output);
    if (ReportSwitch(18)) {
        // The sketch of the rows as they stand: the report has computed already.
        const bool saved = PrintSketch;
        // Switch 18 asks for the sketch in this report, so the general setting is overridden for
        // one call and then put back.
        PrintSketch = true;
        WriteSketchIntoReport(file, false);
        PrintSketch = saved;
    }
}

namespace {

// One column of the observation table. The width counts characters, not bytes, as titles such as
// "Kąt zenit" contain multibyte letters. It must agree with the width used for the same key in the
// row loop.
struct ReportColumn {
    int key;
    int width;
    std::string title;
};

}  // namespace

// Prints header lines, the observation table and, after a computation, the summary and
// misclosures. It reads Rows and Results without computing, so the callers must do that first.
void TachyFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const Topcja& op = Env.Options;
    const int xy = op.XYDecimals, hd = op.HDecimals, ang = op.AngleDecimals;
    const geometry::GeometryOptions g = geometry::GeometryOptions::From(op);
    const CalcOptions co = Options();
    const std::string C(1, output.CellSeparator);
    const bool reduced = Distances == DistanceMode::Reduced;
    const bool heightDiff = Verticals == VerticalMode::HeightDifference;
    const std::string number = trimmed(Data.Number.substr(0, std::min<std::size_t>(Data.Number.size(), 15)));
    auto line = [&](const std::string& text, std::uint8_t kind) { WriteReportLine(text, kind, file, output); };

    if (ReportSwitch(19)) line("Data pomiaru: " + Data.Date + "; godz. pomiaru: " + Data.Time, kReportBody);
    if (ReportSwitch(20)) {
        std::string notes;
        // Keeps the remarks on one report line: "a\r\nb" becomes "a b".
        for (char c : Data.Remarks) {
            if (c == '\r') continue;
            notes += c == '\n' ? ' ' : c;
        }
        line("Uwagi: " + notes, kReportBody);
    }
    const PointRecord& s = Results.Station;
    if (Results.Computed) {
        line("Stanowisko : Nr = " + number + ";   X = " + FloatToText(xy, s.X) + ";   Y = " + FloatToText(xy, s.Y) +
                 ";   H = " + (s.H > 1e19 ? std::string() : FloatToText(hd, s.H)),
             kReportBody);
        std::string refs;
        for (const ReferencePoint& r : Results.References) {
            if (!refs.empty()) refs += ", ";
            refs += trimmed(r.Point.number);
        }
        line("Punkty nawiązania : " + refs, kReportBody);
    }
    if (ReportSwitch(17)) line("Błąd indeksu koła pionowego m0= " + FloatToText(4, M0), kReportBody);

    // The observation table.
    std::vector<ReportColumn> columns;
    // The order of this list is the order on paper, not that of the keys: 21 stands between 5 and
    // 6.
    const std::pair<int, ReportColumn> all[] = {
        {-1, {-1, 12, "  Nr stan.  "}},
        {0, {0, 15, "    Nr celu    "}},
        {1, {1, 5, " Kod "}},
        {2, {2, 9, reduced ? " D zred. " : " D niezr."}},
        {3, {3, 9, g.AnglesInGrads ? "Kier. [g]" : "Kier. [°]"}},
        {4, {4, 9, heightDiff ? "Przew. Dh" : "Kąt zenit"}},
        {5, {5, 6, "H cel "}},
        {21, {21, 6, " Dom. "}},
        {6, {6, 12, "      X     "}},
        {7, {7, 12, "      Y     "}},
        {8, {8, 8, "    H   "}},
        {13, {13, 9, " D zred65"}},
    };
    for (const auto& [key, col] : all)
        if (ReportSwitch(key)) columns.push_back(col);
    // The three rules are built along with the title, one joint and then the dashes for each
    // column. Widths 15 and 5 give 16 + 6 characters plus one to close the line.
    std::vector<std::string> top, bottom, end;
    std::string title;
    for (const ReportColumn& c : columns) {
        top.push_back("┬");
        bottom.push_back("┼");
        end.push_back("┴");
        for (int i = 0; i < c.width; ++i) {
            top.push_back("─");
            bottom.push_back("─");
            end.push_back("─");
        }
        title += (c.key == 21 ? std::string("|") : C) + c.title;
    }
    title += C;
    const bool pipe = output.CellSeparator == '|';
    if (pipe) {
        top.push_back("-");
        bottom.push_back("-");
        end.push_back("-");
    } else if (!top.empty()) {
        // The outer joints become corners. The test for an empty list is needed because front() is
        // undefined when no column is switched on.
        top.front() = "┌";
        top.push_back("┐");
        bottom.front() = "├";
        bottom.push_back("┤");
        end.front() = "└";
        end.push_back("┘");
    }
    line(BoxCharsToAscii(joinChars(top), output.CellSeparator), kReportHead);
    line("^j\"1\"b\"1\"^" + title, kReportHead);
    line("^j\"2\"b\"0\"^", kReportBody);
    line(BoxCharsToAscii(joinChars(bottom), output.CellSeparator), kReportHead);

    for (int i = 0; i < kMaxRows; ++i) {
        const kavro::calc::CalcRow& r = Rows[i];
        const auto& v = r.Values;
        // The first row without distance, direction, vertical value and target height ends the
        // table, even if it has a number or code.
        if (v[VDistance] > 1e15 && v[VDirection] > 1e15 && v[VVertical] > 1e15 && v[VTarget] > 1e15) break;
        std::string text;
        for (const ReportColumn& c : columns) {
            text += C;
            switch (c.key) {
                // The station number appears in the first row; later rows get blanks of the same
                // width.
                case -1: text += i == 0 ? PadLeft(number, 12) : std::string(12, ' '); break;
                case 0: text += PadLeft(r.Number, 15); break;
                case 1: text += r.Code.find("---") != std::string::npos ? std::string(5, ' ') : PadLeft(r.Code, 5); break;
                case 2: text += cell(9, xy, v[VDistance], 1e10); break;
                case 3: text += cell(9, ang, v[VDirection], 1e10); break;
                case 4: text += cell(9, heightDiff ? hd : 4, v[VVertical], 1e10); break;
                case 5: text += v[VTarget] == kNoHeightTarget ? std::string(6, ' ') : cell(6, hd, v[VTarget], 1e10); break;
                case 21: text += cell(6, xy, v[VOffset], 1e10); break;
                case 6: text += cell(12, xy, v[VX], 1e14); break;
                case 7: text += cell(12, xy, v[VY], 1e14); break;
                case 8: text += cell(8, hd, v[VH], 1e13); break;
                case 13: {
                    // Starts as absent, so the cell stays blank whenever a measurement needed
                    // below is missing.
                    double h = NoValue;
                    const double d = v[VDistance], vert = v[VVertical];
                    if (reduced) {
                        h = d;
                    } else if (!heightDiff) {
                        if (present(d) && present(vert)) {
                            const double z = FaceOneZenith(co, vert);
                            // The horizontal part of a slope distance: z = 100 with M0 = 0 gives
                            // cos 0 and h = d, while z = 50 and d = 100 give about 70.71.
                            if (present(z)) h = d * std::cos((100 - z - M0) / kRho);
                        }
                    } else if (present(d) && present(vert) && present(v[VDirection])) {
                        // Pythagoras with the height difference: d = 5 and 3 give 25 - 9 = 16 and
                        // h = 4. A negative q means that the height exceeds the distance; taking
                        // the root would give NaN, so an error is shown and the cell stays blank.
                        const double q = d * d - vert * vert;
                        if (q < 0) {
                            if (ShowErrorCode) ShowErrorCode(kErrorHeightOverDistance);
                        } else {
                            h = std::sqrt(q);
                        }
                    }
                    // Up to here h is a horizontal distance in the field; an absent one must not
                    // enter the reduction to the map plane.
                    if (present(h))
                        h = geometry::ReduceDistanceToPlane(g, op.Zone1965, s.X, s.Y, op.HeightAboveSeaLevel, h);
                    text += cell(9, xy, h, 1e10);
                    break;
                }
                default: break;
            }
        }
        line(text + C, kReportBody);
    }
    line(BoxCharsToAscii(joinChars(end), output.CellSeparator), kReportEnd);

    // What follows rests on the results alone, so without a computation the report ends with the
    // table.
    if (!Results.Computed) return;
    line("^j\"0\"^", kReportBody);
    std::string summary = "Hst = " + (s.H > 1e14 ? std::string() : FloatToText(hd, s.H)) + ",";
    summary += "     i = " + (Results.InstrumentHeight >= 1e13 ? std::string(" ") : FloatToText(3, Results.InstrumentHeight)) + ",";
    if (ReportSwitch(9)) {
        const double fk = Results.MeanDeviation;
        // The mean deviation is kept in grads and converted to the unit set for the report.
        summary += "     fk = " + (fk >= 1e13 ? std::string(" ") : FloatToText(ang, geometry::GradsToAngle(g, g.AnglesInGrads, fk)));
    }
    line(summary, kReportBody);
    // Switch 15 by itself does not bring up this table; it adds a column when 10 or 11 is on.
    if (ReportSwitch(10) || ReportSwitch(11)) {
        std::string head = "| Nr pkt naw. ";
        if (ReportSwitch(10)) head += C + " Odch. liniowa ";
        if (ReportSwitch(11)) head += C + " Odch. wys. ";
        if (ReportSwitch(15)) head += C + "Max.odch.liniowa";
        head += "|";
        const int len = static_cast<int>(head.size());
        line("", kReportBody);
        line(std::string(static_cast<std::size_t>(len), '-'), kReportHead2);
        line("^j\"1\"^" + head, kReportHead2);
        std::vector<std::string> rule(static_cast<std::size_t>(len), "─");
        if (len >= 12) rule[11] = "┼";
        if (len > 34) rule[27] = "┼";
        line("^j\"2\"^" + BoxCharsToAscii(joinChars(rule), output.CellSeparator), kReportHead2);
        std::string last;
        for (std::size_t p = 0; p < Results.References.size(); ++p) {
            // One bar plus 13 places equals the 14 characters of the first heading. In the same
            // way 15, 12 and 16 below match the lengths of the other headings.
            std::string row = "|" + PadLeft(trimmed(Results.References[p].Point.number), 13);
            // The lists run parallel to the references by index but may be shorter; a missing
            // entry becomes NoValue and prints blank.
            const double fl = p < Results.Linear.size() ? Results.Linear[p].Misclosure : NoValue;
            const double fh = p < Results.HeightMisclosures.size() ? Results.HeightMisclosures[p] : NoValue;
            const double measured = p < Results.Linear.size() ? Results.Linear[p].Measured : NoValue;
            if (ReportSwitch(10)) row += C + cell(15, xy, fl, 1e10);
            if (ReportSwitch(11)) row += C + cell(12, hd, fh, 1e10);
            // Shown with one decimal more than the coordinates: with xy = 2 the limit 0.116 keeps
            // its third digit.
            if (ReportSwitch(15)) row += C + cell(16, xy + 1, AllowedLinearMisclosure(op.MisclosureRule, measured), 1e15);
            row += "|";
            line(row, kReportBody);
            last = row;
        }
        // Height references follow in the same table. They have no linear misclosure, so those
        // columns are filled with blanks to keep the bars aligned.
        for (const HeightReferenceMisclosure& h : Results.HeightReferences) {
            if (!present(h.Misclosure)) continue;
            std::string row = "|" + PadLeft(trimmed(h.Number), 13);
            if (ReportSwitch(10)) row += C + std::string(15, ' ');
            if (ReportSwitch(11)) row += C + cell(12, hd, h.Misclosure, 1e10);
            if (ReportSwitch(15)) row += C + std::string(16, ' ');
            row += "|";
            line(row, kReportBody);
            last = row;
        }
        // As long as the last printed row, or as the heading when no row was printed.
        line(std::string(last.empty() ? head.size() : last.size(), '-'), kReportBody);
    }
    if (ReportSwitch(16))
        for (const std::string& t : Results.ResultTexts)
            if (!t.empty()) line(t, kReportBody);
}

}  // namespace kavro::tachy
