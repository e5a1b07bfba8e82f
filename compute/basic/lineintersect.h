#pragma once
// The five intersection computations of one task: pairs of lines (each line
// optionally shifted parallel and turned), a segment and the frame of a map
// sheet, a line and a circle, two circles, and the circle through three
// points; their task file (INI text, the older 184-byte binary records), the
// report of a page and its sketch.
//
// X is north, Y east, angles in grads unless the options say degrees; 1e20
// marks an absent value. Messages go through platform/ui.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/services/geometry/geometry.h"
#include "core/services/sketch/sketch.h"
#include "settings/optiondefaults.h"

struct Topcja;
struct TReportOutput;
class TReportFile;
class TBigIniFile;

namespace kavro::calc {

// Stores one point unless the batch was aborted; writes the number the point
// was stored under into `number`. False when nothing was stored.
using StorePointFn = std::function<bool(PointRecord point, std::string& number)>;

inline constexpr int kLineRowCount = 100;
inline constexpr std::size_t kLineNumberLength = 12;
inline constexpr std::size_t kLineCodeLength = 5;

// One pair of lines and their intersection.
struct LineRow {
    std::string StartNumber1, EndNumber1, StartNumber2, EndNumber2, ResultNumber;  // at most 12 characters
    std::string StartCode1, EndCode1, StartCode2, EndCode2, ResultCode;            // at most 5 characters
    double StartX1 = 1e20, StartY1 = 1e20, EndX1 = 1e20, EndY1 = 1e20;
    double StartX2 = 1e20, StartY2 = 1e20, EndX2 = 1e20, EndY2 = 1e20;
    double ResultX = 1e20, ResultY = 1e20;
    double Offset1 = 1e20, Offset2 = 1e20;  // metres, positive to the right of the line's direction
    double Angle1 = 1e20, Angle2 = 1e20;    // turn (clockwise), the user's angle unit

    // A row without its own first line uses the one of the nearest earlier row.
    bool HasOwnFirstLine() const;
};

struct SheetFrameTask {
    PointRecord LineStart, LineEnd, Intersection1, Intersection2;
    std::string SheetDesignation;  // at most 10 characters
    // Upper left: the north-west corner (largest X, smallest Y).
    double FrameUpperLeftX = 1e20, FrameUpperLeftY = 1e20;
    double FrameLowerRightX = 1e20, FrameLowerRightY = 1e20;
};

enum IntersectionPage : int {
    kLinesPage = 0,
    kSheetFramePage = 1,
    kLineCirclePage = 2,
    kCirclesPage = 3,
    kThreePointPage = 4,
};

struct IntersectionTask {
    std::vector<LineRow> LineRows = std::vector<LineRow>(kLineRowCount);
    SheetFrameTask Frame;
    // Line start, line end (H: the parallel shift), centre (H: the radius),
    // intersection 1, intersection 2.
    std::array<PointRecord, 5> LineCircleRows;
    // Centre 1 (H: radius 1), centre 2 (H: radius 2), intersection 1, 2.
    std::array<PointRecord, 4> CircleRows;
    // Points 1 to 3 and the centre.
    std::array<PointRecord, 4> ThreePointRows;
    double CircleRadius = 1e20;

    void ClearPage(int page);
    void Clear();
};

struct IntersectionSettings {
    kavro::geometry::GeometryOptions geometry;
    int xyDecimals = kavro::options::defaults::XYDecimals;
    std::string titleHeight = kavro::options::defaults::ReportTitleHeight;
    std::string textHeight = kavro::options::defaults::ReportFontHeight;

    static IntersectionSettings From(const Topcja& options);
};

// Rows from the first whose second line has both ends complete.
int LineRowCount(const IntersectionTask& task);
// True when the point lies on the segment (within 0.1 mm of length).
bool PointOnSegment(double X1, double Y1, double X2, double Y2, double X, double Y);
// The centre into ThreePointRows[3] and CircleRadius; false for three points
// on one line (nothing changed).
bool CircleThroughThreePoints(IntersectionTask& task);

// The computations of the pages. Each stores its points through `store` (may
// be empty) and gives whether it computed anything.
// rotateAboutStart: turned lines turn about their start point, else about
// their middle.
bool ComputeLineIntersections(IntersectionTask& task, bool rotateAboutStart, const IntersectionSettings& settings,
                              const StorePointFn& store);
bool ComputeSheetFrameIntersections(IntersectionTask& task, const StorePointFn& store);
bool ComputeLineCircleIntersection(IntersectionTask& task, const IntersectionSettings& settings,
                                   const StorePointFn& store);
bool ComputeCircleIntersection(IntersectionTask& task, const StorePointFn& store);
bool ComputeThreePointCircle(IntersectionTask& task, const StorePointFn& store);
bool ComputeIntersectionPage(IntersectionTask& task, int page, bool rotateAboutStart,
                             const IntersectionSettings& settings, const StorePointFn& store);

// Task file. Values with the XY decimals (angles with 4).
void WriteIntersectionTask(TBigIniFile& ini, const IntersectionTask& task, int xyDecimals);
// Reads the INI sections into an emptied task; false when none of the first
// values of the five pages is there (then the file is an old binary task).
bool ReadIntersectionTaskIni(TBigIniFile& ini, IntersectionTask& task);
// The old binary layout: rows of the line page, then the frame page's points
// and its frame. Fewer than two records give nothing.
void DecodeOldIntersectionTask(const std::string& bytes, IntersectionTask& task);
// Whether the records the old layout's reading takes hold numbers and codes
// as the layout has them (else the file is no such task).
bool OldIntersectionRecordsOk(const std::string& bytes);
inline constexpr std::size_t kOldIntersectionRecordSize = 184;
// A task file, either layout; a file that cannot be read leaves the task
// empty. A folder, a device or bytes that are no old task are refused
// (kavro::calc::TaskFileRefused).
void ReadIntersectionTaskFile(const std::string& path, IntersectionTask& task);
// Throws kavro::IniError when the file cannot be written.
void SaveIntersectionTaskFile(const std::string& path, const IntersectionTask& task, int xyDecimals);

// The report lines of a page after BeginReportFile; `sketch` (may be empty)
// writes the sketch picture where the page has it.
void WriteIntersectionReport(TReportFile& file, const TReportOutput& output, const IntersectionTask& task, int page,
                             const IntersectionSettings& settings, const std::function<void(TReportFile&)>& sketch);

// The same in two parts: the title lines (for page 0 the first row's), and
// the rest, with the sketch after the later rows' titles of page 0.
void WriteIntersectionReportTitle(TReportFile& file, const TReportOutput& output, const IntersectionTask& task,
                                  int page, const IntersectionSettings& settings);
void WriteIntersectionReportBody(TReportFile& file, const TReportOutput& output, const IntersectionTask& task,
                                 int page, const IntersectionSettings& settings,
                                 const std::function<void(TReportFile&)>& sketch);

// Points (mark "2" given, "1" computed) and lines of a page's sketch.
kavro::sketch::SketchData IntersectionSketch(const IntersectionTask& task, int page);

}  // namespace kavro::calc
