/*
 * Turns the typed texts and the chosen base side into stair steps over an object's outline. The
 * constructor reads the ring once; after that a change of side, offset, spacing or count ends in
 * recompute, so steps_ matches the current input. Store writes those same steps to the layer, and
 * Pixel maps plan points into the preview.
 */
#include "map/window/stairsdialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/edits/objectedits.h"
#include "core/edits/layercommands.h"
#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {
namespace {

std::optional<double> stairsNumber(std::string text) {
    std::replace(text.begin(), text.end(), ',', '.');
    const auto first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, last - first + 1);
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character it cannot use, so the end check rejects "2 mm"; it
    // also reads "inf", hence isfinite. "1,5" passes as 1.5.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int stairsPixel(double v) {
    // The negated comparison also catches NaN; the bound keeps the cast, and the subtraction from
    // height in Pixel, within int.
    if (!(std::fabs(v) < 1073741823.5)) return 1073741823;
    return static_cast<int>(std::lround(v));
}

}  // namespace

StairsForm::StairsForm(MapController& map, std::int32_t objectId, std::int32_t layer) : map_(map), layer_(layer) {
    if (layer_ <= 0) {
        kavro::ui::showInformation("Nie ma warstwy edytowalnej");
        return;
    }
    Ttabele& t = map_.Table();
    const std::optional<kavro::layers::LayerState> state = kavro::layers::ReadLayerState(t, layer_);
    if (state && (state->Kind == 'd' || state->Kind == 'u')) {
        kavro::ui::showInformation("Schodów nie można zapisać na warstwie działek lub użytków\nZmień warstwę edytowalną");
        return;
    }
    const std::vector<kavro::edits::PlanePoint> outline = kavro::edits::FillOutline(t, objectId);
    if (outline.empty()) return;
    ring_ = kavro::edits::StairsRing(outline);
    usable_ = true;
    recompute();
}

void StairsForm::recompute() {
    steps_ = kavro::edits::StairSteps(ring_, base_, offset_, spacing_, count_, map_.Table().MapScale);
}

void StairsForm::NextSide() {
    // With an empty ring Sides() is -1 and there is no side to step to.
    if (Sides() < 1) return;
    base_ = base_ + 1 >= Sides() ? 0 : base_ + 1;
    recompute();
}

void StairsForm::PreviousSide() {
    if (Sides() < 1) return;
    base_ = base_ == 0 ? Sides() - 1 : base_ - 1;
    recompute();
}

void StairsForm::SetOffset(const std::string& text) {
    offset_ = stairsNumber(text).value_or(0);
    recompute();
}

void StairsForm::SetSpacing(const std::string& text) {
    spacing_ = stairsNumber(text).value_or(1);
    recompute();
}

void StairsForm::SetCount(const std::string& text) {
    const std::optional<double> n = stairsNumber(text);
    // The cap comes before the cast, so a huge number cannot overflow int. "12.7" gives 12, "-1"
    // gives 10.
    count_ = n && *n >= 0 ? static_cast<int>(std::min<double>(*n, kavro::edits::kMaxStairSteps)) : 10;
    recompute();
}

std::int32_t StairsForm::Store() {
    if (!usable_) return 0;
    if (steps_.empty()) {
        kavro::ui::showInformation("Żadna linia schodów nie przecina obiektu: nic nie zapisano.", "Schody");
        return 0;
    }
    const std::int32_t id = kavro::edits::StoreStairs(map_.Table(), layer_, steps_);
    map_.Table().FlushTables();
    map_.Redraw();
    return id;
}

std::pair<int, int> StairsForm::Pixel(double x, double y, int width, int height) const {
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    for (const kavro::edits::PlanePoint& p : ring_) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (ring_.empty()) return {0, 0};
    // An outline with no extent in one direction would otherwise divide by zero below.
    if (maxY == minY) maxY += 0.0001;
    if (maxX == minX) maxX += 0.0001;
    // Y runs along the width and X up the height. For 200 x 200 pixels and an outline 10 wide in Y
    // and 20 high in X, s = min(18, 9) = 9, oy = 55 and ox = 10, so the minimum corner lands at
    // column 55, row 190.
    const double s = std::min((width - 20) / (maxY - minY), (height - 20) / (maxX - minX));
    const double ox = (height - (maxX - minX) * s) / 2, oy = (width - (maxY - minY) * s) / 2;
    return {stairsPixel((y - minY) * s + oy), height - stairsPixel((x - minX) * s + ox)};
}

}  // namespace kavro::mapwindow
