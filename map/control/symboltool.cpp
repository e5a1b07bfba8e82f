/*
 * Places point symbols by mouse and shows a preview, the ghost, under the pointer. Arming, from
 * the chooser or from a numeric code, settles code and layer and builds the ghost bitmap; moves
 * then shift it, and a press snaps the click, writes the point and draws it. The ghost is XORed
 * straight into the map image, so it must be taken off at the same place and over the same pixels
 * before anything else is drawn there. ghostX_ tells whether it is on the image, ghostState_ which
 * code it was built for, negative when there is none.
 */
#include "map/control/symboltool.h"
#include "map/control/snapsettings.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "core/codes/tkodk.h"
#include "core/edits/drawedits.h"
#include "core/edits/pointedits.h"
#include "core/layers/TLista_Obiektow.h"
#include "core/store/Ttabele.h"
#include "core/store/tablefiles.h"
#include "map/interact/elementpainter.h"
#include "map/interact/snapping.h"
#include "map/render/trysuj.h"
#include "map/symbols/drawinglibraries.h"
#include "map/symbols/symbollibrary.h"
#include "map/control/drawtool.h"
#include "map/control/mapcontroller.h"
#include "map/control/pointtool.h"
#include "platform/gdi/canvas.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

namespace {

using kavro::db::Table;

// The value of ghostX_ while no ghost is on the image; toggleGhost and HideSymbolGhost do nothing
// then.
constexpr int kNotDrawn = -32000;

// XORs `src` into `dst` with its top-left pixel at (left, top): black leaves
// the image, white inverts it; twice restores it.
void xorInto(QImage& dst, const QImage& src, int left, int top) {
    // The loop covers only the part inside dst: with left -3 and a source 10 wide, columns 0..6 of
    // dst take source columns 3..9.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min(dst.width(), left + src.width()), y1 = std::min(dst.height(), top + src.height());
    if (x0 >= x1 || y0 >= y1) return;
    for (int y = y0; y < y1; ++y) {
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - top));
        // The mask leaves the alpha byte of the map image as it was.
        for (int x = x0; x < x1; ++x) d[x] ^= (s[x - left] & 0x00FFFFFFu);
    }
}

}  // namespace

SymbolInput::SymbolInput(MapController& map) : map_(map) {}

void SymbolInput::Press(int t, const MouseEvent& e, MapPoint at) {
    if (t == tool::Symbol) PlaceSymbol(e.X, e.Y, at.X, at.Y);
}

void SymbolInput::Move(int t, const MouseEvent& e, MapPoint) {
    if (t == tool::Symbol) MoveSymbolGhost(e.X, e.Y);
}

void SymbolInput::Redrawn() {
    // The image was drawn anew: the ghost is on it no more, and after a
    // zoom it is made again at the new scale.
    ghostX_ = ghostY_ = kNotDrawn;
    // The positions are reset before this, so the rebuild does not XOR the old ghost into the
    // fresh image.
    if (ghostState_ >= 0 && (map_.ViewScale() != ghostViewScale_ || map_.Renderer().ScaleClass != ghostScaleClass_))
        BuildSymbolGhost(ghostState_, SymbolAngle);
}

void SymbolInput::ToolLeft(int oldTool) {
    // Only the drawing is taken off; the built ghost and the symbol's code are kept.
    if (oldTool == tool::Symbol) HideSymbolGhost();
}

SymbolInput::~SymbolInput() = default;

// ------------------------------------------------------------------ arming

void SymbolInput::ArmFromChooser() {
    map_.SetTool(tool::Symbol);
    // The chooser works on a copy, so when it returns false the previous code, layer, angle and
    // colour stay in force, and a code chosen earlier is armed again.
    SymbolChoice choice{SymbolCode, SymbolLayer, SymbolAngle, CurrentColour};
    if (ChooseCode && ChooseCode(choice)) {
        SymbolCode = choice.Code;
        SymbolLayer = choice.Layer;
        SymbolAngle = choice.Angle;
        CurrentColour = choice.Colour;
    }
    if (SymbolCode == 0) {
        map_.SetTool(tool::Select);
        return;
    }
    if (!PointCodesToLayers) {
        // Without layers by code the editable layer overrides the one the chooser gave.
        map_.UpdateEditableLayerInfo();
        SymbolLayer = map_.EditableLayer();
    }
    BuildSymbolGhost(SymbolCode, SymbolAngle);
    if (AddLastCode) AddLastCode(SymbolCode, AcceptNextClick);
}

