#pragma once
// The volume and terrain-model window without widgets ("Obliczenie
// objętości", ModuleKind 22): the terrain, outline and section rows in
// RowLists of the computation frame (values X, Y, H), the fixed connections,
// the model settings and volume parameters, and the four computations: the
// terrain model (grid or triangles), the volume, and what later parts add.
// Dialogs and the stop poll come in as hooks, so that tests and the Qt
// window supply them alike.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/terrain/gridmodel.h"
#include "compute/terrain/heightclasses.h"
#include "compute/terrain/modelcontours.h"
#include "compute/terrain/objtask.h"
#include "compute/terrain/section.h"
#include "compute/terrain/tin.h"
#include "compute/terrain/volume.h"
#include "core/edits/meshedits.h"

namespace kavro::terrain {

inline constexpr std::uint8_t kVolumeModuleKind = 22;

enum PointValue { VX, VY, VH, kPointValues };

// par_obj_t: what the volume, contour and section runs share.
struct VolumeParams {
    std::array<PointRecord, 3> PlanePoints;
    double SectionStep = 0;
    double ThickInterval = 5.0, ContinuousInterval = 1.0, AuxiliaryInterval = 0.5, SupplementaryInterval = 0.25;
    double Level = 100.0;
    bool SectionBreakPoints = false, SectionInterpolate = false, SectionExtremesOnly = false;
    bool Thick = true, Continuous = true, Auxiliary = false, Supplementary = false;
    std::uint8_t Generalisation = 5;
    // "wstaw opis" of the four contour classes.
    std::array<bool, 4> ContourLabels{true, true, true, true};
    std::string ModelName = "BezNazwy";
    std::string SectionName;
};

// What "Siatka trójkątów na mapę" gives back.
struct MeshChoice {
    std::int32_t Layer = -1;  // a layer's Nr
    bool Fill = false;        // "wypełnij trójkąty kolorami"
};

enum class VolumeMode { Model, Volume, Contours, Section };

// The data window's set as "Wczytaj H ze zbioru danych" reads it: the field
// of the grid's selected column and the lookup of a row by "numer".
struct DataSetHeights {
    std::string Field;
    bool Float = false;  // the field holds floating-point values
    // The field's value in the row whose "numer" is `number`; nullopt when
    // no row has it or the value is blank.
    std::function<std::optional<double>(const std::string& number)> Find;
};

class VolumeFrame : public calc::CalcFrame {
public:
    VolumeFrame();

    calc::RowList Terrain{TerrainCapacity, kPointValues, VX};
    calc::RowList Outline{OutlineCapacity, kPointValues, VX};
    calc::RowList Section{SectionCapacity, kPointValues, VX};
    std::vector<Connection> Connections = std::vector<Connection>(ConnectionCapacity);

    ModelSettings Model;
    VolumeParams Params;
    bool HorizontalPlane = true;
    VolumeMode Mode = VolumeMode::Model;
    bool TriangleKind = true;  // sb_pr_tr

    // Results of the last volume run.
    VolumeResult Result;
    Plane LastPlane = kavro::terrain::HorizontalPlane(100.0);
    // Status texts of the last runs, for the window.
    std::string Status;
    // The caption's error of the last triangle model ("" when none).
    std::string ModelError;

    // Dialog hooks: false when cancelled. Unset: the values stand, accepted.
    std::function<bool(ModelSettings& settings, bool triangleMode)> AskModelParameters;
    std::function<bool(VolumeParams& params, bool& horizontal)> AskVolumeParameters;
    // The section dialog ("Przekrój pionowy").
    std::function<bool(VolumeParams& params)> AskSectionParameters;
    // The contour dialog ("Interpolacja warstwic").
    std::function<bool(VolumeParams& params)> AskContourParameters;
    // "Wybierz warstwę": a layer's Nr or -1. Unset: layer 1.
    std::function<std::int32_t(const std::vector<LayerChoice>& layers)> ChooseContourLayer;
    // "Wybierz model": false when cancelled.
    std::function<bool(VolumeParams& params)> AskModelChoice;
    // "Siatka trójkątów na mapę" over the model's height range and the
    // map's layers (the height classes are edited there); nullopt: cancelled.
    std::function<std::optional<MeshChoice>(double hmin, double hmax, const std::vector<LayerChoice>& layers)>
        AskMeshSettings;
    // The height-class table; empty: trojk in the program's bin folder.
    std::string HeightClassFile;
    // The map windows of the work table redraw what a run wrote.
    std::function<void()> RedrawMap;
    // The contour work file; empty: warstw.rys in the program's bin folder.
    std::string ContourWorkFile;
    // Called once per grid column; true: stop ("Przerwij", Esc).
    std::function<bool()> PollStop;
    // Told when a computation (ComputeAll) starts (true) and ends (false),
    // before any report question.
    std::function<void(bool running)> RunState;
    // Runs on the triangle model before it is written (the drawing window).
    std::function<void(TinBuilder&)> EditTriangles;

    // licz_ile_wsp: leading rows with X and Y.
    int CountRows(const calc::RowList& rows) const;
    int CountConnections() const;
    // The rows as point records.
    std::vector<PointRecord> Points(const calc::RowList& rows, int count) const;
    void SetPoints(calc::RowList& rows, const std::vector<PointRecord>& points);
    // The mean height of the outline rows with a height; nullopt when none.
    std::optional<double> OutlineMeanHeight() const;

    // <project>/<name>.nmt and .xyz; empty when the name is not a safe file name.
    std::string ModelPath(const std::string& name, const char* ext = ".nmt") const;

    // oblicz_model. True when a model file was written.
    bool ComputeModel();
    // oblicz_obj. True when volumes were computed.
    bool ComputeVolume();

    // interpolacja_warstwic: contours of a model into the work table's map.
    // True when the run went through.
    bool ComputeContours();
    kavro::edits::ContourRunResult LastContours;

    // SpeedButton4: the triangles of a triangle model into the work table's
    // map. True when written.
    bool MeshToMap();
    kavro::edits::MeshResult LastMesh;

    // SpeedButton2: the valid nodes of a grid model as "X Y H" lines in a
    // text file chosen in "Zapisz model w pliku tekstowym". True when written.
    bool ExportModelText();

    // The section task through the model: <project>/<name>.prt. True when written.
    bool ComputeSection();

    // "Wklej współrzędne" on the fixed connections: the clipboard's line
    // marks (the record's last field) made into pairs, appended after the
    // last filled row. The rows written.
    int PasteConnections();
    // "Wczytaj H ze zbioru danych" from the data window's set (null: none
    // open). The terrain rows whose height was set.
    int HeightsFromDataSet(const DataSetHeights* source);

    // printbtnClick: the report filed in the register (journal off).
    void FileReport();
    // druk_btnClick: the report as RTF in the report editor (journal off).
    void PrintReport();

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;
    bool ComputeWentThrough() const override { return lastRunDone_; }

    // The report's lines (kind, text) after the title and font lines.
    std::vector<std::pair<std::uint8_t, std::string>> ReportBodyLines() const;

private:
    bool lastRunDone_ = false;
    bool checkDuplicates(const std::vector<PointRecord>& rows);
    void closeOutline();
    bool poll();
};

// The valid nodes of the grid, i then j, one "X Y H" line each.
std::string GridModelText(const GridModel& g, int xyDecimals, int hDecimals);

// "12.345" in `width` characters, cut to it; blanks for an absent value.
std::string FormatReportNumber(double value, int width, int decimals);

}  // namespace kavro::terrain
