#pragma once
// The map window without its widget: the window's state over one table, its
// view (transform, zooms, history) and the redraw into an off-screen image,
// the settings of MAPA.INI, the highlight and marks. The widget Tmapa shows
// Image() and hands every input over as plain values.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/render/trysuj.h"
#include "map/render/trysujoptions.h"
#include "map/interact/hittest.h"
#include "map/interact/selection.h"
#include "map/control/mapsettings.h"
#include "map/control/maptool.h"
#include "map/control/maptools.h"
#include "map/control/mapview.h"
#include "platform/gdi/canvas.h"

class Ttabele;
class Tlisttabele;
struct Topcja;
struct MapExtent;
namespace kavro::store {
class MapIndex;
}

namespace kavro::mapwindow {

class DragInput;
class DrawInput;
class PointInput;
class SelectInput;
class TurnInput;
class TextInput;
class SymbolInput;
class LeaderInput;
class DataSetTextCommands;
struct ObjectLabelPlace;

// What the window takes of the program's options.
struct MapWindowOptions {
    int PixelsPerInch = 96;                 // of the screen ("monitor")
    TrysujOptions Renderer;
    std::int32_t BackgroundColour = kavro::options::defaults::BackgroundColour;
    double WheelFactor = kavro::options::defaults::WheelZoomFactor;  // "zoom_wsp"; 1: no wheel zoom
    double ContourInterval = kavro::options::defaults::ContourInterval;  // "Ciecie_warstwicowe"
    int HeightDecimals = kavro::options::defaults::HDecimals;
    bool Sounds = kavro::options::defaults::MapSounds;  // "sound": the drawing tools' sounds
    std::string SoundFolder;                // the program's "wavy" folder
    // The screen's size in pixels. A kept view (MAPA.INI, view files) names
    // the top-left corner of an image this large centred on the view, so
    // that it comes back centred whatever size the window has; 0: the size
    // the controller was made with.
    int ScreenWidth = 0, ScreenHeight = 0;
    bool WheelAtCentre = kavro::options::defaults::WheelZoomCentred;  // "zoom_centr"
    bool ZoomToElements = kavro::options::defaults::ChangeScale;  // "Zmieniaj_skale"
    bool WhiteCursor = kavro::options::defaults::WhiteCursor;  // "bialy kursor"
    bool SheetFrames = kavro::options::defaults::ShowSectionDivision;  // "godlo"
    // "view_godlo": the sheet under the mouse shown
    bool SheetDesignation = kavro::options::defaults::ShowSheetEmblem;
    // "pasek": the top bar hides itself away from the cursor
    bool SlidingTopBar = kavro::options::defaults::SlideMapMenuBar;
    // "kody_warstwy", for the object palette's symbols
    bool PointCodesToLayers = kavro::options::defaults::PointCodesToLayers;
    // "Del_Uwaga": every deletion asks
    bool ConfirmDelete = kavro::options::defaults::ConfirmObjectDelete;
    // "zaznacz1": marks leave the element's group out
    bool SelectOneElement = kavro::options::defaults::SelectOneElement;
    std::string AreaUnit = kavro::options::defaults::AreaUnit;  // "ha", " a" or "m2"
    int AreaDecimals = kavro::options::defaults::AreaDecimals;
    MapSettingsDefaults SettingsDefaults;
    bool operator==(const MapWindowOptions&) const = default;
};

// The window's options of an options record, with the code display mode;
// the sound folder and the screen's size are the caller's to set.
MapWindowOptions MapWindowOptionsFrom(const Topcja& options, bool characterCodes);

// Sizes in pixels: the view image and the window's client area; the top
// bar's height is taken off the client height where the view is fitted.
struct ViewGeometry {
    int ImageWidth = 0, ImageHeight = 0;
    int ClientWidth = 0, ClientHeight = 0;
    int TopBarHeight = 0;
    bool operator==(const ViewGeometry&) const = default;
};

// What the select tool's picks are handed, by the sub-mode's range (10-19
// constructions, 20-29 labels and measures, 30-39 the rotation centre): the
// pick's next step, 0 when the pick is over. A range without a handler
// keeps the step.
struct ToolHooks {
    std::function<int(int subMode, int step, const MouseEvent& e, MapPoint at)> PickConstructionPoint,
        PickMeasurePoint, PickRotationCentre;
    // A pick is over (the construction panel's compute button follows).
    std::function<void()> PickEnded;
};

class MapController {
public:
    // The controller of a table's map: null (and the table given back) when
    // the table has no map, its point table is read-only or its file is not
    // in the folder. Reads MAPA.INI and draws the first view.
    static std::unique_ptr<MapController> Create(Tlisttabele& list, const std::string& tableName,
                                                 const std::string& tableFolder, const MapWindowOptions& options,
                                                 const ViewGeometry& geometry);
    // Writes MAPA.INI and gives the table back.
    ~MapController();
    MapController(const MapController&) = delete;
    MapController& operator=(const MapController&) = delete;