void SymbolInput::StartSymbolFromCode(std::int32_t numericCode, std::int32_t presetGroup, std::int32_t presetOwner,
                                      bool templateFlag, std::int32_t presetGroupAux) {
    map_.SetTool(tool::Symbol);
    AcceptNextClick = templateFlag;
    SymbolCode = 0;
    if (tkodk* codes = map_.Table().Options.Codes) {
        // The search needs the order by kod_l. The table of codes is shared through the options,
        // so its former order is put back afterwards, or id_k if none was set.
        const std::string order = codes->GetIndexfieldnames();
        codes->SetIndexfieldnames("kod_l");
        codes->Current = {};
        codes->Current.kod_l = numericCode;
        if (codes->FindKey()) SymbolCode = codes->Current.id_k;
        codes->SetIndexfieldnames(order.empty() ? "id_k" : order);
    }
    if (PointCodesToLayers) {
        SymbolLayer = 1;
        if (SymbolCode > 0) SymbolLayer = map_.Drawing().LayerForCode(SymbolCode);
    } else {
        map_.UpdateEditableLayerInfo();
        SymbolLayer = map_.EditableLayer();
    }
    if (SymbolCode == 0) {
        map_.SetTool(tool::Select);
        return;
    }
    BuildSymbolGhost(SymbolCode, SymbolAngle);
    PresetGroup = presetGroup;
    PresetGroupAux = presetGroupAux;
    // A negative owner leaves the present PresetOwner as it is.
    if (presetOwner >= 0) PresetOwner = presetOwner;
}

// ------------------------------------------------------------------ the ghost

void SymbolInput::BuildSymbolGhost(std::int32_t code, double angle) {
    HideSymbolGhost();
    // Stays -1 on the early returns below, which keeps MoveSymbolGhost from showing a bitmap left
    // from an earlier code.
    ghostState_ = -1;
    const std::int32_t symbol = SymbolOfCode(map_.Table().Options.Codes, code);
    if (symbol == 0) return;
    const SymbolLibrary& library = SymbolLibraryOf(map_.Renderer().ScaleClass);
    const std::span<const SymbolElement> elements = library.ElementsOf(symbol);
    if (elements.empty()) return;
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    // The bounds start at 0, so the insertion point is inside the box even when the symbol lies
    // wholly to one side of it.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    const auto widen = [&](double x, double y) {
        const double rx = x * c + y * s, ry = y * c - x * s;
        minX = std::min(minX, rx);
        maxX = std::max(maxX, rx);
        minY = std::min(minY, ry);
        maxY = std::max(maxY, ry);
    };
    for (const SymbolElement& e : elements) {
        switch (e.Kind) {
        case '1': widen(e.X1, e.Y1); break;
        case '2': case 'l': case 'p': case 'q': case 'r':
            widen(e.X1, e.Y1);
            widen(e.X2, e.Y2);
            break;
        case 'a': case 'e': case 'k': case 'm': case 'n': {
            // For these kinds X2 is used as a radius: only the centre is turned, and the box grows
            // by the radius on each side.
            const double rx = e.X1 * c + e.Y1 * s, ry = e.Y1 * c - e.X1 * s, r = std::fabs(e.X2);
            minX = std::min(minX, rx - r);
            maxX = std::max(maxX, rx + r);
            minY = std::min(minY, ry - r);
            maxY = std::max(maxY, ry + r);
            break;
        }
        default: break;
        }
    }
    ghostViewScale_ = map_.ViewScale();
    ghostScaleClass_ = map_.Renderer().ScaleClass;
    // Pixels per symbol millimetre.
    const double f = map_.Table().MapScale * 0.001 / map_.ViewScale();
    const auto round = [](double v) { return static_cast<int>(std::clamp(std::lround(v), -100000L, 100000L)); };
    // The 2 extra pixels make a border of one on each side, and the offsets below count the left
    // and top one. With f = 4, minX = -1 and maxX = 2 the width is 8 + 4 + 2 = 14 and the
    // insertion pixel is at 5.
    const int w = std::clamp(round(std::fabs(f * maxX) + std::fabs(f * minX)) + 2, 1, 4096);
    const int h = std::clamp(round(std::fabs(f * maxY) + std::fabs(f * minY)) + 2, 1, 4096);
    ghostOffsetX_ = round(std::fabs(f * minX)) + 1;
    ghostOffsetY_ = round(std::fabs(f * minY)) + 1;
    ghostX_ = ghostY_ = kNotDrawn;

    const int ppi = map_.Options().PixelsPerInch;
    std::unique_ptr<kavro::gdi::Canvas> canvas = kavro::gdi::Canvas::bitmap(w, h, 0, ppi);
    {
        TrysujOptions options = map_.Options().Renderer;
        if (!options.Codes) options.Codes = map_.Table().Options.Codes;
        Trysuj r(canvas.get(), nullptr, ppi, ppi, 0, options);
        r.NominalScale = map_.Table().MapScale;
        r.SymbolsAtCurrentScale = map_.Renderer().SymbolsAtCurrentScale;
        r.SetScale(map_.ViewScale() * r.PixelsPerMetreX);
        // Black leaves the map unchanged under XOR and the white symbol inverts it, so only the
        // symbol's pixels show.
        r.BackgroundColour = 0;
        // The map point (0, 0) on the insertion pixel: solve the view's
        // linear map for the origin.
        r.OriginX = r.OriginY = 0;
        const double ax = r.ScreenXF(1, 0), ay = r.ScreenYF(1, 0), bx = r.ScreenXF(0, 1), by = r.ScreenYF(0, 1);
        const double det = ax * by - bx * ay;
        if (det != 0) {
            // (0 - O) through the map gives the offset pixel.
            const double ox = ghostOffsetX_, oy = ghostOffsetY_;
            // Cramer's rule for u * a + v * b = offset. With a = (0, -5), b = (5, 0) and offset
            // (5, 5), det is 25, u is -1 and v is 1, so the origin becomes (1, -1).
            const double u = (ox * by - bx * oy) / det, v = (ax * oy - ox * ay) / det;
            r.OriginX = -u;
            r.OriginY = -v;
        }
        const kavro::gdi::Rect all{0, 0, w, h};
        r.DrawBackground(all);
        r.DrawSymbol(0xFFFFFF, code, 0, 0, angle, all, true);
    }
    // xorInto combines the raw pixels of both images, so the ghost takes the format of the map
    // image.
    ghost_ = std::make_unique<QImage>(canvas->image()->convertToFormat(map_.Image().image()->format()));
    ghostState_ = code;
}

