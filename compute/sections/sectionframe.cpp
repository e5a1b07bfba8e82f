/*
 * Runs the commands of the cross-section window on the one task it holds: fetching and pasting
 * points, changing the kind of data, import, export, saving and reports. The base frame reaches
 * loading, saving, clearing and computing through the overrides, which hand arithmetic and file
 * formats to free functions working on Task. Commands that edit points call MarkModified, and the
 * Modified flag decides whether the save question comes up later. Layer counts are stored values,
 * so the text export and the save take them anew before computing distances, while the report
 * prints what is already stored.
 */
#include "compute/sections/sectionframe.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "compute/sections/sectioncalc.h"
#include "compute/sections/sectionfiles.h"
#include "compute/sections/sectiontools.h"
#include "core/reports/markup.h"
#include "platform/ini/bigini.h"
#include "core/services/textformat.h"
#include "core/pointstore/TPolStr.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"

namespace kavro::sections {

namespace {
constexpr std::uint8_t kSectionBody = 5, kSectionTitle = 10;

// Opening accepts both .prt and .prk, but saving offers .prt alone.
calc::CalcWindowKind sectionKind() {
    calc::CalcWindowKind k;
    k.Caption = "PRZEKROJE";
    k.CaptionPrefix = "PRZEKROJE";
    k.ModuleKind = kSectionModuleKind;
    k.OpenFilter = "Przekroje|*.prt|Przekroje wersja 3.0 (*.prk)|*.prk";
    k.SaveFilter = "Przekroje|*.prt";
    k.DefaultExt = "prt";
    return k;
}
}  // namespace

SectionFrame::SectionFrame() : CalcFrame(sectionKind()) {}

// A missing key falls back to its default: grid columns 0 to 6 take typing, 7 to 15 do not. Hekt
// goes straight into the task, the other values into the window.
void SectionFrame::ReadWindowSettings(const std::string& iniPath) {
    constexpr const char* kSection = "Przekroje";
    try {
        TBigIniFile ini(iniPath);
        for (std::size_t i = 0; i < ColumnEditable.size(); ++i)
            ColumnEditable[i] = ini.ReadBool(kSection, "e" + std::to_string(i), i <= 6);
        Form = ini.ReadBool(kSection, "Form", true);
        Task.hekt = ini.ReadBool(kSection, "Hekt", false);
        RapVer1 = ini.ReadBool(kSection, "Rap_ver1", true);
        ini.Modified = false;
    } catch (const std::exception&) {
        // The failure may come after some columns were read, so all of them return to the
        // defaults. Form, RapVer1 and Task.hekt keep whatever they held at that moment.
        for (std::size_t i = 0; i < ColumnEditable.size(); ++i) ColumnEditable[i] = i <= 6;
    }
}

// Hekt is read by ReadWindowSettings but not written here, so a change of Task.hekt does not reach
// the file this way.
void SectionFrame::WriteWindowSettings(const std::string& iniPath) const {
    constexpr const char* kSection = "Przekroje";
    try {
        TBigIniFile ini(iniPath);
        for (std::size_t i = 0; i < ColumnEditable.size(); ++i)
            ini.WriteBool(kSection, "e" + std::to_string(i), ColumnEditable[i]);
        ini.WriteBool(kSection, "Form", Form);
        ini.WriteBool(kSection, "Rap_ver1", RapVer1);
        ini.UpdateFile();
    } catch (const std::exception&) {
        // The settings stay as they were on disk.
    }
}

// One function for the whole program, returned by reference so that the user interface can assign
// it; every frame then uses it.
SectionDialogFunction& SectionTaskDialog() {
    static SectionDialogFunction f;
    return f;
}

std::optional<std::string> SectionFrame::ChooseTaskFile(const calc::FileDialogRequest& r) {
    const SectionDialogFunction& f = SectionTaskDialog();
    if (!f) return CalcFrame::ChooseTaskFile(r);
    TaskInfo info = Task.info;
    std::optional<std::string> path = f(r, info);
    // A cancelled dialog leaves the task information as it was (the open
    // dialog's preview is another file's).
    if (path && !path->empty()) Task.info = info;
    // An empty path counts as cancelled too, so callers have a single form of refusal to test.
    if (path && path->empty()) return std::nullopt;
    return path;
}

// `row` must not be negative. With 3 points, row 5 grows the list to 6 and leaves rows 3 and 4
// empty. The reference holds only until the list is next resized.
SectionPoint& SectionFrame::Row(int L, int row) {
    auto& pts = Task.layer(L).points;
    if (row >= static_cast<int>(pts.size())) pts.resize(static_cast<std::size_t>(row) + 1);
    return pts[static_cast<std::size_t>(row)];
}

// Only X, Y and H are taken over; the number and the other fields of the row stay. The list may
// have grown even when the result is false.
bool SectionFrame::FetchLayerPoint(int L, int row) {
    SectionPoint& p = Row(L, row);
    PointRecord r;
    r.number = p.nr;
    if (r.number.empty() || !FetchPoint(r)) return false;
    p.x = r.X;
    p.y = r.Y;
    p.h = r.H;
    MarkModified();
    return true;
}

bool SectionFrame::SwitchToCoordinates() {
    if (Task.coordinates) return true;
    // Answer 3 is the cancel. The question has to come before the reset, which drops the points.
    if (Modified && AskUnsaved() == 3) return false;
    ResetSectionData(Task);
    TaskFileName.clear();
    Modified = false;
    Task.coordinates = true;
    return true;
}

void SectionFrame::SwitchToDistances(int typOdl) {
    // Only coordinate data need this step: a change between the two distance kinds keeps the
    // distances as they are. A layer whose points cannot be counted keeps its stored count.
    if (Task.coordinates)
        for (int L = 1; L <= LayerCount; ++L) {
            if (auto c = CountLayerPoints(Task, L)) Task.layer(L).count = *c;
            ComputeDistances(Task, L);
        }
    Task.coordinates = false;
    Task.typOdl = typOdl;
    MarkModified();
}

// The clipboard is gathered into a separate list first, so the layer changes in a single
// PastePoints call. `row` is 1-based here, unlike in Row and FetchLayerPoint.
bool SectionFrame::PastePointClipboard(int L, int row) {
    if (!Env.Clipboard || Env.Clipboard->Count() == 0) return false;
    std::vector<SectionPoint> pts;
    for (std::size_t i = 0; i < Env.Clipboard->Count(); ++i) {
        const ClipboardPoint& c = Env.Clipboard->Point(i);
        SectionPoint p;
        p.nr = c.Numer;
        p.x = c.X;
        p.y = c.Y;
        p.h = c.H;
        pts.push_back(p);
    }
    PastePoints(Task, L, row, pts);
    MarkModified();
    return true;
}

bool SectionFrame::CopyLayer(int L) {
    const std::string path = ProgramBinFile("przekr.clp");
    if (CopyLayerToClipFile(Task, L, path)) return true;
    kavro::ui::showError("Nie można zapisać pliku " + path);
    return false;
}

bool SectionFrame::PasteLayer(int L) {
    std::string error;
    if (PasteLayerFromClipFile(Task, L, ProgramBinFile("przekr.clp"), error)) {
        MarkModified();
        return true;
    }
    // False with an empty error means there was no clipboard file, which passes without a message.
    if (!error.empty()) kavro::ui::showError(error);
    return false;
}

bool SectionFrame::ExportText(const std::string& path, const TextExportOptions& o) {
    // The distances as a saved task has them.
    for (int L = 1; L <= LayerCount; ++L) {
        if (auto c = CountLayerPoints(Task, L)) Task.layer(L).count = *c;
        ComputeDistances(Task, L);
    }
    const std::string text = ExportLayersAsText(Task, o, Env.Options.XYDecimals, Env.Options.HDecimals);
    // Binary mode keeps the line ends just as ExportLayersAsText made them.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f << text;
    if (f) return true;
    kavro::ui::showError("Nie można zapisać pliku " + path);
    return false;
}

int SectionFrame::ImportSectionText(const std::string& path, ImportFormat format) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        kavro::ui::showError("Nie można odczytać pliku " + path);
        return 0;
    }
    std::stringstream text;
    text << f.rdbuf();
    std::vector<ImportedSection> sections;
    std::string error;
    // The whole file is parsed before the window is touched, so a refused file leaves the current
    // task in place.
    if (!ParseSectionImport(text.str(), format, sections, error)) {
        kavro::ui::showError(error + " (" + path + ")");
        return 0;
    }
    if (!ClearCommand()) return 0;
    int written = 0;
    for (const ImportedSection& s : sections) {
        // A cancelled save keeps the section: the next one asks first.
        if (Modified && !ClearCommand()) return written;
        FillImportedTask(Task, s);
        // Without this the save could go to the file of the previous section.
        TaskFileName.clear();
        MarkModified();
        // A section whose save is cancelled is not counted. With three sections and the second
        // save cancelled, the third turn finds Modified set and asks; a refusal there ends the
        // import with 1.
        if (SaveCommand()) ++written;
    }
    return written;
}

