#pragma once
// Tmapa: the map window's widget. It shows the controller's view image,
// hands mouse, wheel and key events to the controller as plain values and
// shows the tool's cursor; everything else is the controller's.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "map/window/contoursdialog.h"
#include "map/window/sectionchoice.h"
#include "map/control/datasettexts.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointlabels.h"
#include "map/control/sidelabels.h"
#include "map/control/views.h"
#include "settings/optiondefaults.h"

class QHBoxLayout;
class QImage;
class QLabel;
class QLineEdit;
class QToolButton;
class QToolBar;
class QAction;
class QActionGroup;
class QTimer;
class Tfw_snape;

namespace kavro::mapwindow {

class MapLayerCommands;
class ConstructionColumn;
class ConstructionCommands;
class FrontsCommands;
class LabelTextCommands;
class CreatorInput;
class Tfw_kre;
class ConstructionPanelWindow;
class MoveCommands;
class ObjectEditCommands;
class RestyleCommands;
class PointEditCommands;
class Overview;
class OverviewPanel;
class Tfrmwarstwy;
class SearchWindow;
class SideLabelTool;
class Tfw_wypel;
class Tfw_styl_linii;
class ViewsWindow;
class ToolSoundPlayer;
class LineStyleSample;
class LineStylePanel;

// The drawing surface Im: paints the view image, passes input on.
class MapImage : public QWidget {
    Q_OBJECT
public:
    explicit MapImage(MapController& controller, QWidget* parent = nullptr);
    // The controller drew: the whole image is repainted (a rubber box's step
    // repaints only the box's borders).
    void Redrawn();
    // The height of the bar above the image: the view is fitted under it.
    void SetTopBarHeight(int height);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

signals:
    void changed();
    void resized();
    void popupRequested(QPoint globalPos);

private:
    void sendGeometry();

    MapController& c_;
    bool boxStep_ = false;
    int topBar_ = 0;
};

Qt::CursorShape CursorShapeOf(MapCursor cursor);
// A key of the toolkit as the controller's key (keypad keys by their digit).
KeyEvent KeyEventOf(int qtKey, Qt::KeyboardModifiers modifiers, QPoint mouse);

class Tmapa : public QWidget {
    Q_OBJECT
public:
    explicit Tmapa(std::unique_ptr<MapController> controller, QWidget* parent = nullptr);
    ~Tmapa() override;

    MapController& Controller() { return *controller_; }
    MapImage* Im() const { return im_; }
    // The top bar Panel1 and its three panels: the tools (Panel2), the
    // display switches with the line-style sample (Panel3) and the commands
    // (Panel4). They flow onto further rows when the window is narrow.
    QWidget* Panel1() const { return panel1_; }
    QToolBar* Panel2() const { return panel2_; }
    QToolBar* Panel3() const { return panel3_; }
    QToolBar* Panel4() const { return panel4_; }
    LineStylePanel* StylPanel() const { return stylPanel_; }
    // Styl_Image: the sample of a line type in its colour (negative: the
    // default colour).
    void DrawLineStyleSample(std::int32_t lineType, std::int32_t colour, std::int32_t defaultColour);
    const QImage& LineStyleSampleImage() const;
    // Styl_Button: the line-style dialog from the drawing's line type and
    // colour; confirmed, they become the drawing's and the highlighted
    // object takes them.
    void ChangeHighlightedLineStyle();
    // The tool bar's buttons by the tool they choose.
    QAction* ToolAction(int tool) const;
    // The click sounds' player.
    ToolSoundPlayer& Sounds() { return *sounds_; }

    // The view operations of the window's buttons and the main window's items.
    void SetTool(std::uint16_t code);
    void WholeMap();
    // The cadastre's questions: the view fitted to the extents (in X the
    // drawing area's height, in Y its width) around (x1, y1), the segment
    // marked; the same around (x0, y0) with two segments.
    void ZoomToMarkedSegment(double x1, double y1, double x2, double y2, double extentX, double extentY);
    void ZoomToMarkedSegments(double x0, double y0, double ax1, double ay1, double ax2, double ay2, double bx1,
                              double by1, double bx2, double by2, double extentX, double extentY);
    void Refresh();
    // The program's options again: the controller's (redrawn when the
    // picture changes) and the sheet designation of the status bar.
    void ApplyDisplayOptions(const MapWindowOptions& options);
    void PreviousView();
    void NextView();
    void ChangeStandardScale();
    // "Obrót mapy": the view's rotation asked in degrees ("Kąt obrotu")
    // and applied with a redraw when confirmed.
    void RotateMap();