    Ttabele& Table() { return *table_; }
    const std::shared_ptr<Ttabele>& SharedTable() const { return table_; }
    Tlisttabele& List() { return *list_; }
    const std::string& TableName() const { return tableName_; }
    const std::string& TableDir() const { return tableDir_; }
    std::string MapFolder() const;
    std::string Caption() const { return caption_; }
    const MapWindowOptions& Options() const { return options_; }
    // The program's options again (after the options dialog's OK): the
    // renderer's options, background and sheet frames, the label decimals
    // and slant where the options changed them (a choice made in the point
    // label dialog stays otherwise), the map's scale, the tools' switches.
    // The resolution and the screen's size stay as the window was made.
    // Redraws when the picture changes; true when it did.
    bool ApplyDisplayOptions(const MapWindowOptions& options);

    // ------------------------------------------------------------ view
    double ViewScale() const { return viewScale_; }           // ground metres per pixel
    double PixelSize() const { return viewScale_; }
    double ScaleDenominator() const { return viewScale_ * pixelsPerMetre_; }
    double Rotation() const;
    double ScreenPixelsPerMetre() const { return pixelsPerMetre_; }
    MapPoint Centre() const;                                  // map point at the image centre
    ViewEntry CurrentView() const;
    const ViewGeometry& Geometry() const { return geometry_; }
    MapPoint PixelToMap(double column, double row) const;

    // Each of these redraws.
    void SetView(const ViewEntry& view);
    void CentreOn(double x, double y);
    void FitExtent(const MapExtent& extent);
    void FitWholeMap();
    void ZoomToRectangle(int startX, int startY, int endX, int endY);
    void ZoomInAt(int px, int py);
    void ZoomOutAt(int px, int py);
    // Wheel zoom: `down` enlarges the scale by the wheel factor.
    void Wheel(bool down, int px, int py);
    void PreviousView();
    void NextView();
    void SetRotation(double radians);
    // ViewScale rounded up to a standard step (no redraw).
    void RoundViewScale();
    // The view at `metresPerPixel` rounded up to a standard step, centred
    // on (x, y); redraws.
    void ShowAt(double metresPerPixel, double x, double y);
    const ViewHistory& History() const { return history_; }
    // A segment from (X1, Y1) to (X2, Y2) marked on the view.
    struct MarkedSegment {
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };
    // The scale that fits `extentX` into the drawing area's height and
    // `extentY` into its width (the larger, rounded up; the present one when
    // both are 0), centred on (x, y), redrawn, with a large mark at (x, y)
    // and the segments drawn over it until the next redraw.
    void ZoomToMarkedSegments(double x, double y, const std::vector<MarkedSegment>& segments, double extentX,
                              double extentY);
    const std::vector<MarkedSegment>& MarkedSegments() const { return markedSegments_; }
    // "Ustawianie standartowej skali": a number of 1 or more becomes the
    // map's standard scale; true when it changed.
    bool ChangeStandardScale();
    // The map's standard scale and the caption that shows it.
    void SetStandardScale(double scale);
    // The readouts: "1 : 500", "X : 123.45" and "Y : ...".
    std::string ScaleText() const;
    std::string CoordinateText(bool x) const;

    // A new size of the image or the client area; the view keeps its centre.
    void Resize(const ViewGeometry& geometry);
    // The view as MAPA.INI and the view files keep it: its scale and the map
    // point at the top-left corner of a screen-sized image centred on the
    // view, north up. ShowStoredView centres the view there again (keeping
    // the rotation) and redraws; false (nothing changed) for a view whose
    // numbers are not usable.
    StoredView ViewToStore() const;
    bool ShowStoredView(const StoredView& view);

    // ------------------------------------------------------------ drawing
    kavro::gdi::Canvas& Image() { return *image_; }
    Trysuj& Renderer() { return *renderer_; }
    kavro::gdi::Rect ViewRect() const { return {0, 0, geometry_.ImageWidth, geometry_.ImageHeight}; }
    // Records the view, draws the whole map and the highlight's marks.
    void Redraw();
    // Called after every redraw (the overview's frame, the widget's repaint).
    std::function<void()> OnRedrawn;
    // The window's line-style sample is to show the drawing's line type and
    // colour again: a marked object's style taken over, a line type preset
    // from a code, a new editable layer.
    std::function<void()> OnLineStyleSample;
    std::uint64_t RedrawCount() const { return redraws_; }

