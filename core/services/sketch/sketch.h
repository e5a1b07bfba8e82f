#pragma once
// The computation sketch: the points and lines a computation writes to
// rys.pkt and rys.lne in the program's bin folder, how they are fitted to a
// drawing area, drawn on the screen, on paper and into a report picture, and
// the print options of druk_rys.opc.
//
// Records are read and written field by field, little-endian, with Pascal
// short strings in code page 1250.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class TReportFile;

// Set while the sketch window exists.
extern bool SketchWindowOpen;

namespace kavro::sketch {

struct SketchPoint {
    std::string number;  // at most 15 characters
    double X = 1e20, Y = 1e20;
    std::string code;  // marker: "2" square, "1" circle, "0" small cross
};

struct SketchLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    std::int16_t style = 1;  // 1 solid, 2 dashed, 3 dotted
};

inline constexpr std::size_t kPointRecordSize = 52;
inline constexpr std::size_t kLineRecordSize = 108;
inline constexpr std::size_t kMaxSketchRecords = 4999;

struct SketchData {
    std::vector<SketchPoint> points;
    std::vector<SketchLine> lines;
    bool empty() const { return points.empty() && lines.empty(); }
};

// The stored records.
std::string EncodePointRecord(const SketchPoint& p);
SketchPoint DecodePointRecord(const char* bytes);  // kPointRecordSize bytes
std::string EncodeLineRecord(const SketchLine& l);
SketchLine DecodeLineRecord(const char* bytes);  // kLineRecordSize bytes

// Records of the files' bytes: the size divided by the record size, at most
// kMaxSketchRecords; a short tail is ignored.
SketchData DecodeSketch(const std::string& pointBytes, const std::string& lineBytes);

// <ProgramDir>/bin/rys.pkt and rys.lne.
std::string SketchPointFile();
std::string SketchLineFile();
// Reads both files; a missing or unreadable file gives no records.
SketchData ReadSketchFiles();
// Writes both files anew (points whose X or Y is absent are left out).
// False when a file cannot be written.
bool WriteSketchFiles(const SketchData& data);
// Modification time of rys.pkt (0 when missing), to notice a new sketch.
std::int64_t SketchFileStamp();

// druk_rys.opc.
struct SketchPrintOptions {
    double leftMargin = 2.0;    // cm; kept, not used
    double scale = 1000.0;      // denominator of the fixed scale
    std::uint8_t sketchMode = 1;  // 1 fit to the page, 0 fixed scale
    std::uint8_t confirmed = 0;
    std::uint8_t centreX = 1;
    std::uint8_t centreY = 1;
};
inline constexpr std::size_t kPrintOptionsSize = 20;
std::string SketchPrintOptionsFile();
std::string EncodePrintOptions(const SketchPrintOptions& o);
// Defaults for anything but a 20-byte record.
SketchPrintOptions DecodePrintOptions(const std::string& bytes);
SketchPrintOptions ReadPrintOptions();
bool WritePrintOptions(const SketchPrintOptions& o);

// The extents of the points and both ends of every line; a flat extent
// gets 0.0001 added.
struct Extents {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
};
Extents SketchExtents(const SketchData& data);

// A mapping of map coordinates to pixels: x = round((Y - minY)·s + h),
// y = base - round((X - minX)·s + v), each clamped to ±1073741823.
struct SketchMapping {
    Extents e;
    double scale = 1;
    double hOffset = 0, vOffset = 0;
    double base = 0;
    int x(double Y) const;
    int y(double X) const;
};
// The scale that fits the extents into width × height pixels.
double FitScale(const Extents& e, double width, double height);

// Draws the sketch: numbers at (x + 5, y), lines in black with their styles
// (3 dotted; on paper 3 keeps the previous style), markers of `markerSize`
// half-width. Screen markers: "2" square, "1" circle, "0" cross, others
// none (only inside width × height when clip is set); paper markers: "2"
// square, "1" circle, others a small circle of half-width 2.
struct DrawStyle {
    bool numbers = true;
    bool lines = true;
    bool points = true;
    bool paper = false;
    int markerSize = 3;
    int penWidth = 1;
    bool clipMarkers = false;
    int width = 0, height = 0;
    std::string fontFace = "MS Sans Serif";
    double fontPoints = 6;
};
void DrawSketch(QPainter& painter, const SketchData& data, const SketchMapping& m, const DrawStyle& style);

// The screen view of the sketch window, without the window.
class SketchView {
public:
    void setData(SketchData data) { data_ = std::move(data); }
    const SketchData& data() const { return data_; }
    // Fits the view to a window of the given size with a tool panel.
    void fit(int windowWidth, int windowHeight, int panelWidth);
    void zoomIn(int windowWidth, int windowHeight, int panelWidth);
    void zoomOut(int windowWidth, int windowHeight, int panelWidth);
    // Arrow keys: dx, dy of -1, 0, 1 (left, up negative).
    void pan(int dx, int dy, int windowWidth, int windowHeight);
    // Map coordinates under a window pixel.
    void mapAt(int px, int py, int windowHeight, double& X, double& Y) const;
    SketchMapping mapping(int windowHeight) const;
    void paint(QPainter& painter, int windowWidth, int windowHeight) const;

    bool showNumbers = true;
    bool showLines = true;
    bool showPoints = true;
    double scale() const { return scale_; }
    double hOffset() const { return hOffset_; }
    double vOffset() const { return vOffset_; }

private:
    SketchData data_;
    Extents e_;
    double scale_ = 1, hOffset_ = 0, vOffset_ = 0;
};

// The mapping of a printed page of pageWidth × pageHeight device pixels at
// dpi pixels per inch.
SketchMapping PrinterMapping(const SketchData& data, const SketchPrintOptions& options, int pageWidth,
                             int pageHeight, int dpi, bool portrait);
// Prints the sketch on a painter active on the page.
void PrintSketch(QPainter& painter, const SketchData& data, const SketchPrintOptions& options, int pageWidth,
                 int pageHeight, int dpi, bool portrait);

// The sketch as a picture for the report, in place of the Windows metafile:
// a PNG of width + 60 by height + 20 pixels at 96 pixels per inch.
struct SketchPicture {
    std::string png;
    int width = 0, height = 0;  // pixels
    int unitsPerInch = 96;
};
// Program-wide state of the computations.
extern bool SketchForReport;
extern std::int32_t SketchWidth;
extern std::int32_t SketchHeight;
// The sketch command of a computation: writes both files anew and, unless
// SketchForReport is set, shows the sketch window through the hook the
// shell installs (created when none is open, else brought to front). False
// when a file could not be written.
bool RunSketchCommand(const SketchData& data);
std::function<void()>& SketchWindowHook();
// The picture last drawn by DrawSketchMetafile (none after DeleteSketchPicture).
const SketchPicture* CurrentSketchPicture();
void DeleteSketchPicture();
// Draws the sketch files into the current picture at SketchWidth ×
// SketchHeight (both replaced by the size used); nothing when the files are
// empty or missing. False when nothing was drawn.
bool DrawSketchMetafile();
// The two picture lines of a report for a picture (without "@RYS").
std::vector<std::string> SketchPictureLines(const SketchPicture& picture);
// Appends the picture lines to the report; nothing without a picture.
// Write errors throw ReportIoError.
void WriteSketchToReport(TReportFile& file);

}  // namespace kavro::sketch