    // The side windows: the overview (shown as MAPA.INI says), the saved
    // views and the search.
    Overview& OverviewLogic() { return *overview_; }
    OverviewPanel* OverviewWindow() const { return overviewPanel_; }
    // "Okienko podglądu całej mapy": hides a shown overview, else shows it.
    void ToggleOverview();
    ViewsWindow* Views() const { return views_; }
    void ShowViews();
    SearchWindow* Search() const { return search_; }
    // "Odszukanie punktu"
    void ShowPointSearch();
    // "Przyciąganie": the snapping window with the map's settings; its
    // changes go straight into them.
    Tfw_snape* Snapping() const { return snape_; }
    void ShowSnapping();
    // "Kreator obiektów": the typed-list object creator.
    void ShowCreator();
    Tfw_kre* CreatorWindow() const { return creatorWindow_; }
    // "Zapisz szablon": the layer-set template through TemplateDialog().
    void SaveTemplate();
    static TemplateFileChooser& TemplateDialog();

    // The layer commands of the popup menu (with their shortcuts).
    MapLayerCommands& LayerCommands() { return *layerCommands_; }
    QMenu* PopupMenu() const { return popup_; }
    // The select tool's constructions: the button column pnl1, the floating
    // panel panel_obl and their logic.
    ConstructionCommands& Constructions() { return *constructions_; }
    ConstructionColumn* Pnl1() const { return pnl1_; }
    ConstructionPanelWindow* PanelObl() const { return panelObl_; }
    // A job button of the column pressed.
    void JobButtonClick(const QString& name);
    // sbt33 and sbt34: the fill window "Wypełnienie" and the line-style
    // window "Styl linii". While the line-style window is shown its line
    // type and colour are those of new objects.
    Tfw_wypel* FillWindow() const { return fwWypel_; }
    Tfw_styl_linii* LineStyleWindow() const { return fwStylLinii_; }
    // "Czcionka" of the label pages: the text settings' font. Null: the map's own dialog.
    std::function<bool(std::string& font, char& style, double& height)> ChooseLabelFont;
    // The popup's object commands (join, close, split).
    ObjectEditCommands& ObjectEdits() { return *objectEdits_; }
    // The drawing popup's next point and closings of the pending object.
    FrontsCommands& Fronts() { return *fronts_; }
    // "Edycja" and "Kopia" of a highlighted point.
    PointEditCommands& PointEdits() { return *pointEdits_; }
    // Moving and turning the highlighted object; restyling the selection.
    MoveCommands& Moves() { return *moves_; }
    RestyleCommands& Restyle() { return *restyle_; }
    // Side-length labels: the popup's "Czołówki" for the highlighted and
    // marked objects, the main window's "wstaw opis dla czołówek" for chosen
    // layers, and their settings dialog (true when confirmed; the highlight
    // then goes).
    void LabelSelectionSides();
    void InsertSideLengthLabels();
    bool AskSideLabelSettings(bool insertModeEnabled);
    // "Czołówki" (SpeedButton17): tool 17 after the settings dialog (the
    // select tool when it is cancelled; code 38 without an editable layer).
    void SideLabelToolClick();
    SideLabelTool& SideLabelPicks() { return *sideLabelTool_; }
    // "Wstaw" of the constructions' side-label page: the sides of the
    // highlighted and marked objects with the text settings' font.
    void InsertPageSideLabels();
    // The settings dialog and the layer choice; null: the map's own dialogs.
    std::function<bool(bool insertModeEnabled, SideLabelDialogValues& values)> ChooseSideLabelSettings;
    std::function<std::optional<std::vector<std::int32_t>>(bool sideLabels)> ChooseLayers;
    // "Interpolacja warstwic": the contour dialog over the settings of
    // `initIni` and the map's MAPA.INI, then the interpolation (nothing
    // while one runs). The dialog: ChooseContourSettings, null: Twar_dlg.
    ContourCommandResult InterpolateContours(const std::string& initIni);
    ContourDialogChooser ChooseContourSettings;
    // Character width / height of new texts, and the plane length reduced to
    // the terrain at a map point (null: no reduction).
    double TextWidthFactor = kavro::options::defaults::TextWidthFactor;
    std::function<double(double x, double y, double length)> ReduceLength;
    // The options' angle unit of the turn page.
    bool AnglesInGrads = kavro::options::defaults::AnglesInGrads;
    // The fill box value (pattern << 24 | colour) the fill commands use.
    std::int32_t FillValue() const { return fillValue_; }
    // The colour dialog "Wybierz kolor" (the main window gives it): the colour
    // chosen, -1 for none; nullopt when cancelled.
    std::function<std::optional<std::int32_t>(std::int32_t initial)> ChooseColour;
    // The line-style dialog: true on OK with both written. Null: the map's own.
    std::function<bool(std::int32_t& lineType, std::int32_t& colour)> ChooseLineStyle;
    // The pattern list: true on OK with the fill written. Null: the map's own.
    std::function<bool(std::int32_t& fillValue)> ChooseFill;
    // "Warstwy": the layer manager over the map's table; the map is drawn
    // again when it changed the map.
    void OpenLayersDialog();
    Tfrmwarstwy* LayersDialog() const;
    // "Wczytaj raster": the map's raster list edited; the map is drawn again
    // and the legend's rasters rebuilt when it changed.
    void LoadRaster();
    // SpeedButton23 "Wybór zakresu wyświetlania mapy": the display range
    // chosen in "Wybierz sekcję" (from the view when none is in force); the
    // rows outside it are marked and left out, and the view centred on it.
    void ChooseDisplayRange();
    // The sheet choice's zone, background and init.INI, set by the owner.
    SectionChoiceInputs& SectionChoice() { return sectionChoice_; }
    bool DisplayRangeOn() const { return displayRange_.Limited; }
    const AreaLimit& DisplayRange() const { return displayRange_; }

