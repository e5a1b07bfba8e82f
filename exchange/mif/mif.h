#pragma once
// MapInfo interchange files (MIF): open and closed objects of layers written
// as Plines and Regions, and the regions of a file read back as closed
// objects. Only geometry: no MID file, no texts, points or symbols. A MIF x
// is the map's Y (east), a MIF y the map's X (north).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Ttabele;
struct MapExtent;
struct VertexEntry;

namespace kavro::exchange::mif {

// Lines of the header, each ending in CR LF.
std::string MifHeader(const MapExtent& extent);
// "Pline n", the vertices (Y, blank, X), "    Pen (1,2,0)".
std::string MifPline(std::span<const VertexEntry> vertices);
// "Region 1", n + 1 in 3 characters, the vertices and the first again, the
// pen and brush lines.
std::string MifRegion(std::span<const VertexEntry> vertices);

struct MifExportRequest {
    std::vector<std::string> Layers;  // names, in the order written
    // The export range of an object's extent (min X, min Y, max X, max Y);
    // empty: every object.
    std::function<bool(double, double, double, double)> InRange;
    std::function<bool()> Stop;  // polled per object; empty: never
};

struct MifExportResult {
    bool Done = false;
    int Plines = 0, Regions = 0;
    std::string Error;  // "Błąd pliku" and why
};

// Writes the objects of the layers: 'o' as Plines; 'd', 'u', 'z' as Regions;
// other kinds are not written. A file that cannot be written: nothing is
// kept of it and Error says why.
MifExportResult ExportMif(Ttabele& table, const std::string& fileName, const MifExportRequest& request);

// ---- reading ----

// The words of a MIF text: runs of characters other than blank, CR, LF and
// NUL, within lines of at most 255 characters (a longer line is cut there).
class MifTokens {
public:
    explicit MifTokens(std::string_view text) : text_(text) {}
    // The next word; false at the end of the text.
    bool Next(std::string_view& word);
    // The line (from 1) of the word Next gave last.
    int Line() const { return line_; }

private:
    std::string_view text_;
    int line_ = 0;
    std::size_t pos_ = 0;     // start of the current line
    std::size_t col_ = 0;     // position in it
    std::size_t lineEnd_ = 0; // end of the line's usable part
    bool haveLine_ = false;
};

struct MifRegions {
    // Each region of one polygon ("Region 1"): its vertices as (X, Y), the
    // repeated last point left out.
    std::vector<std::vector<std::pair<double, double>>> Regions;
    // Regions not read: of several polygons ("Region 2", a polygon with a
    // hole among them), whose point count is not a number, below 3 or above
    // the buffer, or cut short; each named with its line.
    int Skipped = 0;
    std::vector<std::string> SkippedWhat;
};
MifRegions ReadMifRegions(std::string_view text);

struct MifImportResult {
    bool Read = false;
    int Objects = 0, HelperPoints = 0, Skipped = 0;
    std::vector<std::string> SkippedWhat;  // as MifRegions gives them
    std::string Error;
};
// Stores the regions of the file as objects of `letter` on `layer`, their
// vertices on existing points or new helper points.
MifImportResult ImportMifFile(Ttabele& table, const std::string& fileName, std::int32_t layer, char letter);

// The letter of a layer's objects: 'u' land use, 'd' parcels, else 'z'.
char LetterOfLayerKind(std::string_view typW);

}  // namespace kavro::exchange::mif
