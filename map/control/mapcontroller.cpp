/*
 * Keeps one table's map view and draws it into an off-screen image through a renderer. The scale
 * lives in viewScale_ as ground metres per pixel, while the origin and rotation live in the
 * renderer. The zooms change viewScale_, round it and go through CentreOn, which places the origin
 * and calls Redraw; Redraw records the view in the history, draws the map and the marks, and tells
 * the listeners. Display settings are copied into the renderer at the start and read back from it
 * when they are saved. The table is borrowed from the list for the controller's lifetime.
 */
#include "map/control/mapcontroller.h"

#include <QImage>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>

#include "core/edits/mapscale.h"
#include "core/store/Tlisttabele.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "map/interact/maprows.h"
#include "map/control/contourlabel.h"
#include "map/control/datasettexts.h"
#include "map/control/dragtool.h"
#include "map/control/drawtool.h"
#include "map/control/leaders.h"
#include "map/control/mapbar.h"
#include "map/control/pointtool.h"
#include "map/control/selecttool.h"
#include "map/control/turntool.h"
#include "map/control/texttool.h"
#include "map/control/symboltool.h"
#include "map/fonts/czcionka.h"
#include "platform/ui/ui.h"
#include "settings/options.h"

namespace kavro::mapwindow {

MapWindowOptions MapWindowOptionsFrom(const Topcja& g, bool characterCodes) {
    MapWindowOptions o;
    o.Renderer = TrysujOptionsFrom(g, characterCodes);
    o.BackgroundColour = g.BackgroundColour;
    o.WheelFactor = g.WheelZoomFactor;
    o.ContourInterval = g.ContourInterval;
    o.HeightDecimals = g.HDecimals;
    o.Sounds = g.MapSounds;
    o.WheelAtCentre = g.WheelZoomCentred;
    o.ZoomToElements = g.ChangeScale;
    o.WhiteCursor = g.WhiteCursor;
    o.SlidingTopBar = g.SlideMapMenuBar;
    o.SheetFrames = g.ShowSectionDivision;
    o.SheetDesignation = g.ShowSheetEmblem;
    o.PointCodesToLayers = g.PointCodesToLayers;
    o.ConfirmDelete = g.ConfirmObjectDelete;
    o.SelectOneElement = g.SelectOneElement;
    o.AreaUnit = g.AreaUnit;
    o.AreaDecimals = g.AreaDecimals;
    o.SettingsDefaults.LabelFont = g.MapFontName;
    o.SettingsDefaults.TextHeight = g.ScreenLabelSize;
    o.SettingsDefaults.TextWidthFactor = g.TextWidthFactor;
    return o;
}

// AcquireTable must be matched by one ReleaseTable. A table that fails the checks is given back
// here; after that the controller's destructor does it.
std::unique_ptr<MapController> MapController::Create(Tlisttabele& list, const std::string& tableName,
                                                     const std::string& tableFolder,
                                                     const MapWindowOptions& options, const ViewGeometry& geometry) {
    std::shared_ptr<Ttabele> table = list.AcquireTable(tableName);
    if (!table) return nullptr;
    std::error_code ec;
    // With the error_code a missing or unreadable folder gives false instead of an exception, so
    // the table is still given back below.
    const bool pointFile = std::filesystem::is_regular_file(std::filesystem::path(tableFolder) / (tableName + ".db"), ec);
    if (!table->HasMap() || !table->HasMapTables() || table->Points.isReadOnly() || !pointFile) {
        list.ReleaseTable(table.get());
        return nullptr;
    }
    return std::unique_ptr<MapController>(
        new MapController(std::move(table), list, tableName, tableFolder, options, geometry));
}

MapController::MapController(std::shared_ptr<Ttabele> table, Tlisttabele& list, std::string tableName,
                             std::string tableDir, const MapWindowOptions& options, const ViewGeometry& geometry)
    : table_(std::move(table)), list_(&list), tableName_(std::move(tableName)), tableDir_(std::move(tableDir)),
      options_(options), geometry_(geometry), createdWith_(geometry) {
    // An image needs at least one pixel each way, even when the window reports a size of 0.
    // createdWith_ keeps the sizes as they were passed.
    geometry_.ImageWidth = std::max(1, geometry_.ImageWidth);
    geometry_.ImageHeight = std::max(1, geometry_.ImageHeight);
    image_ = kavro::gdi::Canvas::bitmap(geometry_.ImageWidth, geometry_.ImageHeight,
                                        static_cast<kavro::gdi::Colour>(options_.BackgroundColour), options_.PixelsPerInch);
    renderer_ = std::make_unique<Trysuj>(image_.get(), table_.get(), options_.PixelsPerInch, options_.PixelsPerInch, 0,
                                         options_.Renderer);
    // The renderer's own pixels per metre, so that ViewScale is its metres per pixel.
    pixelsPerMetre_ = renderer_->PixelsPerMetreX;
    renderer_->BackgroundColour = options_.BackgroundColour;
    renderer_->NominalScale = table_->MapScale;
    renderer_->DotForCodeless = true;
    renderer_->SheetFramesOn = options_.SheetFrames;

    caption_ = "Mapa: " + tableName_ + "  1:" + DecimalText(table_->MapScale);
    drawing_ = std::make_unique<DrawInput>(*this);
    selecting_ = std::make_unique<SelectInput>(*this);
    selecting_->WarnBeforeDelete = options_.ConfirmDelete;
    dragging_ = std::make_unique<DragInput>(*this);
    turning_ = std::make_unique<TurnInput>(*this);
    points_ = std::make_unique<PointInput>(*this);
    symbols_ = std::make_unique<SymbolInput>(*this);

    UpdateEditableLayerInfo();
    presentation_ = PresentationOf(tool::Select, 0, MapCursor::Cross);
    cursor_ = presentation_.Cursor;

    settings_ = ReadMapSettings(MapSettingsPath(MapFolder()), options_.SettingsDefaults);
    // The kept code reads as a code typed into the status bar's field.
    settings_.AutoNumber.Code = CodeFieldText(*table_, settings_.AutoNumber.Code);
    texting_ = std::make_unique<TextInput>(*this);
    leaders_ = std::make_unique<LeaderInput>(*this);
    dataSetTexts_ = std::make_unique<DataSetTextCommands>(*this);
    dataSetTexts_->Options.WidthFactor = options_.SettingsDefaults.TextWidthFactor;
    dataSetTexts_->Options.AreaUnit = options_.AreaUnit;
    dataSetTexts_->Options.AreaDecimals = options_.AreaDecimals;
    // The tool table and the renderer's settings come before the first view, because showing a
    // view runs Redraw, which calls the tools and draws with those settings.
    fillToolTable();
    applySettingsToRenderer();
    // A kept view with unusable numbers counts as none, and the whole map is fitted instead.
    if (!settings_.View || !ShowStoredView(*settings_.View)) FitExtent(table_->GetMapExtent());
}

ObjectLabelPlace MapController::ObjectLabelPosition(std::int32_t idO) {
    // The full name is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return kavro::mapwindow::ObjectLabelPosition(*table_, idO);
}

std::int32_t MapController::LabelContourHeight(std::int32_t layer, std::int32_t contour, double height) {
    return kavro::mapwindow::LabelContourHeight(*this, layer, contour, height);
}

// The settings are saved first, since that reads the view from the renderer and the folder from
// the table. The tools reset here go before the renderer and the table they reach through the
// controller.
MapController::~MapController() {
    SaveSettings();
    dataSetTexts_.reset();
    leaders_.reset();
    texting_.reset();
    symbols_.reset();
    points_.reset();
    dragging_.reset();
    selecting_.reset();
    drawing_.reset();
    renderer_.reset();
    // The address is kept because the controller drops its own share before it tells the list
    // which table is given back.
    Ttabele* t = table_.get();
    table_.reset();
    list_->ReleaseTable(t);
}

std::string MapController::MapFolder() const { return table_->MapFolder(); }

bool MapController::ApplyDisplayOptions(const MapWindowOptions& options) {
    const MapWindowOptions old = options_;
    options_ = options;
    // The image and pixelsPerMetre_ were made for this resolution, and kept views are converted
    // with this screen size, so new options must not replace them.
    options_.PixelsPerInch = old.PixelsPerInch;
    options_.ScreenWidth = old.ScreenWidth;
    options_.ScreenHeight = old.ScreenHeight;

    Trysuj& r = *renderer_;
    bool changed = false;
    // Writes a field only when the value differs, so that `changed` stands for a difference in
    // what the renderer draws and an unchanged picture is not redrawn.
    const auto take = [&changed](auto& field, const auto& value) {
        if (field == value) return;
        field = value;
        changed = true;
    };
    const TrysujOptions& o = options_.Renderer;
    take(r.Options, o);
    // Compared with the old options, not with the renderer. If the options stay at 2 decimals, a 3
    // chosen for the labels meanwhile is kept; if they go from 2 to 4, the renderer takes the 4.
    if (o.XYDecimals != old.Renderer.XYDecimals) take(r.CoordDecimals, o.XYDecimals);
    if (o.HDecimals != old.Renderer.HDecimals) take(r.HeightDecimals, o.HDecimals);
    if (o.SelectiveNumbers != old.Renderer.SelectiveNumbers) take(r.AvoidLabelOverlap, o.SelectiveNumbers);
    if (o.TextSlant != old.Renderer.TextSlant) {
        take(r.TextFont->Slant, o.TextSlant);
        take(r.LabelFont->Slant, o.TextSlant);
    }
    take(r.BackgroundColour, static_cast<kavro::gdi::Colour>(options_.BackgroundColour));
    take(r.SheetFramesOn, options_.SheetFrames);
    take(r.NominalScale, table_->MapScale);

    // These switches steer the tools and leave the picture alone, so they do not set `changed`.
    selecting_->WarnBeforeDelete = options_.ConfirmDelete;
    drawing_->SoundsOn = options_.Sounds;
    dataSetTexts_->Options.WidthFactor = options_.SettingsDefaults.TextWidthFactor;
    dataSetTexts_->Options.AreaUnit = options_.AreaUnit;
    dataSetTexts_->Options.AreaDecimals = options_.AreaDecimals;
    symbols_->PointCodesToLayers = options_.PointCodesToLayers;

    if (changed) Redraw();
    return changed;
}

// The counterpart of takeSettingsFromRenderer. While the window is open the renderer holds the
// valid values of these fields, so a field copied in only one of the two methods would be lost or
// overwritten on saving.
void MapController::applySettingsToRenderer() {
    Trysuj& r = *renderer_;
    r.SquareGridOn = settings_.GridOn;
    r.GridLines = settings_.GridSecondMode;
    r.LabelsOn = settings_.LabelsOn;
    r.LabelItems = settings_.LabelItems;
    r.NumberMode = static_cast<std::uint8_t>(settings_.NumberMode);
    r.NumberSeparator = settings_.NumberSeparator;
    r.NumberCut = settings_.NumberCut;
    r.LabelColour = settings_.LabelColour;
}

void MapController::takeSettingsFromRenderer() {
    const Trysuj& r = *renderer_;
    settings_.GridOn = r.SquareGridOn;
    settings_.GridSecondMode = r.GridLines;
    settings_.LabelsOn = r.LabelsOn;
    settings_.LabelItems = r.LabelItems;
    settings_.NumberMode = r.NumberMode;
    settings_.NumberSeparator = r.NumberSeparator;
    settings_.NumberCut = r.NumberCut;
    settings_.LabelColour = r.LabelColour;
    settings_.View = ViewToStore();
}

bool MapController::SaveSettings() {
    // Without this step the file would get the grid, labels and view as they were last read or
    // saved, since the switches change the renderer and not settings_.
    takeSettingsFromRenderer();
    return WriteMapSettings(MapSettingsPath(MapFolder()), settings_);
}

// ------------------------------------------------------------------ view

double MapController::Rotation() const { return renderer_->Rotation; }

ViewEntry MapController::CurrentView() const {
    return {viewScale_, renderer_->OriginX, renderer_->OriginY, renderer_->Rotation};
}

MapPoint MapController::PixelToMap(double column, double row) const {
    return {renderer_->MapX(column, row), renderer_->MapY(column, row)};
}

MapPoint MapController::Centre() const {
    // The integer division is meant to match placeCentre: an image 801 pixels wide has its centre
    // at column 400 in both. A half pixel here would shift the view each time it is centred on its
    // own centre.
    const double c = geometry_.ImageWidth / 2, r = geometry_.ImageHeight / 2;
    return {renderer_->OriginX + renderer_->PixelDeltaToX(c, r), renderer_->OriginY + renderer_->PixelDeltaToY(c, r)};
}

// At least 1, as the zooms divide by it, even when the top bar is taller than the client area.
int MapController::fitHeight() const { return std::max(1, geometry_.ClientHeight - geometry_.TopBarHeight); }
int MapController::fitWidth() const { return std::max(1, geometry_.ClientWidth); }

void MapController::RoundViewScale() {
    // The rounding works on the scale's denominator, hence the conversion there and back. With
    // 4000 pixels per metre, 0.1 metres per pixel is 1:400 before rounding.
    viewScale_ = RoundScaleDenominator(viewScale_ * pixelsPerMetre_) / pixelsPerMetre_;
}

void MapController::ShowAt(double metresPerPixel, double x, double y) {
    // The negated comparison also turns away NaN, which an ordinary `< 0` would let through.
    if (!(metresPerPixel >= 0) || !std::isfinite(metresPerPixel) || !std::isfinite(x) || !std::isfinite(y)) return;
    viewScale_ = metresPerPixel;
    RoundViewScale();
    CentreOn(x, y);
}

void MapController::placeCentre(double x, double y) {
    Trysuj& r = *renderer_;
    // The scale is set first, because the pixel offsets below are converted to metres with it. The
    // origin is then the wanted centre less the offset from the corner to the middle of the image.
    r.SetScale(viewScale_ * pixelsPerMetre_);
    const int c = geometry_.ImageWidth / 2, row = geometry_.ImageHeight / 2;
    r.OriginX = x - r.PixelDeltaToX(c, row);
    r.OriginY = y - r.PixelDeltaToY(c, row);
}

void MapController::CentreOn(double x, double y) {
    placeCentre(x, y);
    Redraw();
}

namespace {

// The pixel offset from the top-left corner to the centre of the image a
// kept view names.
struct StoredImageCentre {
    int Column, Row;
};
StoredImageCentre storedImageCentre(const MapWindowOptions& o, const ViewGeometry& createdWith) {
    // Both sizes must be known; if either is 0, the centre comes wholly from the size the
    // controller was made with.
    if (o.ScreenWidth > 0 && o.ScreenHeight > 0) return {o.ScreenWidth / 2, o.ScreenHeight / 2};
    return {createdWith.ImageWidth / 2, createdWith.ImageHeight / 2};
}

}  // namespace

// With a screen of 1920 by 1080, a scale of 0.5 and the centre at X 5000, Y 7000, the kept corner
// is X 5000 + 540 * 0.5 = 5270 and Y 7000 - 960 * 0.5 = 6520. ShowStoredView takes the same
// amounts off again, so the two must change together.
StoredView MapController::ViewToStore() const {
    const Trysuj& r = *renderer_;
    const StoredImageCentre k = storedImageCentre(options_, createdWith_);
    // The image itself north up: its own corner.
    if (r.Rotation == 0 && k.Column == geometry_.ImageWidth / 2 && k.Row == geometry_.ImageHeight / 2)
        return {viewScale_, r.OriginX, r.OriginY};
    const MapPoint c = Centre();
    // North up: X grows upward, Y to the right.
    return {viewScale_, c.X + k.Row * viewScale_, c.Y - k.Column * viewScale_};
}

bool MapController::ShowStoredView(const StoredView& v) {
    if (!(v.Scale > 0) || !std::isfinite(v.Scale) || !std::isfinite(v.OriginX) || !std::isfinite(v.OriginY))
        return false;
    // The kept scale is not rounded to a standard step, so that saving and showing a view does not
    // enlarge it.
    viewScale_ = v.Scale;
    Trysuj& r = *renderer_;
    r.SetScale(viewScale_ * pixelsPerMetre_);
    const StoredImageCentre k = storedImageCentre(options_, createdWith_);
    // Here the corner is the image's own, so it is taken over directly and no rounding error
    // creeps in by way of the centre.
    if (r.Rotation == 0 && k.Column == geometry_.ImageWidth / 2 && k.Row == geometry_.ImageHeight / 2) {
        r.OriginX = v.OriginX;
        r.OriginY = v.OriginY;
        Redraw();
        return true;
    }
    CentreOn(v.OriginX - k.Row * viewScale_, v.OriginY + k.Column * viewScale_);
    return true;
}

// Sets scale, origin and rotation exactly as given, without rounding, so that a view from the
// history comes back as it was. An unusable scale leaves the present view standing.
void MapController::SetView(const ViewEntry& view) {
    if (!(view.Scale > 0) || !std::isfinite(view.Scale)) return;
    viewScale_ = view.Scale;
    renderer_->Rotation = view.Rotation;
    renderer_->SetScale(viewScale_ * pixelsPerMetre_);
    renderer_->OriginX = view.OriginX;
    renderer_->OriginY = view.OriginY;
    Redraw();
}

void MapController::FitExtent(const MapExtent& e) {
    // X runs up the image and Y across it, so dx is measured against the height. For dx = 1000, dy
    // = 600 and an area 800 wide and 500 high, the scale is the larger of 2 and 0.75, which is 2
    // metres per pixel.
    const double dx = e.MaxX - e.MinX, dy = e.MaxY - e.MinY;
    if (dx > 0 || dy > 0) {
        viewScale_ = std::max(dx / fitHeight(), dy / fitWidth());
    } else {
        // An empty map or a single point: the map's standard scale.
        viewScale_ = (table_->MapScale > 0 ? table_->MapScale : 500) / pixelsPerMetre_;
    }
    RoundViewScale();
    CentreOn((e.MinX + e.MaxX) / 2, (e.MinY + e.MaxY) / 2);
}

void MapController::ZoomToMarkedSegments(double x, double y, const std::vector<MarkedSegment>& segments,
                                         double extentX, double extentY) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(extentX) || !std::isfinite(extentY)) return;
    const double fit = std::max(std::fabs(extentX) / fitHeight(), std::fabs(extentY) / fitWidth());
    if (fit > 0) {
        viewScale_ = fit;
        RoundViewScale();
    }
    // This must come before the marks: its Redraw paints the whole image anew and empties
    // markedSegments_.
    CentreOn(x, y);
    Trysuj& r = *renderer_;
    r.MarkPointLarge(x, y);
    for (const MarkedSegment& s : segments) r.DrawLine(s.X1, s.Y1, s.X2, s.Y2);
    markedSegments_ = segments;
    // CentreOn has already reported the picture without the marks, so the listeners are told once
    // more.
    if (OnRedrawn) OnRedrawn();
}

