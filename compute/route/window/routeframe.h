#pragma once
// The route-design window without widgets ("Projektowanie tras", ModuleKind
// 25): the route data the grids edit in place, the current page, the look-up
// of typed vertex and grade-line numbers, the column hints, the curve-type
// rule of "K1", the task file, the computation with its messages, the grade
// line of the chart and the questions on closing. Task name, the unsaved
// question, the "~" backup, the point tables and fetching are the frame's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compute/basic/calcframe.h"
#include "compute/route/routecompute.h"
#include "compute/route/routemodel.h"
#include "compute/route/routereport.h"
#include "compute/route/routerows.h"

namespace kavro::route {

inline constexpr std::uint8_t RouteModuleKind = 25;

// The pages, in the order of their tabs.
enum RoutePage {
    PageRoute,
    PageMainPoints,
    PageIntermediate,
    PageAdditional,
    PageVertical,
    PageEdge,
    PageQueries,
    PageControl,
    RoutePageCount
};

// Grid columns of the vertex grid (0 is the row number).
enum VertexColumn {
    ColHekt = 1, ColMetr, ColNr, ColX, ColY, ColH, ColR, ColK1, ColLuk, ColK2, ColGamma, ColUwagi, ColTyp
};

inline constexpr const char* MsgSetCurveType = "Ustaw typ krzywej (kolumna TYP)";
inline constexpr const char* MsgPointsNotStored =
    "Punkty nie zostały zapisane do tabeli roboczej. Zamknąć okno projektowania tras ?";

// "1. Łuk", "2. Klot.-łuk-klot.", "3. Biklotoida"; empty for none.
std::string CurveTypeCaption(CurveType t);

class RouteFrame : public calc::CalcFrame {
public:
    RouteFrame();

    RouteData Data;
    RouteResult LastResult;
    // Cleared by a computation that made points, set when they are stored.
    bool PointsStored = true;
    int CurrentPage = PageEdge;
    // A fetched number: the next move into "X" passes the fetched values.
    bool SkipCoordinates = false;
    // "Przedrostek dla numerów wyliczanych punktów:" of the edge page.
    std::string EdgePrefix = "k";
    // The program's error list; unset: the code alone is said.
    std::function<void(int code)> ShowErrorCode;

    // Options of a new window taken from the program's options.
    void ResetOptions();

    // After a finished cell edit (0-based row, grid column): the modified
    // mark and, for a number typed into "Nr" of the vertex or grade-line
    // grid, the point's values. True when a point was fetched.
    bool CellEdited(int page, int row, int column);
    // Where the cursor goes when it moves to `column` of `page`; nullopt: it
    // stays there. Clears SkipCoordinates.
    std::optional<int> CursorMoved(int page, int column);
    // The hint of a column for the status panel; nullopt: the panel stays.
    static std::optional<std::string> ColumnHint(int page, int column);
    // "K1" takes no typing: entering it opens the curve dialog for a vertex
    // with a curve type (true), else the message says to set one.
    bool K1Entered(int row);

    // The grade line: (station, height) of the grade-line rows with a
    // height, by station.
    std::vector<std::pair<double, double>> GradeLine() const;

    // FormCloseQuery: the unsaved question (cancel keeps the window), then,
    // with points not stored, the question about them.
    bool CanCloseWindow();

    void ReadTaskFile(const std::string& path) override;
    void WriteTaskFile(const std::string& path) override;
    // The current page's tables, or every table.
    void ClearData(bool allPages) override;
    // The route computed, then its profile (edges, controlled points,
    // heights); the messages shown.
    void ComputeAll() override;
    // The title and the vertex section are always there.
    bool HasReportRows() const override { return true; }
    void WriteReportTitle(TReportFile& file, const TReportOutput& output) override;
    void WriteReportBody(TReportFile& file, const TReportOutput& output) override;

    // Report, sketch, row commands and the options' aftermath.
    // The report switches, from init.INI of the bin folder.
    ReportPartSwitches ReportParts{true, true, true, true, true, true, true, true, true};
    static std::string ReportPartsFile();
    void LoadReportParts();
    kavro::sketch::SketchData BuildSketch() override;
    // "Rysunek": the route as it stands, without computing; false when a
    // sketch file could not be written (said).
    bool RouteSketchCommand();
    // The table of the row commands on a page; on the controlled-points page
    // the upper (0) or lower (1) grid with the focus, -1 neither.
    static RowTable RowTableOf(int page, int focusedGrid);
    // "Wstaw linie": refused with a message when the last row holds data.
    bool InsertRowCommand(RowTable t, int row);
    bool DeleteRowCommand(RowTable t, int row);
    // "Wklej współrzędne" on the query or controlled-points page: the count.
    int PasteRouteCommand(int page);
    // After the options dialog: the renumbering asked for, and the station
    // form when it changed (true then).
    bool OptionsClosed(bool hektMetrBefore);
    // Entering "Uwagi" of an additional point: its number by station.
    bool AdditionalRemarkEntered(int row);

private:
    void showMessages(std::size_t curveMessages);
};

}  // namespace kavro::route
