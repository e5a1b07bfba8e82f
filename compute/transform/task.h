#pragma once
// The input of the coordinate-transformation window: mode, options, system
// choice, adjustment rows and points to transform; its task file (INI, and
// the older binary layout read) and the import of received point records.
#include <string>
#include <string_view>
#include <vector>

#include "compute/transform/fitting.h"
#include "core/pointstore/pointstore.h"
#include "settings/optiondefaults.h"

namespace kavro::transform {

enum class TransformMode { Helmert = 0, Affine = 1, BetweenSystems = 2 };

inline constexpr int MaxAdjustmentRows = 500;
inline constexpr int MaxTransformedRows = 10000;

// One side's system: main group 0 1942, 1 1965, 2 1992, 3 2000, 4 geographic
// or geocentric, 5 local; the sub-choice of each group; -1 = none chosen.
struct SystemChoice {
    int main = -1, m42 = -1, z65 = -1, m20 = -1, geo = -1, local = -1;
    bool geographic() const { return main == 4; }
    bool blh() const { return main == 4 && (geo == 0 || geo == 1); }
    bool xyz() const { return main == 4 && (geo == 2 || geo == 3); }
    bool operator==(const SystemChoice&) const = default;
};

struct TransformRow {
    PointRecord p, w;  // primary and secondary side
};

struct TransformTask {
    TransformMode mode = TransformMode::Helmert;
    bool hausbrandt = true;
    bool divideByNMinus2 = true;
    double givenU = 0, givenV = 0;
    bool globalCorrections = false;  // between systems 1965 and 2000
    SystemChoice primary, secondary;
    std::vector<TransformRow> adjustment;   // at most MaxAdjustmentRows
    std::vector<TransformRow> transformed;  // at most MaxTransformedRows
    HelmertParameters lastHelmert;          // written for other readers, not read back
};

struct TaskFileFormat {
    int xyDecimals = kavro::options::defaults::XYDecimals;
    int hDecimals = kavro::options::defaults::HDecimals;
};

// Angles packed as degrees × 10 000 + minutes × 100 + seconds (to the
// microsecond when packing), as older task
// files and instrument imports hold them, to decimal degrees and back.
double UnpackDDMMSS(double packed);
double PackDDMMSS(double degrees);

// Writes the INI task file; false when it cannot be written.
bool WriteTransformTask(const std::string& path, const TransformTask& task, const TaskFileFormat& fmt);

// Reads a task file into `task` (cleared first): the INI layout, or the older
// binary layout when the INI gives no coordinates. False when the file cannot
// be read.
bool ReadTransformTask(const std::string& path, TransformTask& task);

// The older binary layout: records of 88 bytes, 500 adjustment rows, a mode
// record, then the points to transform.
void ReadLegacyTransformTask(std::string_view bytes, TransformTask& task);

// Received point records (text, fixed columns): fills `rows` from the start
// (cleared first) with points in decimal degrees and reduced heights, at most
// MaxTransformedRows. Returns the number of rows filled.
int ReadReceivedPoints(std::string_view bytes, std::vector<TransformRow>& rows);

}  // namespace kavro::transform