void MapController::FitWholeMap() { FitExtent(table_->GetMapExtent()); }

void MapController::ZoomToRectangle(int startX, int startY, int endX, int endY) {
    // The rectangle's middle is read while the renderer still has the old view, since CentreOn
    // changes what a pixel stands for.
    const MapPoint centre = PixelToMap((startX + endX) / 2, (startY + endY) / 2);
    const int dx = std::abs(startX - endX), dy = std::abs(startY - endY);
    // A drag under 20 pixels both ways counts as a click and halves the scale. A box of 200 by 100
    // in an area of 800 by 500 gives the larger of 0.25 and 0.2, so 0.5 metres per pixel becomes
    // 0.125 before rounding.
    if (dx >= 20 || dy >= 20)
        viewScale_ *= std::max(static_cast<double>(dx) / fitWidth(), static_cast<double>(dy) / fitHeight());
    else
        viewScale_ *= 0.5;
    RoundViewScale();
    CentreOn(centre.X, centre.Y);
}

void MapController::ZoomInAt(int px, int py) {
    const MapPoint p = PixelToMap(px, py);
    viewScale_ /= 2;
    RoundViewScale();
    CentreOn(p.X, p.Y);
}

void MapController::ZoomOutAt(int px, int py) {
    const MapPoint p = PixelToMap(px, py);
    viewScale_ *= 2;
    RoundViewScale();
    CentreOn(p.X, p.Y);
}

