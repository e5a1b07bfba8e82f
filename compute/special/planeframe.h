#pragma once
// The two plane-distance windows without widgets, on the computation window
// frame: the three-point window (Tstatki: three plane points matched to the
// measured rows by number) and the spatial-transformation window
// (Tstatki_v2: one grid, the first three marked rows fix the transformation,
// reference and computed points are stored).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/special/planecalc.h"

namespace kavro::special {

inline constexpr std::uint8_t PlaneModuleKind = 31;

// A report column group: number, W, H, G.
struct PlaneReportColumn {
    bool on = true;
    int width = 9;
};

// The sketch of the carried points in the W-H plane, in pixels of a
// picture of the given size: the axes through the origin, each point with
// its labels one under the other.
struct PlaneSketchItem {
    int x = 0, y = 0;
    std::vector<std::string> labels;
};
struct PlaneSketch {
    bool drawn = false;  // false: the old picture stays
    int width = 0, height = 0;
    int originX = 0, originY = 0;
    double minW = 0, maxW = 0, minH = 0, maxH = 0;
    std::vector<PlaneSketchItem> items;
};

class PlaneFrameBase : public kavro::calc::CalcFrame {
public:
    PlaneFrameBase();

    int Unit = 0;  // index into PlaneUnits
    double UnitFactor() const { return PlaneUnits[static_cast<std::size_t>(Unit)].factor; }
    int DecimalShift() const { return PlaneUnits[static_cast<std::size_t>(Unit)].shift; }
    // Decimals of every numeric cell: coordinate decimals less the unit's shift.
    int Decimals() const;
    int LabelBits = 1;
    std::array<PlaneReportColumn, 4> ReportColumns{{{true, 15}, {true, 9}, {true, 9}, {false, 9}}};

    // The unit chosen by the user: present values rescaled; false when the
    // unit is the current one.
    bool SetUnit(int unit);
    // A typed value cell: "12,5" reads 12.5, an empty text is absent. False
    // for a text that is no number (the cell keeps its value).
    static bool ParseCell(const std::string& text, double& value);

    // "Transmisje z rejestratorów": the unsaved-changes question, the
    // receiver, then transm.log of the program's bin folder. The rows filled;
    // -1 when nothing was read.
    int TransferCommand();
    // Reads a receiver log into the rows; the rows filled.
    int ImportTransferLog(const std::string& path);
    // The receiver dialog: true when it ended with OK. Unset: none.
    std::function<bool()> RunTerminalDialog;

    // Report and print: computed first, written only when that went through.
    void PlaneReportCommand();
    void PlanePrintCommand();
    // Whether the last computation went through.
    bool LastComputeOk() const { return lastOk_; }

    // The sketch for a picture of width x height pixels.
    PlaneSketch DrawSketch(int width, int height) const;

    // The report cells of one row; empty when the row is not reported.
    virtual std::vector<std::string> ReportHeads() const = 0;
    virtual bool ReportRow(int row, std::vector<std::string>& cells) const = 0;

    // CalcFrame hooks shared by both windows.
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    bool ComputeWentThrough() const override { return lastOk_; }

protected:
    // A carried point of the sketch; ref* the reference values shown in
    // front of differences (absent: none).
    struct SketchPoint {
        std::string number;
        double W, H, G;
        double refW = PlaneNoValue, refH = PlaneNoValue, refG = PlaneNoValue;
    };
    virtual std::vector<SketchPoint> sketchPoints() const = 0;
    // Widens the extents by what the window always shows; false when that
    // cannot be drawn.
    virtual bool widenSketch(double&, double&, double&, double&) const { return true; }
    virtual void rescale(double ratio) = 0;
    virtual void fillFromLog(const std::vector<ReceivedShot>& shots) = 0;
    // Stores one carried point; the number it went under back into `number`.
    bool storeCarried(const std::string& number, double W, double H, double G, std::string* stored);
    // The transformation from the three points, or its message.
    bool fit(const std::array<Vec3, 3>& P, const std::array<Vec3, 3>& Q, const char* collinearText,
             PlaneTransform& t);
    std::string value(double v) const;  // a report cell in the number width of its group
    bool lastOk_ = false;
    bool reusingResults_ = false;
};

class StatkiController : public PlaneFrameBase {
public:
    StatkiController();
    std::array<PlanePointRow, 3> Plane;
    std::vector<DataPointRow> Rows = std::vector<DataPointRow>(PlaneRowCount);
    bool ShowDistances = false;

    // A number typed into a plane row (0-2) or a data row: found in the
    // point tables, its coordinates fill the row. True when found.
    bool FetchPlaneRow(int row);
    bool FetchDataRow(int row);
    // "Wklej współrzędne": the count pasted.
    int Paste();

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    std::vector<std::string> ReportHeads() const override;
    bool ReportRow(int row, std::vector<std::string>& cells) const override;

protected:
    std::vector<SketchPoint> sketchPoints() const override;
    bool widenSketch(double& minW, double& maxW, double& minH, double& maxH) const override;
    void rescale(double ratio) override;
    void fillFromLog(const std::vector<ReceivedShot>& shots) override;
};

class Statki2Controller : public PlaneFrameBase {
public:
    Statki2Controller();
    std::vector<SpatialPointRow> Rows = std::vector<SpatialPointRow>(PlaneRowCount);
    bool ResultMode = true;  // W, H, G shown; false: differences
    int ResultView = 0;      // 0 measured, 1 computed, 2 differences
    std::string Suffix = "o";

    void SetResultView(int view);
    bool FetchRow(int row);
    int Paste();
    // "Kasuj linie": the rows below move up, the last becomes empty.
    void DeleteLine(int row);

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    std::vector<std::string> ReportHeads() const override;
    bool ReportRow(int row, std::vector<std::string>& cells) const override;

protected:
    std::vector<SketchPoint> sketchPoints() const override;
    void rescale(double ratio) override;
    void fillFromLog(const std::vector<ReceivedShot>& shots) override;
};

}  // namespace kavro::special