    // ------------------------------------------------------------ settings
    const MapSettings& Settings() const { return settings_; }
    MapSettings& Settings() { return settings_; }
    // The settings as they are now, written into MAPA.INI.
    bool SaveSettings();

    // ------------------------------------------------------------ selection
    kavro::interact::Selection& Selection() { return selection_; }
    kavro::interact::MarkContext MarkContext();
    // The element becomes the highlighted one (marks drawn).
    void HighlightElement(std::int32_t id, char kind);
    void ClearHighlight();
    // Hit-test tolerance in map metres: the snapping radius on the screen.
    double SearchTolerance() const;
    kavro::interact::HitOptions HitOptions() const;

    // ------------------------------------------------------------ tools
    // The one tool switch: ends or parks the old tool's input, drops the
    // highlight (and marks of elements the user no longer sees), sets the
    // tool, its sub-mode, button, popup menu and cursor.
    void SetTool(std::uint16_t code);
    int CurrentTool() const { return currentTool_; }
    int SelectSubMode() const { return selectSubMode_; }
    int PickStep() const { return pickStep_; }
    int SuspendedTool() const { return suspendedTool_; }
    ToolPresentation Presentation() const { return presentation_; }
    MapCursor Cursor() const { return cursor_; }
    ContourButtonLook ContourButton() const { return ContourButtonFor(currentTool_); }
    ToolHooks Hooks;
    // The tools' handlers by tool code (mapinput.cpp fills it).
    ToolTable& Tools() { return tools_; }
    // A key of the vertex input handed to the handler of `tool`.
    void ToolKey(int tool, MapKey key);
    // While a tablet event runs: its exact map point, which the tools get in
    // place of the pixel's (moves and presses through ConstrainPointer).
    std::optional<MapPoint> TabletPoint;
    // A drag of the select tool runs under its own code up to its release.
    void BeginDrag(int code) { currentTool_ = code; }
    void EndDrag() { currentTool_ = tool::Select; }
    // The internal states of a tool, set by the handlers that own them.
    void SetToolState(int code) { currentTool_ = code; }

    // The editable layer from the layer table (the last one marked wins).
    void UpdateEditableLayerInfo();
    std::int32_t EditableLayer() const { return editableLayer_; }
    std::int32_t EditableLayerColour() const { return editableLayerColour_; }
    std::int32_t EditableLayerLineType() const { return editableLayerLineType_; }
    const std::string& EditableLayerName() const { return editableLayerName_; }
    char EditableLayerKind() const { return editableLayerKind_; }
    // The drawing tools' vertex input.
    DrawInput& Drawing() { return *drawing_; }
    // The select tool's release and the deletion of the selection.
    SelectInput& Selecting() { return *selecting_; }
    // The select tool's drags.
    DragInput& Dragging() { return *dragging_; }
    // The select tool's turns of a text or a symbol by its handle.
    TurnInput& Turning() { return *turning_; }
    // The text tool.
    TextInput& Texting() { return *texting_; }
    // The point and height tools; the symbol tool.
    PointInput& Points() { return *points_; }
    SymbolInput& Symbols() { return *symbols_; }
    // The leader tool.
    LeaderInput& Leaders() { return *leaders_; }
    // Texts from the layers' data sets, for the descriptive database window.
    DataSetTextCommands& DataSetTexts() { return *dataSetTexts_; }
    // The label place of an object (datasettexts.h).
    ObjectLabelPlace ObjectLabelPosition(std::int32_t idO);
    // The height label of a contour drawn by hand; its Id_n, 0 when none.
    std::int32_t LabelContourHeight(std::int32_t layer, std::int32_t contour, double height);
    // The status text of the selection or the editable layer.
    std::string SelectionStatus() const;
    // Why the last click was refused, for the status bar: set by the tool
    // that refused it, cleared by the next press, a tool change or the mouse
    // moving away from where it was refused.
    const std::string& ClickRefusal() const { return clickRefusal_; }
    void RefuseClick(std::string why) { clickRefusal_ = std::move(why); }

    // The vertex input the drawing tools collect (its parts come with those tools).
    int VertexCount = 0, VertexCursor = 0;
    double ContourHeight = 2e20;
    double MouseX = 0, MouseY = 0;    // map position of the last mouse event
    double AnchorX = 1e20, AnchorY = 1e20;
    // The element group new objects join (PresetGroup below 0: none) with
    // its member value; the group id is kept for the next elements. A tool
    // change drops the group, not the id.
    std::int32_t PresetGroup = -1, PresetGroupAux = -1, PresetOwner = -1;
    // The last select press landed on the highlighted element's body.
    bool ReselectOnRelease = false;
    // "rysuj prostopadle": the pointer of the closed and open object tools
    // slides along the perpendicular to the last side.
    bool PerpendicularMode = false;
    // The pointer's map point as the tool takes it: with PerpendicularMode,
    // for tools 4 and 7 with two vertices or more, projected onto the line
    // through the last vertex perpendicular to the last side; for tool 26
    // with one vertex, onto the line through it along the direction the
    // construction keeps in the third entry. Unchanged otherwise.
    MapPoint ConstrainPointer(MapPoint at);

