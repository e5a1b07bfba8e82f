#pragma once
// The map measuring window without widgets: twelve pages of rows filled by
// points picked in a map or typed, each page's computation, the stores into
// the map's point table (points through the point store, offset lines,
// divisions and angle texts through core/edits), the running logs of the
// polar and orthogonal pages, the reports and the instrument page's input.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/tachymetry/instrumentline.h"
#include "compute/tachymetry/mapmeasure.h"

namespace kavro::tachy {

// The pages, in the notebook's order.
enum MeasurePage : int {
    kPageDistance = 0,
    kPagePolar = 1,
    kPageOffsets = 2,
    kPageLines = 3,
    kPageArea = 4,
    kPageAngle = 5,
    kPageIntersection = 6,
    kPageFit = 7,
    kPageProjection = 8,
    kPageOffsetLine = 9,
    kPageInstrument = 10,
    kPageDivision = 11,
    kMeasurePages = 12
};

// Data rows of each page's grid (row 0, the heading, has no record).
int MeasurePageRows(int page);
// The page caption ("Odległ.") and the selector's item ("Odległości i
// azymuty"; empty for page 7, which has none).
const char* MeasurePageCaption(int page);
const char* MeasurePageItem(int page);
// Selector item <-> page (item = page for 0 to 6, page - 1 from 8 on).
int MeasurePageOfItem(int item);
int MeasureItemOfPage(int page);

// The caption of the active cell (empty: the caption stays).
std::string MeasureCellHint(int page, int column, int row, bool linear, bool orderLPC);

inline constexpr const char* kMeasureCaption = "Pomiary i obliczenia na mapie";
inline constexpr const char* kNoDiskRoom = "Za mało miejsca na dysku dla prawidłowej pracy programu";
inline constexpr const char* kReportFailed = "Nie można zapisać raportu";
inline constexpr const char* kNumberTaken = "Punkt o numerze %s jest już w tabeli";
inline constexpr const char* kObjectTooLong = "Obiekt ma więcej wierzchołków niż mieści tabela";

class MapMeasureFrame : public kavro::calc::CalcFrame {
public:
    MapMeasureFrame();
    ~MapMeasureFrame() override;

    // The table of the picked points (empty until the first pick).
    const std::string& TableName() const { return tableName_; }
    // Binds the table (the project's list of Env.Tables); every page is
    // emptied when it differs from the one bound.
    void BindTable(const std::string& name);
    // AcceptMapPoint: the point `idP` of `table` into the active page.
    void AcceptMapPoint(std::int32_t idP, const std::string& table);
    // A record (as read from the map) into the active page.
    void AcceptPoint(PointRecord p);

    int ActivePage = kPageDistance;
    int CursorRow = 1, CursorColumn = 0;

    // Rows 1..MeasurePageRows(page) of each page (index 0 unused).
    std::vector<PointRecord>& Rows(int page) { return rows_[static_cast<std::size_t>(page)]; }
    const std::vector<PointRecord>& Rows(int page) const { return rows_[static_cast<std::size_t>(page)]; }
    // Page 7: running measure and offset per row.
    std::array<double, 4> FitRunning{}, FitOffset{};

    // Inputs of the pages.
    double PolarDirection = kMeasureNoValue, PolarDistance = kMeasureNoValue, PolarThird = kMeasureNoValue;
    bool PolarHeightDifference = false;
    double OffsetRunning = kMeasureNoValue, OffsetOffset = kMeasureNoValue;
    std::string AreaNumber;
    bool OrderLPC = true;
    bool AngleToMap = false;
    bool LinearIntersection = true;
    double FitEndMeasure = kMeasureNoValue;
    bool StoreUnnumberedProjection = true;  // cb_bez
    double Shift = kMeasureNoValue;         // page 9
    bool DivideIntoParts = true;
    int DivisionParts = 2;
    double DivisionLength = kMeasureNoValue, DivisionStart = 0;
    int AutoNumber = 0;
    bool DivisionSegments = false, DivisionFirstOnly = false;

    // Results shown in the panels.
    double Azimuth = kMeasureNoValue, LastDistance = kMeasureNoValue, DistanceSum = 0;
    double RealDeviation = kMeasureNoValue, AllowedDeviation = kMeasureNoValue;
    double Area = kMeasureNoValue;
    MeasureAngleResult Angle;
    MeasureFitResult Fit;
    double ProjectionRunning = kMeasureNoValue, ProjectionOffset = kMeasureNoValue;
    std::int32_t LastObject = 0;   // page 9's new object
    int LastDivisionPoints = 0;    // page 11's points

    bool ComputedByOblicz = false;

