#pragma once
// The orthogonal survey window without widgets ("Obliczenia ortogonalne",
// ModuleKind 13): the reference rows and the 550 point rows in the frame's
// row lists, the direction, the lengths of the last computation, the report
// content flags, the open command with its file list and batch, and the
// drawing into the map.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/basic/orthodraw.h"
#include "compute/basic/orthogonal.h"
#include "compute/basic/orthoreport.h"

namespace kavro::ortho {

inline constexpr std::uint8_t kOrthoModuleKind = 13;

// What the file-list open dialog gave: the chosen path (empty: nothing or
// cancelled), its folder and the names selected in the list's order.
struct OpenChoice {
    std::string result;
    std::string folder;
    std::vector<std::string> selected;
};

class OrthoController : public calc::CalcFrame {
public:
    // Values of the point rows and of the reference rows.
    enum PointValue { kC3, kC4, kC5, kC6, kH, kDh, kTarget, kPointValues };
    enum ReferenceValue { kX, kY, kRefH, kLength, kReferenceValues };

    OrthoController();

    calc::RowList Points{kRows, kPointValues, kC3};
    // Row 0 the start point, row 1 the end point; row 2 is kept empty.
    calc::RowList Reference{3, kReferenceValues, -1};
    bool Forward = true;
    bool EditHeights = true;
    OrthoLengths Lengths;
    OrthoReportFlags Flags;

    OrthoTask Task() const;
    // Takes the task's rows and direction (the rows are not exchanged).
    void SetTask(const OrthoTask& task);

    // ortobtnClick / wspbtnClick: the direction, with columns 3-4 and 5-6
    // exchanged in every row. A change of direction changes the task.
    void SetDirection(bool forward);
    // After a finished edit of a value cell: the modified flag; dh or h celu
    // give H. True when the edit asks for a computation (the measured
    // length).
    bool ValueEdited(bool reference, int row, int value);
    // After a finished edit of a number or code cell.
    void TextEdited() { MarkModified(); }

    // <ProgramDir>/bin/init.INI; the report flags from it.
    static std::string InitIni();
    void LoadReportFlags(bool absent);

    // OpenBtnClick with the file-list dialog; two or more selected files
    // (chosen with OK) start the batch after its question.
    std::function<OpenChoice()> OpenDialog;
    bool OpenOrBatchCommand();
    // The batch over `files`: each read, computed, stored, reported and
    // filed. False when it stopped at a failure (reported).
    bool RunBatch(const std::vector<std::string>& files);

    // SpeedButton1Click: computes, then draws the survey into the work
    // table's map; `redrawMap` (may be empty: no map window) runs after.
    std::function<void()> RedrawMap;
    bool DrawIntoMapCommand();

    geometry::GeometryOptions Geometry() const;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    sketch::SketchData BuildSketch() override;

private:
    OrthoReportFormat reportFormat() const;
};

}  // namespace kavro::ortho