    // SpeedButton8rtfClick, the main window's "Tekst formatowany": the text
    // tool with a rich text from Trtf_dlg.
    void SpeedButton8rtfClick();
    // "Edycja" (also Ctrl+E) on the highlighted element: a text in the text
    // dialog; other kinds through ElementEditor when it is set.
    void EditHighlighted();
    std::function<void(char kind, std::int32_t id)> ElementEditor;
    // "Podział obiektu" (also the construction bar's "Podział obiektu na
    // zadaną powierzchnię"): the highlighted element's id is taken, the
    // highlight cleared and ParcelDivider called with it and the editable
    // layer. Nothing without a highlight or a divider.
    void DivideHighlighted();
    std::function<void(std::int32_t id, std::int32_t editableLayer)> ParcelDivider;
    // "Zmień czcionkę": the font change of the map's texts; a redraw when
    // a text was written.
    void ChangeTextFonts();
    // "Opis punktów": the point-label dialog with the options' printed label
    // size and numbers flag (both written back on OK); labels written as
    // texts go to `writeTexts`.
    void ShowPointLabels(double& printedLabelSize, bool& selectiveNumbers, const PointLabelWriter& writeTexts);
    // Point labels written as texts and the constructions' labels.
    LabelTextCommands& LabelTexts() { return *labelTexts_; }
    // The descriptive database window's texts: the values of a field of a
    // layer's data set (record Id_o, -1 all) or of an external table linked
    // to it written beside their elements onto the editable layer. Mode 0
    // asks "Czcionka" for the position, 1 to 4 give positions 0 to 3.
    DataSetTextCount InsertDatabaseText(std::int32_t dataSet, const std::string& field, std::int32_t record,
                                        int mode);
    DataSetTextCount InsertDatabaseTexts(std::int32_t dataSet, const std::string& field, bool allRecords,
                                         TOutDane& frames, ExternalDataset& external, std::int32_t record, int mode);
    ObjectLabelPlace ObjectLabelPosition(std::int32_t idO) { return controller_->ObjectLabelPosition(idO); }
    std::int32_t LabelContourHeight(std::int32_t layer, std::int32_t contour, double height);
    // A double click on the tool bar: which of its three panels are shown.
    void ShowPanelSettingsDialog();
    // Shows the tool bar's panels as the map's settings say.
    void ApplyPanels();
    // Timer1, every 10 ms while the window is shown; while it is the active
    // window, with "pasek" the top bar comes down when the cursor nears it
    // and slides up away from it, and with the select tool the selection
    // panel (mf_Panel6) shows the selection of the moment.
    QTimer* Timer1 = nullptr;
    void Timer1Timer();
    // The window became the active document window: the editable layer is
    // read again and the status panels show the map's state.
    void FormActivate();
    // Another window became the active one: the status panels go empty.
    void FormDeactivate();

signals:
    void captionChanged(const QString&);
    // "Opis punktów" (Wspolrzedne): the point-label dialog with the
    // program's options is asked for.
    void pointLabelsRequested();
    // "Przełącz na tabele": the point-table windows of this table.
    void tableRequested();
    // "Zamknij mapę".
    void closeRequested();
    // The layers changed through the layer manager.
    void layersChanged();
    // "Legenda": the legend of this map is asked for.
    void legendRequested();
    // sb_clip "Kopiuj do schowka": the view to the system clipboard.
    void clipboardCopyRequested();
    // Ctrl+P: the whole map into the print dialog.
    void printRequested();
    // sb_Copy "Kopiuj": the marked points to the point clipboard.
    void pointCopyRequested();
    // The text dialog is about to be needed and is not installed yet.
    void textDialogsNeeded();
    // The line-style window chose a colour (-1: none): the main window's
    // palette shows it.
    void paletteColourChanged(std::int32_t colour);
    // The sound device failed: the program's sound option goes off.
    void soundsSwitchedOff();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void updateState();
    void showSelectionStatus();
    void placeOverview();
    void placeRefusal();
    void viewShown();
    template <class F> void guarded(F&& f);
    void addDeleteItems();
    void addObjectEditItems();
    void addRestyleItems();
    void addFrontsItems();
    void addRadiusItem();
    void addLeaderItems();
    void addLabelTextItems();
    // The window's Ctrl keys of the layer dialog, the editable layer,
    // printing, deleting, moving to a layer and loading a raster.
    void addKeyboardActions();
    // The drawing tools' buttons of the tool panel, with the point and
    // circle buttons' menus.
    void addDrawingButtons();
    void addStyleWindows();
    bool chooseFill();
    bool chooseLineStyle(std::int32_t& lineType, std::int32_t& colour);
    void showDrawingLineStyle();
    void changeWindowLineStyle();
    // The display switches of Panel3 and the commands of Panel4.
    void addSwitchButtons();
    // The three panels of Panel1, their buttons in order, with pictures.
    void buildTopBar(const std::vector<QAction*>& tools, const std::vector<QAction*>& commands);
    void showButtonPictures();
    void topBarResized();
    void placeSlidingBar();
    void runTimer1();
    // The status bar's automatic numbering and height fields.
    void addAutoNumberFields(QWidget* status, QLayout* layout);
    // The status bar's background and quick-label buttons and the sheet.
    void addStatusSwitches(QWidget* status, QHBoxLayout* layout);
    void showAutoNumberFields();