void MapController::Wheel(bool down, int px, int py) {
    const double f = options_.WheelFactor;
    // A factor of 1 switches the wheel off; zero, negative and NaN factors are ignored too, as the
    // scale is multiplied or divided by it.
    if (f == 1 || !(f > 0)) return;
    if (options_.WheelAtCentre) {
        px = geometry_.ImageWidth / 2;
        py = geometry_.ImageHeight / 2;
    }
    // The point under the mouse becomes the new centre; it does not stay under the mouse. With
    // WheelAtCentre the pixel is the middle, so the view stays in place.
    const MapPoint p = PixelToMap(px, py);
    viewScale_ = down ? viewScale_ * f : viewScale_ / f;
    RoundViewScale();
    CentreOn(p.X, p.Y);
}

void MapController::PreviousView() {
    // At the end of the history there is no view to take, and nothing is redrawn.
    if (auto v = history_.Back()) SetView(*v);
}

void MapController::NextView() {
    if (auto v = history_.Forward()) SetView(*v);
}

void MapController::SetRotation(double radians) {
    renderer_->SetRotation(radians);
    Redraw();
}

void MapController::Resize(const ViewGeometry& g) {
    // Read before geometry_ is replaced, because Centre computes from the present image size.
    const MapPoint centre = Centre();
    const bool newImage = g.ImageWidth != geometry_.ImageWidth || g.ImageHeight != geometry_.ImageHeight;
    geometry_ = g;
    geometry_.ImageWidth = std::max(1, geometry_.ImageWidth);
    geometry_.ImageHeight = std::max(1, geometry_.ImageHeight);
    if (newImage) {
        image_ = kavro::gdi::Canvas::bitmap(geometry_.ImageWidth, geometry_.ImageHeight,
                                            static_cast<kavro::gdi::Colour>(options_.BackgroundColour),
                                            options_.PixelsPerInch);
        // The assignment above frees the old image, so the renderer has to be pointed at the new
        // one before CentreOn draws.
        renderer_->Canvas = image_.get();
    }
    CentreOn(centre.X, centre.Y);
}

