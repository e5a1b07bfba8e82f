#include "compute/sections/sectionframe.h"

#include <algorithm>
#include <stdexcept>

#include "compute/sections/sectioncalc.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ui/ui.h"
#include "settings/reportoutput.h"

namespace kavro::sections {

namespace {
constexpr std::uint8_t kSectionBody = 5, kSectionTitle = 10;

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

SectionPoint& SectionFrame::Row(int L, int row) {
    auto& pts = Task.layer(L).points;
    if (row >= static_cast<int>(pts.size())) pts.resize(static_cast<std::size_t>(row) + 1);
    return pts[static_cast<std::size_t>(row)];
}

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
    if (Modified && AskUnsaved() == 3) return false;
    ResetSectionData(Task);
    TaskFileName.clear();
    Modified = false;
    Task.coordinates = true;
    return true;
}

void SectionFrame::SwitchToDistances(int typOdl) {
    if (Task.coordinates)
        for (int L = 1; L <= LayerCount; ++L) {
            if (auto c = CountLayerPoints(Task, L)) Task.layer(L).count = *c;
            ComputeDistances(Task, L);
        }
    Task.coordinates = false;
    Task.typOdl = typOdl;
    MarkModified();
}

void SectionFrame::ReadTaskFile(const std::string& path) {
    const TaskReadResult r = ReadSectionTaskFile(path, Task);
    LastError = r.error;
    if (!r.ok) kavro::ui::showError(r.error);
}

void SectionFrame::WriteTaskFile(const std::string& path) {
    for (int L = 1; L <= LayerCount; ++L) {
        if (auto c = CountLayerPoints(Task, L)) Task.layer(L).count = *c;
        ComputeDistances(Task, L);
    }
    if (!WriteSectionTaskFile(path, Task, TaskCoordinateDecimals()))
        throw std::runtime_error("Nie można zapisać pliku " + path);
}

void SectionFrame::ClearData(bool) {
    const bool coordinates = Task.coordinates;
    ResetSectionData(Task);
    Task.coordinates = coordinates;
}

void SectionFrame::ComputeAll() {
    ComputeSections(Task);
    OrderTableRows(Task);
}

bool SectionFrame::HasReportRows() const {
    return std::any_of(Task.layers.begin(), Task.layers.end(), [](const SectionLayer& l) { return l.count > 0; });
}

void SectionFrame::WriteReportTitle(TReportFile& file, const TReportOutput& output) {
    WriteReportLine("^j\"0\"b\"1\"h\"" + Env.Options.ReportTitleHeight + "\"t\"1\"^PRZEKROJE", kSectionTitle, file,
                    output);
    WriteReportLine("^b\"0\"h\"" + Env.Options.ReportFontHeight + "\"^", kSectionBody, file, output);
}

void SectionFrame::WriteReportBody(TReportFile& file, const TReportOutput& output) {
    const int xy = Env.Options.XYDecimals, hd = Env.Options.HDecimals;
    for (int L = 1; L <= LayerCount; ++L) {
        const SectionLayer& l = Task.layer(L);
        if (l.count <= 0) continue;
        WriteReportLine("Warstwa " + std::to_string(L) + (l.n.empty() ? "" : " - " + l.n), kSectionBody, file, output);
        WriteReportLine("Numer\tX\tY\tH\tD sąsiednie\tD skumulow.\tSpadek", kSectionBody, file, output);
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