    std::unique_ptr<MapController> controller_;
    SectionChoiceInputs sectionChoice_;
    AreaLimit displayRange_;
    MapImage* im_ = nullptr;
    QWidget* panel1_ = nullptr;
    QToolBar* panel2_ = nullptr, *panel3_ = nullptr, *panel4_ = nullptr;
    LineStylePanel* stylPanel_ = nullptr;
    std::unique_ptr<LineStyleSample> sample_;
    QActionGroup* tools_ = nullptr;
    QAction* previous_ = nullptr;
    QAction* next_ = nullptr;
    QLabel* scale_ = nullptr;  // mf_Panel3
    QLabel* x_ = nullptr;      // mf_Panel4
    QLabel* y_ = nullptr;      // mf_Panel5
    QLabel* status_ = nullptr; // mf_Panel6
    bool deactivated_ = false;  // another document window is the active one
    QWidget* statusRow_ = nullptr;
    QLabel* refusal_ = nullptr;
    QLabel* sheet_ = nullptr;  // pnl_godlo
    QToolButton* numbersButton_ = nullptr, *heightButton_ = nullptr;
    QLineEdit* number_ = nullptr, *code_ = nullptr, *height_ = nullptr;
    QAction* grid_ = nullptr, *labels_ = nullptr, *information_ = nullptr;
    QAction* quickLabels_ = nullptr;
    std::unique_ptr<Overview> overview_;
    OverviewPanel* overviewPanel_ = nullptr;
    ViewsWindow* views_ = nullptr;
    SearchWindow* search_ = nullptr;
    Tfw_snape* snape_ = nullptr;
    std::unique_ptr<MapLayerCommands> layerCommands_;
    std::unique_ptr<ObjectEditCommands> objectEdits_;
    std::unique_ptr<FrontsCommands> fronts_;
    std::unique_ptr<LabelTextCommands> labelTexts_;
    std::unique_ptr<CreatorInput> creator_;
    Tfw_kre* creatorWindow_ = nullptr;
    std::unique_ptr<ConstructionCommands> constructions_;
    ConstructionColumn* pnl1_ = nullptr;
    ConstructionPanelWindow* panelObl_ = nullptr;
    std::unique_ptr<PointEditCommands> pointEdits_;
    std::unique_ptr<MoveCommands> moves_;
    std::unique_ptr<RestyleCommands> restyle_;
    std::int32_t fillValue_ = 0;
    std::int32_t lineType_ = 0, lineColour_ = -1;
    std::int32_t sideLabelColour_ = -1;
    std::unique_ptr<SideLabelTool> sideLabelTool_;
    Tfw_wypel* fwWypel_ = nullptr;
    Tfw_styl_linii* fwStylLinii_ = nullptr;
    // New objects' line type and colour before the line-style window was shown.
    std::int32_t drawingLineType_ = 0, drawingColour_ = -1;
    bool lineStyleShown_ = false;
    QMenu* popup_ = nullptr;
    QPointer<Tfrmwarstwy> layersDialog_;
    ToolSoundPlayer* sounds_ = nullptr;
    bool statePending_ = false;
    bool sliding_ = false;
};

}  // namespace kavro::mapwindow