bool MapController::ChangeStandardScale() {
    const auto text = kavro::ui::current().inputText("Ustawianie standartowej skali", "Podaj skale 1:",
                                                     DecimalText(table_->MapScale));
    if (!text) return false;
    std::string t = *text;
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    double v = 0;
    // from_chars reads a decimal point whatever the locale, and the whole text must be used up:
    // "500" is taken, while "500 m" and "500,5" are refused.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !(v >= 1) || !std::isfinite(v)) return false;
    SetStandardScale(v);
    Redraw();
    return true;
}

// Changes the table and the caption without drawing; the caller redraws, and Redraw passes the new
// scale on to the renderer.
void MapController::SetStandardScale(double v) {
    kavro::edits::ChangeMapScale(*table_, v);
    caption_ = "Mapa: " + tableName_ + "  1:" + DecimalText(v);
}

std::string MapController::ScaleText() const {
    const double s = ScaleDenominator();
    char buf[64];
    // One decimal shows only below 10: 500 reads "1 : 500" and 2.5 reads "1 : 2.5".
    std::snprintf(buf, sizeof buf, s >= 10 ? "1 : %.0f" : "1 : %.1f", s);
    return buf;
}

std::string MapController::CoordinateText(bool x) const {
    char buf[64];
    // The decimals come from the options and are held to 0..10, which keeps the text short enough
    // for the buffer at ordinary coordinates.
    std::snprintf(buf, sizeof buf, "%s : %.*f", x ? "X" : "Y", std::clamp(options_.Renderer.XYDecimals, 0, 10),
                  x ? MouseX : MouseY);
    return buf;
}