bool SectionFrame::ThicknessCommand(int source, int target, double m, const std::string& suffix) {
    if (source == target) {
        kavro::ui::showInformation("Warstwa wynikowa nie może być tą samą warstwą co warstwa źródłowa");
        return false;
    }
    // The question appears only for a target that has counted points; an empty target is filled at
    // once.
    if (auto n = CountLayerPoints(Task, target); n && *n > 0 &&
        !kavro::ui::askYesNo("Na docelowej warstwie są dane. Ta operacja spowoduje ich usunięcie. Kontynuować?"))
        return false;
    if (BuildThicknessLayer(Task, source, target, m, suffix) == ThicknessOutcome::NoSourceData) {
        kavro::ui::showInformation("Brak danych na warstwie wyjściowej.");
        return false;
    }
    MarkModified();
    return true;
}

void SectionFrame::ReadTaskFile(const std::string& path) {
    const TaskReadResult r = ReadSectionTaskFile(path, Task);
    // Taken from every read, so a later good read replaces the message of an earlier refusal.
    LastError = r.error;
    if (!r.ok) kavro::ui::showError(r.error);
}

// Unlike ReadTaskFile, this shows no message itself: a failed write is thrown and the caller has
// to handle it.
void SectionFrame::WriteTaskFile(const std::string& path) {
    for (int L = 1; L <= LayerCount; ++L) {
        if (auto c = CountLayerPoints(Task, L)) Task.layer(L).count = *c;
        ComputeDistances(Task, L);
    }
    if (!WriteSectionTaskFile(path, Task, TaskCoordinateDecimals()))
        throw std::runtime_error("Nie można zapisać pliku " + path);
}

