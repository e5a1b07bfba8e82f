#pragma once
// The files of the cross-section window besides its tasks: the layer
// clipboard (records of 220 bytes), the plain text export of the layers and
// the Card/I and Leica GSI imports of runs of sections.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/sections/sectiondata.h"

namespace kavro::sections {

inline constexpr std::size_t ClipRecordSize = 220;

// The records of `points`, numbers and texts in code page 1250.
std::string EncodeClipRecords(const std::vector<SectionPoint>& points);
// The records of a clipboard file; none when its size is no whole number of
// records or it holds more than MaxLayerPoints. String lengths are clamped
// to their fields.
std::optional<std::vector<SectionPoint>> DecodeClipRecords(std::string_view bytes);

// "Kopiuj warstwę": the counted points of layer L into `path`. False when
// the file cannot be written.
bool CopyLayerToClipFile(const SectionTask& task, int L, const std::string& path);
// "Wklej warstwę": the records follow the last usable point of layer L.
// A missing file changes nothing; a damaged one is refused with a message
// naming it (in `error`).
bool PasteLayerFromClipFile(SectionTask& task, int L, const std::string& path, std::string& error);

struct TextExportOptions {
    bool LayerName = false;    // "Nazwa warstwy"
    bool Kilometre = false;    // "Kilometr"
    bool PointNumber = false;  // "Numer punktu"
    bool DistanceHeight = false;  // "D/H"
};
// One line per exported layer with points.
std::string ExportLayersAsText(SectionTask& task, const TextExportOptions& o, int xyDecimals, int hDecimals);

// The leading number of a text ("12.5abc" 12.5); 0 when there is none.
double LeadingNumber(std::string_view text);

struct ImportedPoint {
    double Distance = 0;
    double Height = 0;
};
struct ImportedLine {
    double Chainage = 0;
    std::vector<ImportedPoint> Points;
};
// A Card/I line: column 4 "-" for the left side, columns 6..15 the chainage,
// then pairs of distance and height. None for a line shorter than 4.
std::optional<ImportedLine> ParseCardILine(std::string_view line);
// A GSI line with the words "34..", "35.." and "83.." (distance and height
// in millimetres); none otherwise.
std::optional<ImportedLine> ParseGsiLine(std::string_view line);

struct ImportedSection {
    double Chainage = 0;
    std::vector<SectionPoint> Points;  // numbered from 1, `dk` and `h`
};
enum class ImportFormat { CardI = 1, Gsi = 3 };
// The sections of a whole file in order; a new one starts where the chainage
// changes. False with `error` when a section holds more than MaxLayerPoints.
bool ParseSectionImport(std::string_view text, ImportFormat format, std::vector<ImportedSection>& out,
                        std::string& error);
// A section as a new task in distance data of cumulative distances, layer 1,
// its chainage as hectometre and metres.
void FillImportedTask(SectionTask& task, const ImportedSection& s);

}  // namespace kavro::sections