// ------------------------------------------------------------------ drawing

kavro::interact::MarkContext MapController::MarkContext() {
    kavro::interact::MarkContext c;
    c.Renderer = renderer_.get();
    c.Table = table_.get();
    // Marks are 1.5 mm wide on the screen: at 4000 pixels per metre that is 6 pixels, so half is
    // 3. On a coarse screen the half size stays at 1 pixel.
    c.MarkerHalfSize = std::max(1.0, pixelsPerMetre_ * 0.0015 / 2);
    c.OnlyElement = options_.SelectOneElement;
    // The function keeps a plain pointer to the table, and OnElementStyle below keeps `this`, so a
    // context must not be used after the controller is gone. An element without a group gives an
    // empty list.
    c.GroupMembers = [t = table_.get()](std::int32_t id, char kind) {
        std::vector<kavro::interact::MarkedEntry> members;
        const ElementGroup* g = t->ElementGroups ? t->ElementGroups->FindGroupOf(id, kind) : nullptr;
        if (g)
            for (const GroupMember& m : g->Members) members.push_back({kavro::interact::Lower(m.Kind), m.ElementId});
        return members;
    };
    // The object marked last gives new objects its line type and colour.
    c.OnElementStyle = [this](std::int32_t lineType, std::int32_t colour) {
        drawing_->CurrentLineType = lineType;
        drawing_->CurrentColour = colour;
        if (OnLineStyleSample) OnLineStyleSample();
    };
    return c;
}

void MapController::Redraw() {
    // Recorded on each redraw, so a new way of changing the view enters the history as long as it
    // ends here.
    history_.Record(CurrentView());
    Trysuj& r = *renderer_;
    r.NominalScale = table_->MapScale;
    r.SetScale(viewScale_ * pixelsPerMetre_);
    // Drawing the map wipes the rubber box and the marked segments off the image, so their records
    // are cleared with it.
    boxShown_ = false;
    markedSegments_.clear();
    r.DrawMap(ViewRect());
    rememberDrawnIndexes();
    // The marks go on after the map, which would otherwise cover them, and the tools are told
    // after that. OnRedrawn comes last, so that its listener finds the finished picture.
    if (selection_.HasHighlight) selection_.ToggleSelection(MarkContext());
    tools_.Redrawn();
    ++redraws_;
    if (OnRedrawn) OnRedrawn();
}

}  // namespace kavro::mapwindow
