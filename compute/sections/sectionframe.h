#pragma once
// The cross-section window without widgets ("PRZEKROJE", ModuleKind 27): one
// task of 15 layers on the computation window frame, with fetch by number
// into a layer, the section computation and the task files.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/sections/sectiondata.h"
#include "compute/sections/sectionfiles.h"

namespace kavro::sections {

inline constexpr std::uint8_t kSectionModuleKind = 27;

// The open and save dialogs of section tasks, with the task information
// they show and return; unset: the frame's file dialog.
using SectionDialogFunction = std::function<std::optional<std::string>(const calc::FileDialogRequest&, TaskInfo&)>;
SectionDialogFunction& SectionTaskDialog();

class SectionFrame : public calc::CalcFrame {
public:
    SectionFrame();

    SectionTask Task;
    // The line of "Zrzutuj punkty przekroju na prostą", offered again.
    std::array<PointRecord, 2> ProjectionLine{};
    bool ProjectAllLayers = false;

    // The message of the last refused task file; empty when none.
    std::string LastError;

    // init.INI [Przekroje], read when the window is made and written when
    // it closes: which columns of the layer grids take typing (by the
    // grid's columns, 0 the row number), the form sheet with the drawing and
    // the volume report's version 1; "Hekt" gives a new task its chainage
    // form.
    std::array<bool, 16> ColumnEditable{};
    bool Form = true;
    bool RapVer1 = true;
    void ReadWindowSettings(const std::string& iniPath);
    void WriteWindowSettings(const std::string& iniPath) const;

    // The row (0-based) of layer L takes the point of its number from the
    // work table: X, Y and H. The list grows to hold the row. False when not
    // found.
    bool FetchLayerPoint(int L, int row);
    // A row of layer L, the list grown to hold it.
    SectionPoint& Row(int L, int row);
    // Coordinate (XYH) data: the save question, then an empty task; false
    // and nothing changed when it was cancelled.
    bool SwitchToCoordinates();
    // Distance (DH) data of the kind chosen (1 adjacent, 2 cumulative): the
    // distances are computed from the coordinates first; the points stay.
    void SwitchToDistances(int typOdl);

    // "Wklej punkty z tabeli": the point clipboard into layer L at grid row
    // `row` (1-based). False when there is nothing to paste.
    bool PastePointClipboard(int L, int row);
    // "Kopiuj warstwę" and "Wklej warstwę" through bin/przekr.clp.
    bool CopyLayer(int L);
    bool PasteLayer(int L);
    // The text export into `path`; false (with a message) when it cannot be written.
    bool ExportText(const std::string& path, const TextExportOptions& o);
    // Every section of a Card/I or GSI file as a task, each saved through
    // the save dialog; the number of tasks written.
    int ImportSectionText(const std::string& path, ImportFormat format);

    // "Zwiększ miąższość" with its questions; true when the target was made.
    bool ThicknessCommand(int source, int target, double m, const std::string& suffix);

    std::optional<std::string> ChooseTaskFile(const calc::FileDialogRequest& r) override;
    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
};

}  // namespace kavro::sections
