#pragma once
// The controller of the polar computation window: the rows, the mode, the
// computation with its store batch, the task files, the report and the
// sketch on the computation window frame.
#include <functional>
#include <string>

#include "compute/basic/calcframe.h"
#include "compute/basic/polar.h"

namespace kavro::polar {

kavro::calc::CalcWindowKind PolarWindowKind();

class PolarFrame : public kavro::calc::CalcFrame {
public:
    PolarFrame();

    PolarTask Task;
    bool PrintH = false;  // "Drukuj kolumnę H"

    // biegbtnClick / wspbtnClick: exchanges the point values; no Modified.
    void SetMode(int mode);
    // The mode's label: "Odchyłka kątowa:" or "Długość ze wsp.:".
    std::string ValueCaption() const;
    // Label2: the misclosure in the user's unit with 4 decimals (empty
    // without one); Label3: the station to reference length.
    std::string MisclosureText() const;
    std::string LengthText() const;
    int Renumber(long long first, long long step, const std::string& prefix, const std::string& suffix);
    // "Przenieś rysunek na mapę": computes, then draws the lines and labels
    // into the work table's map. False with the message when there is no
    // work table or no map, or when the table refuses the drawing.
    bool DrawIntoMapCommand();
    // Redraws the map windows of the work table after a drawing.
    std::function<void()> RedrawMap;

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    void ClearData(bool allPages) override;
    void ComputeAll() override;
    bool HasReportRows() const override;
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;
    kavro::sketch::SketchData BuildSketch() override;

    // Set by a computation that ended at an empty row, as the labels show.
    std::string ShownMisclosure;
    std::string ShownLength;
};

}  // namespace kavro::polar