// The task is emptied but the kind of data survives, so clearing a distance task leaves a distance
// task. The argument plays no part, as the window has just one task.
void SectionFrame::ClearData(bool) {
    const bool coordinates = Task.coordinates;
    ResetSectionData(Task);
    Task.coordinates = coordinates;
}

void SectionFrame::ComputeAll() {
    ComputeSections(Task);
    OrderTableRows(Task);
}

// Tests the same stored count that WriteReportBody uses to skip layers, so both agree on whether
// there is anything to print.
bool SectionFrame::HasReportRows() const {
    return std::any_of(Task.layers.begin(), Task.layers.end(), [](const SectionLayer& l) { return l.count > 0; });
}

void SectionFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^PRZEKROJE", kSectionTitle, file,
                    output);
    // A line of markup alone: it ends the bold type and the title height, which would otherwise
    // carry on into the body.
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", kSectionBody, file, output);
}

void SectionFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const int xy = Env.Options.XYDecimals, hd = Env.Options.HDecimals;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = Task.layer(L);
        if (l.count <= 0) continue;
        WriteReportLine("Warstwa " + std::to_string(L) + (l.n.empty() ? "" : " - " + l.n), kSectionBody, file, output);
        WriteReportLine("Numer\tX\tY\tH\tD sąsiednie\tD skumulow.\tSpadek", kSectionBody, file, output);
        // The count is stored apart from the list and may be larger, so both limit the loop.
        for (int k = 0; k < l.count && k < static_cast<int>(l.points.size()); ++k) {
            const SectionPoint& p = l.points[static_cast<std::size_t>(k)];
            WriteReportLine(p.nr + "\t" + FloatToText(xy, p.x) + "\t" + FloatToText(xy, p.y) + "\t" +
                                FloatToText(hd, p.h) + "\t" + FloatToText(2, p.ds) + "\t" + FloatToText(2, p.dk) +
                                "\t" + FloatToText(2, p.sp),
                            kSectionBody, file, output);
        }
    }
}

}  // namespace kavro::sections
