#pragma once
// The export dialog without its widgets: the modes and their layouts, the
// row list of a map's layers (one ExportLayerRow per grid row), the options
// the writers read, the selection tools and the export-range test.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::exchange {

struct ExportFieldRow {
    bool Selected = true;
    std::string SourceField;
    std::string TargetField;
};

struct ExportLayerRow {
    bool Selected = false;
    std::string Name;          // the layer's Nazwa, or "Punkty"
    std::string LineTypeText;  // at most 10 characters
    std::uint16_t Colour = 0;
    bool IsPointsRow = false;
    std::string Code;    // at most 20 characters
    std::string Target;  // at most 255 characters
    std::optional<std::vector<ExportFieldRow>> Fields;
};

// What a mode shows and does.
struct ExportModeLayout {
    std::string Mode;
    std::string Caption;
    std::string ActionCaption = "&Eksportuj";
    bool Import = false;
    // Grid columns 2 .. 5 shown (0 and 1 always are).
    bool ShowLineType = false, ShowColour = false, ShowCode = false, ShowTarget = false;
    std::string CodeHeading, TargetHeading;
    // The save dialog's filter and extension, empty when the writer names its files.
    std::string FileFilter, FileExtension;
    bool HasPointsRow = false;
    bool ShowRange = true;  // rw, rnw, cale, cz and the range page
    bool PanelDxf = false, PanelGeoInfo = false, PanelEwmapa = false, PanelDgn = false;
    bool SingleSelection = false;  // "ewi", "imi"
    // Whether the mode's writer is built; the action of the others is off.
    bool Built = false;
};

// The layout of a mode string (compared exactly); nullopt for no mode.
std::optional<ExportModeLayout> LayoutForMode(const std::string& mode);
// Every mode string, in the order of the dialog's description.
const std::vector<std::string>& ExportModes();

// The map window whose view limits an export to "tylko zawartość okna mapy".
struct MapWindowView {
    double X0 = 0, Y0 = 0;  // map X at the top edge, map Y at the left edge
    double k = 1;           // map units per pixel
    int Top = 0, Left = 0;  // offsets of the drawing surface
    int ClientHeight = 0, ClientWidth = 0;
};

// The dialog's switches, with the form's defaults.
struct ExportOptions {
    bool WholeMap = true;  // rw; false: rnw
    bool WhollyInside = false;  // cale
    bool MarkedOnly = false;    // cz
    // DXF.
    bool Fronts = false;        // chkec
    bool SquareGrid = true;     // chkexpsiat
    bool Objects3D = false;     // chk3d
    bool NoPolishLetters = true;  // CHKPOL
    bool PointsAsHeightBlocks = false;  // chkh
    bool Blocks3D = false;              // chkb3d
    bool PointsWithNumbers = false;     // chknk
    bool AllLinesContinuous = false;    // wl
    std::string LineTypeFile;           // eplik
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // minx .. maxy
    // MicroStation.
    bool Direct = false;  // dde
    int FileType = 0;     // rtyppliku: 0 SCR, 1 DGN
    // GEO-INFO, EWMAPA.
    bool ExtraInfo = true;          // chkdod
    bool EwmapaSimple = false;      // chkewmapaprosta
    bool EwmapaCodeFile = true;     // chkkodyewmapa
    bool ImportRegister = false;    // chkoperat
    int EwmapaFileKind = 0;         // grup_import_ew
    bool LandUseRecoding = false;   // chkprzekodowanie
};

// The grid's selection tools over any rows with a `Selected` flag; Toggle
// with `single` clears the others first.
template <class Row>
void ToggleRow(std::vector<Row>& rows, std::size_t row, bool single = false) {
    if (row >= rows.size()) return;
    const bool now = !rows[row].Selected;
    if (single)
        for (Row& r : rows) r.Selected = false;
    rows[row].Selected = now;
}
template <class Row>
void SetAllRows(std::vector<Row>& rows, bool selected) {
    for (Row& r : rows) r.Selected = selected;
}
template <class Row>
void InvertRows(std::vector<Row>& rows) {
    for (Row& r : rows) r.Selected = !r.Selected;
}

// Row numbers count from 1 over `rows`.
class ExportDialogState {
public:
    std::string Mode;
    ExportModeLayout Layout;
    std::vector<ExportLayerRow> Rows;
    ExportOptions Options;
    std::optional<MapWindowView> View;  // none: no map window of the table
    std::vector<std::string> DxfLineTypes;  // names by line-style index, N + 1 of them
    std::string OutputFile;
    bool Cancelled = false;

    // Whether the extent (a point: X, Y, X, Y) is to be exported; edges
    // count as inside.
    bool InExportRange(bool whollyInside, double minX, double minY, double maxX, double maxY) const;

    // Selection tools of the grid; Toggle in the single-selection modes
    // clears the others first.
    void Toggle(std::size_t row);
    void SelectAll();
    void ClearAll();
    void Invert();
};

// The DXF colour of a layer's Windows colour, or the row number.
std::uint16_t DxfColourOfLayer(std::int64_t kolor, int rowNumber);

// The rows of a mode for the table (FormCreate): the points row of the
// modes that have one, then one row per layer in Nr order when the table
// has a map.
std::vector<ExportLayerRow> BuildExportRows(const std::string& mode, Ttabele& table);

// "Zaznacz te warstwy które są widoczne  w legendzie": each layer row takes
// the visibility of its layer; rows that are no layer are unselected.
void SelectVisibleLayers(std::vector<ExportLayerRow>& rows, Ttabele& table);

// The extent of the selected rows' layers (Ttabele::GetLayersExtent) into
// the range fields.
void UpdateRangeFromLayers(ExportDialogState& state, Ttabele& table);

// The dialog's state for a mode: layout, rows with their defaults, the
// DXF line-type table of `lineStyleCount` + 1 names. Settings are loaded
// separately (exportsettings.h).
ExportDialogState MakeExportState(const std::string& mode, Ttabele& table, int lineStyleCount,
                                  std::optional<MapWindowView> view);

}  // namespace kavro::exchange