    // Texts of the panels as the window shows them.
    std::string XYText(double v) const;
    std::string AngleText(double grads) const;
    std::string DivisionLengthCaption() const;  // "Długość odcinka: ..." or empty

    // zeruj: the active page emptied; ResetAll: every page.
    void ResetPage(int page);
    void ResetAll();
    // fresh: the active page computed (and stored).
    void Fresh();
    // "Oblicz": fresh, then page 0 stores its rows; page 7 shows page 2.
    void Compute();
    // Page 2 while its cells change: the measured length against the one
    // from coordinates (RealDeviation, AllowedDeviation); with `lengthToRow3`
    // the plane length into row 3's fifth cell.
    void CheckOffsetLine(bool lengthToRow3);
    // "Wczytaj zaznaczony obiekt z mapy" of pages 9 and 11: the vertices of
    // the map object `idO` of kind `kind` into the active page's rows (a
    // ring closed on its first vertex). Only lines ('o') and rings ('z'); an
    // object longer than the grid is refused with kObjectTooLong and the
    // page left as it was.
    bool LoadMapObject(std::int32_t idO, char kind);
    // Page 3's "Powtórz prostą podstawową": line 2 and the crossing emptied.
    void RepeatBaseLine();
    // "Drukuj wyniki" / "Raport" of the active page. False when there is
    // no report (page 10 and the pages without a writer) or it could not be
    // written; nothing is then filed or shown.
    bool HasReport() const;
    bool PrintResults();
    bool FileReport();
    // The open maps of the table: one element drawn ("p" a point, "n" a
    // text, "o" / "z" an object), or, where that is not given, the whole
    // map redrawn after a store.
    std::function<void(std::int32_t id, char kind)> DrawOnMaps;
    std::function<void()> RedrawMap;
    // The object selected on an open map of the table (Id_o and kind), for
    // "Wczytaj zaznaczony obiekt z mapy"; none: nothing is read.
    std::function<std::optional<std::pair<std::int32_t, char>>()> SelectedMapObject;
    // The caption asked for (the window shows it).
    std::function<void(const std::string&)> OnCaption;
    // Around a point-store batch: true before it, so that the program's
    // stay-on-top windows step back behind its dialogs, false after it.
    std::function<void(bool before)> StepBackTopWindows;
    // Runs a message of the window ("Brak przesunięcia !", the disk-room
    // warning) with the window out of the way.
    std::function<void(const std::function<void()>& message)> AroundMessage;

    // The running logs (bin/pomiary.bgn, bin/pomiary.ort).
    void WritePolarLog();
    void WriteOffsetLog();

    // The instrument page.
    InstrumentLineReader Reader;
    InstrumentStation StationFile;
    TaskFormat StationFormat() const;
    // A line received: logged by the caller; stored or written here. The
    // text shown in Edit1 comes back.
    std::string TakeInstrumentLine(const std::string& raw);
    // "Nowe stanowisko" with the answers to "Podaj nr" and "Podaj hi":
    // asks for another name while the file exists and the user wants one.
    bool NewStation(const std::string& number, const std::string& height);
    std::string StationFolder() const;
    int StoredFromInstrument = 0;

    // CalcFrame
    void ReadTaskFile(const std::string&) override {}
    void WriteTaskFile(const std::string&) override {}
    void ClearData(bool) override { ResetAll(); }
    void ComputeAll() override { Fresh(); }
    bool HasReportRows() const override { return HasReport(); }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

private:
    void storeRows(int page, const std::vector<int>& rows, bool keepHeights, bool unnumbered = false);
    void computeDistance();
    void computePolar();
    void computeOffsets();
    void computeLines();
    void computeArea();
    void computeAngle();
    void computeIntersection();
    void computeFit();
    void computeProjection();
    void computeOffsetLine();
    void computeDivision();
    std::int32_t objectLayer() const;
    kavro::geometry::GeometryOptions geometry() const;
    bool writeReportFile();
    // The pages' point stores: a session of their own, for the switches
    // they set (points without a number, no number check).
    void beginPoints();
    bool storePoint(const PointRecord& point, std::string& number);
    void endPoints();
    void measureMessage(const std::string& text, bool warning);
    void mapsDraw(std::int32_t id, char kind);
    void mapsDone();

    std::array<std::vector<PointRecord>, kMeasurePages> rows_;
    std::array<PointRecord, 5> polarLogged_{}, offsetLogged_{};
    bool polarLogUsed_ = false, offsetLogUsed_ = false;
    bool logCopyFailed_ = false;
    std::string tableName_;
    bool mapsStale_ = false;
    PointStoreSession points_;
};

}  // namespace kavro::tachy
