#pragma once
// The controller of the window "Przecięcia": the five pages of one
// intersection task, their cell edits (every edit of a task marks it
// modified), fetch by number, the sheet designation, the line-pair delete,
// and the compute, report and sketch of the page shown.
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/basic/lineintersect.h"

namespace kavro::calc {

class IntersectionCalc : public CalcFrame {
public:
    IntersectionCalc();

    IntersectionTask Task;
    int Page = kSheetFramePage;    // the window opens on the frame page
    bool RotateAboutStart = false;  // katbtn down

    // After an edit of a cell of the page shown: marks the task modified;
    // number cells also set NumberEdited.
    void CellEdited(bool numberCell);
    // Fetch by number on page 0: grid row (0-based, three per pair) and
    // column 1 (start) or 5 (end); fills the code (5 characters) and X, Y.
    bool FetchLinePoint(int gridRow, int column);
    // Fetch on pages 1 to 4 for a record of the page (0-based): the frame
    // page takes the whole point, the circle pages code, X and Y only.
    bool FetchPagePoint(int record);
    // The designation typed on the frame page: its corners from the 1965
    // sheet it names; false (corners kept) when it is empty or not a sheet.
    bool SheetDesignationEdited();
    // "&Kasuj linie" on page 0: the pair of the grid row goes, the later
    // ones move up.
    void DeleteLinePair(int gridRow);
    // The radius shown under the three-point page, empty when none.
    std::string RadiusText() const;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;

private:
    IntersectionSettings settings() const { return IntersectionSettings::From(Env.Options); }
};

}  // namespace kavro::calc