void SymbolInput::toggleGhost() {
    if (!ghost_ || ghostX_ == kNotDrawn) return;
    xorInto(*map_.Image().image(), *ghost_, ghostX_ - ghostOffsetX_, ghostY_ - ghostOffsetY_);
}

void SymbolInput::HideSymbolGhost() {
    if (ghostX_ == kNotDrawn) return;
    // The position is forgotten only after this, since toggleGhost needs it to find the pixels to
    // restore.
    toggleGhost();
    ghostX_ = ghostY_ = kNotDrawn;
    if (map_.OnRedrawn) map_.OnRedrawn();
}

void SymbolInput::MoveSymbolGhost(int px, int py) {
    if (ghostState_ < 0 || !ghost_) return;
    // The first toggle restores the image at the old position, the second draws at the new one;
    // with no ghost shown yet the first does nothing.
    toggleGhost();
    ghostX_ = px;
    ghostY_ = py;
    toggleGhost();
    if (map_.OnRedrawn) map_.OnRedrawn();
}

// ------------------------------------------------------------------ placing

void SymbolInput::PlaceSymbol(int px, int py, double x, double y) {
    // Stays 0 if the click is refused or the write fails.
    LastPlacedPoint = 0;
    if (SymbolCode == 0) return;
    Ttabele& t = map_.Table();
    const kavro::interact::SnapSettings settings = SnapSettingsOf(map_.Settings());
    kavro::interact::SnapRequest request;
    request.X = x;
    request.Y = y;
    request.Tolerance = map_.SearchTolerance();
    request.AllPoints = false;
    request.AcceptNextClick = AcceptNextClick;
    // The permission holds for one click and is used up even when that click is refused.
    AcceptNextClick = false;
    const kavro::interact::SnapResult snap = kavro::interact::SnapPositionEx(t, settings, request);
    if (!snap.Accepted) {
        map_.RefuseClick(RefusedClickText(map_.Settings(), SnapTarget::CodelessPoint));
        return;
    }
    // The ghost has to be off before symbols are drawn, or the later XOR would not restore the
    // pixels beneath it. Its position is kept so that it can return there.
    const int gx = ghostX_, gy = ghostY_;
    HideSymbolGhost();
    kavro::interact::PaintContext paint{&map_.Renderer(), &t, map_.ViewRect(), map_.Renderer().BackgroundColour == 0};
    DrawInput& d = map_.Drawing();
    std::int32_t id = snap.PointId;
    // The number is taken before the transaction: it reads the table.
    const std::string number = id > 0 ? std::string() : d.NextFreePointNumber();
    try {
        // The old symbol of a point that takes the new one is taken off.
        if (id > 0) kavro::interact::DrawElement(paint, id, 'P');
        kavro::edits::PlacedPoint symbol;
        symbol.Number = number;
        symbol.Code = SymbolCode;
        symbol.X = snap.X;
        symbol.Y = snap.Y;
        symbol.Layer = SymbolLayer;
        symbol.Angle = SymbolAngle;
        symbol.Colour = CurrentColour;
        // An id above 0 is the existing point the click snapped to, passed with an empty number;
        // otherwise a new point gets the free number. The returned id is used from here on.
        id = kavro::edits::PlaceSymbol(t, id, symbol, PointCodesToLayers);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
        return;
    }
    if (PresetGroup >= 0 && t.ElementGroups)
        PresetOwner = t.ElementGroups->AddMember(PresetOwner, PresetGroup, id, 'p', PresetGroupAux);
    t.FlushTables();
    kavro::interact::DrawElement(paint, id, 'p');
    LastPlacedPoint = id;
    if (gx != kNotDrawn) MoveSymbolGhost(gx, gy);
    else MoveSymbolGhost(px, py);
    if (map_.OnRedrawn) map_.OnRedrawn();
}

}  // namespace kavro::mapwindow