    // ------------------------------------------------------------ input
    // A press; true when the right button opens the tool's popup menu.
    bool MouseDown(const MouseEvent& e);
    void MouseMove(const MouseEvent& e);
    void MouseUp(const MouseEvent& e);
    void KeyDown(const KeyEvent& e);
    // Panning: the image shifted by the drag, the uncovered strip in the background colour.
    bool Panning() const { return panState_ != 0; }
    int PanDX() const { return panDX_; }
    int PanDY() const { return panDY_; }
    // The rubber rectangle now on the image; none while no box is dragged.
    bool RubberBox(kavro::gdi::Rect& r) const;
    // The pixel where the rubber box started.
    kavro::gdi::Point BoxStart() const { return {boxStartX_, boxStartY_}; }

private:
    void endOrParkInput(int oldTool, int newTool);
    void emptyVertexBuffer();
    void pruneUnseenMarks();
    void toggleRubberBox();
    void startSelectionBox(int x, int y);
    void selectPress(const MouseEvent& e);
    void cycleAtAnchor();
    void scroll(const KeyEvent& e);
    void showPanShift(const QImage& from, int dx, int dy);
    // The release of a pan by (dx, dy): the view moved by exactly that, drawn
    // again only where the shifted picture cannot stand for a drawing of it;
    // false (nothing changed) when it must be drawn whole.
    bool redrawAfterPan(int dx, int dy);
    void rememberDrawnIndexes();
    void fillToolTable();
    // The point a tool gets for `at`: the tablet's while a tablet event runs.
    MapPoint toolPoint(MapPoint at, bool constrained);

    MapController(std::shared_ptr<Ttabele> table, Tlisttabele& list, std::string tableName, std::string tableDir,
                  const MapWindowOptions& options, const ViewGeometry& geometry);
    void applySettingsToRenderer();
    void takeSettingsFromRenderer();
    void placeCentre(double x, double y);
    int fitHeight() const;
    int fitWidth() const;

    std::shared_ptr<Ttabele> table_;
    Tlisttabele* list_;
    std::string clickRefusal_;
    int pressX_ = 0, pressY_ = 0;
    std::string tableName_, tableDir_, caption_;
    MapWindowOptions options_;
    ViewGeometry geometry_;
    ViewGeometry createdWith_;  // the geometry the controller was made for
    double pixelsPerMetre_;
    double viewScale_ = 1;
    std::unique_ptr<kavro::gdi::Canvas> image_;
    std::unique_ptr<Trysuj> renderer_;
    ViewHistory history_;
    MapSettings settings_;
    kavro::interact::Selection selection_;
    std::uint64_t redraws_ = 0;
    std::vector<MarkedSegment> markedSegments_;  // on the view since the last redraw
    // The map's indexes as the image was last drawn (a changed map is drawn whole).
    std::shared_ptr<const kavro::store::MapIndex> drawnIndexes_[4];

    int currentTool_ = 6, selectSubMode_ = 0, pickStep_ = 0, suspendedTool_ = 0;
    ToolPresentation presentation_;
    MapCursor cursor_ = MapCursor::Arrow, savedCursor_ = MapCursor::Arrow;
    int lastShift_ = 0;
    int panState_ = 0, panStartX_ = 0, panStartY_ = 0, panDX_ = 0, panDY_ = 0;
    std::unique_ptr<QImage> panImage_;  // the image as the pan started
    bool boxShown_ = false;
    int boxStartX_ = 0, boxStartY_ = 0, boxEndX_ = 0, boxEndY_ = 0;
    std::int32_t editableLayer_ = 0, editableLayerColour_ = 0, editableLayerLineType_ = 257;
    std::string editableLayerName_;
    char editableLayerKind_ = 0;
    bool selectDragging_ = false;
    // Before the tools: they are gone before the table is.
    ToolTable tools_;
    std::unique_ptr<DrawInput> drawing_;
    std::unique_ptr<SelectInput> selecting_;
    std::unique_ptr<DragInput> dragging_;
    std::unique_ptr<TurnInput> turning_;
    std::unique_ptr<TextInput> texting_;
    std::unique_ptr<PointInput> points_;
    std::unique_ptr<SymbolInput> symbols_;
    std::unique_ptr<LeaderInput> leaders_;
    std::unique_ptr<DataSetTextCommands> dataSetTexts_;
};

}  // namespace kavro::mapwindow
