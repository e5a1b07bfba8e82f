#pragma once
// Azimuths and lengths of lines, and angles at a vertex, from coordinates:
// the records of both pages, their computation, the task files (.azd and .kty
// as INI text, the older 148-byte binary records), the 172-byte records in
// which a hidden page is parked, the report and the sketch.
//
// One record is one line (azimuth page) or one angle (angle page). On the
// angle page the H fields of points 1 and 2 hold the lengths from the vertex.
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

inline constexpr int kAzimuthRecordCount = 200;

struct AzimuthRecord {
    PointRecord point1;  // line start; angle page: point on the left arm
    PointRecord point2;  // line end; angle page: point on the right arm
    PointRecord point3;  // angle page: the vertex
    double length = 1e20;
    double value = 1e20;  // azimuth or angle, in the user's angle unit
};

enum class AzimuthPage { Azimuths = 1, Angles = 2 };

struct AzimuthSettings {
    kavro::geometry::GeometryOptions geometry;
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
    int angleDecimals = kavro::options::defaults::AngleDecimals;
    // task coordinates with the XY decimals, else 10
    bool roundCoordinates = kavro::options::defaults::RoundCoordinates;
    std::string titleHeight = kavro::options::defaults::ReportTitleHeight;  // report title height
    std::string textHeight = kavro::options::defaults::ReportFontHeight;  // report text height

    static AzimuthSettings From(const Topcja& options);
};

// Stores one point unless the batch was aborted; writes the number the point
// was stored under into `number`. False when nothing was stored.
using StorePointFn = std::function<bool(PointRecord point, std::string& number)>;

// A fresh set of kAzimuthRecordCount empty records.
std::vector<AzimuthRecord> EmptyAzimuthRecords();

bool HasXY(const PointRecord& p);

// Records from the first while point 1 has an X.
int FilledAzimuthRecords(const std::vector<AzimuthRecord>& records);

// Azimuth page: azimuth and length of every record whose points both have X
// and Y; each pair of points stored through `store` (may be empty). Lengths
// are spatial when `spatial` and both heights are present. A record that
// lacks coordinates is left without results and the numbers of its points
// without coordinates go to `missing` (may be null), once each. Gives the
// number of records computed.
int ComputeAzimuths(std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& settings,
                    const StorePointFn& store, std::vector<std::string>* missing = nullptr);
// Angle page: the clockwise angle at the vertex from the left to the right
// arm point, and the arm lengths into the arm points' H, records left out as
// above. Stores nothing.
int ComputeAngles(std::vector<AzimuthRecord>& records, const AzimuthSettings& settings,
                  std::vector<std::string>* missing = nullptr);

// Task files. Writes section TAB (key R, the work table) and one section per
// filled record, the present values only; the results are not written.
void WriteAzimuthTask(TBigIniFile& ini, const std::vector<AzimuthRecord>& records, const std::string& workTable,
                      const AzimuthSettings& settings);
// Reads the INI sections; records the file does not hold stay empty. Gives
// the number of records read.
int ReadAzimuthTaskIni(TBigIniFile& ini, std::vector<AzimuthRecord>& records);
// The older binary layout: 148-byte records, at most kAzimuthRecordCount.
// Bytes whose texts are no such records (a length past its field, control
// characters) are no task: empty records.
std::vector<AzimuthRecord> DecodeOldAzimuthTask(const std::string& bytes);
// Whether the bytes' records are such records.
bool OldAzimuthRecordsOk(const std::string& bytes);
// A task file: the INI layout, or the binary one when the INI gives no record.
// A missing file gives empty records; a folder, a device or bytes that are no
// binary task are refused (kavro::calc::TaskFileRefused).
std::vector<AzimuthRecord> ReadAzimuthTaskFile(const std::string& path);
// Writes the task file; throws kavro::IniError when it cannot be written.
void SaveAzimuthTaskFile(const std::string& path, const std::vector<AzimuthRecord>& records,
                         const std::string& workTable, const AzimuthSettings& settings);

// The parked page: 172-byte records of the filled records.
inline constexpr std::size_t kAzimuthScratchRecordSize = 172;
std::string EncodeAzimuthScratch(const std::vector<AzimuthRecord>& records);
std::vector<AzimuthRecord> DecodeAzimuthScratch(const std::string& bytes);

// Records that the report covers: the filled ones, less the last when it
// lacks point 2 (azimuths) or the vertex (angles).
int ReportedAzimuthRecords(const std::vector<AzimuthRecord>& records, AzimuthPage page);
// The report lines after BeginReportFile: the title, the sketch picture
// (`sketch`, may be empty) and the body; nothing without a record to report.
void WriteAzimuthReportTitle(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                             const AzimuthSettings& settings);
void WriteAzimuthReportBody(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                            const std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& settings);
void WriteAzimuthReport(TReportFile& file, const TReportOutput& output, AzimuthPage page,
                        const std::vector<AzimuthRecord>& records, bool spatial, const AzimuthSettings& settings,
                        const std::function<void(TReportFile&)>& sketch);

// Points and lines of the sketch of a page.
kavro::sketch::SketchData AzimuthSketch(AzimuthPage page, const std::vector<AzimuthRecord>& records);

}  // namespace kavro::calc
