#pragma once
// The reports of the cross-section window: the section point report of the
// loaded task or of every task of a chainage range, the volume table turned
// into report markup, the areas report of the options dialog, and the cut
// and fill volume run with its text export.
#include <functional>
#include <string>
#include <vector>

#include "compute/sections/sectionareas.h"
#include "compute/sections/sectionfiles.h"

namespace kavro::sections {

class SectionFrame;

// The optional columns of the section report ("Odl. sąsiednie",
// "Odl. skumulowane", "Odl. od hektometrów").
struct ReportColumns {
    bool ds = false, dk = false, dh = false;
};

// The head text of a layer's table.
std::string SectionTableHead(bool coordinates, const ReportColumns& c);
// The line of one point, as long as the head.
std::string SectionPointLine(const SectionTask& task, const SectionPoint& p, const ReportColumns& c, int xyDecimals,
                             int hDecimals);
// The chainage line text after the height directive: "Hektometr: 325.50".
std::string ChainageText(const TaskInfo& info);
// The task's file name without its folder, up to its first "."; "NoName"
// for an unsaved task.
std::string TaskTitleName(const std::string& fileName);

struct SectionReportRequest {
    bool rewrite = false;
    bool allTasks = false;
    bool volumePage = false;  // the volume table (obj.txt) instead of the points
    double from = 0, to = 0;  // the chainage range of "all tasks"
    ReportColumns columns;
    std::string objPath;  // empty: bin/obj.txt
};

// The report into wyniki.tmp or the journal. With all tasks the save
// question comes first (false when cancelled); the tasks are read beside the
// window, which keeps its own. False, after a message naming the file, when
// the report cannot be written.
bool WriteSectionReport(SectionFrame& frame, const SectionReportRequest& r);

// The report commands. Each sets the results-journal switch for its report
// and gives the user's setting back afterwards.
// "Raport": journal off, the report, filed in the register under `group`
// (0: by its title).
bool SectionReportToRegister(SectionFrame& frame, SectionReportRequest r, int group = 0);
// "Drukuj wyniki": journal off, wyniki.tmp written anew, rap.rtf, the editor.
bool SectionReportToEditor(SectionFrame& frame, SectionReportRequest r);
// "Raport" of the export page: journal on, the report appended to it.
bool SectionReportToJournal(SectionFrame& frame, SectionReportRequest r);

// "zapamietaj" of the options dialog: the areas of layers `lower` and
// `upper` as shown (fields' texts). False after a message naming the file.
bool WriteAreasReport(SectionFrame& frame, const std::string& lower, const std::string& upper,
                      const std::string& above, const std::string& below, const std::string& balance);

// Areas of the loaded task for the options dialog and the volume run; a
// failing count shows its message.
// The areas report with the journal off, then filed (group 9) or left in
// wyniki.tmp for the results window.
bool AreasReport(SectionFrame& frame, bool file, const std::string& lower, const std::string& upper,
                 const std::string& above, const std::string& below, const std::string& balance);
LayerAreas AreasWithMessage(SectionFrame& frame, int lower, int upper);

struct VolumeRequest {
    int lower = 1, upper = 2;
    double from = 0, to = 0;  // report range, metres
    int version = 1;
    bool exportMode = false;
    double exportFrom = 0, exportTo = 0;
    TextExportOptions exportOptions;
    std::string objPath;  // empty: bin/obj.txt
    // Polled once per section; true stops the run after it.
    std::function<bool()> stopRequested;
};
struct VolumeOutcome {
    bool written = false;
    std::string path;  // obj.txt or the export file
    int sections = 0, failed = 0;
    bool stopped = false;
};

// The volume report (obj.txt) or, in export mode, the text export of the
// layers of every task of the export range. The window is left holding the
// last task read.
VolumeOutcome VolumeReport(SectionFrame& frame, const VolumeRequest& r);

// The lines of a volume table file (code page 1250 or UTF-8); empty when it
// cannot be read.
std::vector<std::string> ReadVolumeTable(const std::string& path);

}  // namespace kavro::sections
