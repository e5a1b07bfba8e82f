/*
 * Computes the set operation on two object outlines, scales contours to a preview image and stores
 * the result in the map. Both outlines are read once in the constructor; Choose replaces the
 * result and the refusal text together, so the two always belong to the same operation. Insert
 * stores whatever was chosen last.
 */
#include "map/window/objectsetdialog.h"

#include <algorithm>
#include <cmath>

#include "core/store/Ttabele.h"
#include "map/control/mapcontroller.h"
#include "platform/ui/ui.h"

namespace kavro::mapwindow {

using kavro::edits::Contour;

namespace {

void inform(const std::string& text, kavro::ui::Icon icon, std::vector<kavro::ui::Button> buttons) {
    kavro::ui::Message m;
    m.caption = "Przecięcie obiektów";
    m.text = text;
    m.icon = icon;
    m.buttons = std::move(buttons);
    kavro::ui::current().message(m);
}

int pixelOf(double v) {
    // Written as a negated comparison so that NaN is caught too. The limit keeps the conversion to
    // int, and the subtraction from the height in Pixel, within range.
    if (!(std::fabs(v) < 1073741823.5)) return 1073741823;
    return static_cast<int>(std::lround(v));
}

}  // namespace

void PreviewFit::Fit(const std::vector<Contour>& contours, int width, int height) {
    double minX = 1e20, maxX = -1e20, minY = 1e20, maxY = -1e20;
    bool any = false;
    for (const Contour& c : contours)
        for (const kavro::edits::PlanePoint& p : c.Points) {
            any = true;
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
    if (!any) return;
    // A flat extent is widened a little, otherwise the scale below would divide by zero.
    if (maxX - minX == 0) maxX += 1e-4;
    if (maxY - minY == 0) maxY += 1e-4;
    MinX = minX;
    MaxX = maxX;
    MinY = minY;
    MaxY = maxY;
    // The smaller ratio wins so that both directions fit. For X 0..90 and Y 0..180 in 200 x 200, K
    // is min(180 / 180, 180 / 90) = 1, RowOffset 55 and ColumnOffset 10; the point (0, 0) then
    // lands in column 10, row 145.
    K = std::min((width - 20) / (maxY - minY), (height - 20) / (maxX - minX));
    RowOffset = (height - (maxX - minX) * K) / 2;
    ColumnOffset = (width - (maxY - minY) * K) / 2;
}

std::pair<int, int> PreviewFit::Pixel(double x, double y, int height) const {
    return {pixelOf((y - MinY) * K + ColumnOffset), height - pixelOf((x - MinX) * K + RowOffset)};
}

ObjectSetForm::ObjectSetForm(MapController& map, std::int32_t firstId, std::int32_t secondId, std::int32_t layer)
    : map_(map), layer_(layer) {
    first_ = kavro::edits::ObjectOutline(map.Table(), firstId);
    second_ = kavro::edits::ObjectOutline(map.Table(), secondId);
    Choose(kavro::edits::SetOperation::Intersection);
    if (!refusal_.empty()) inform(refusal_, kavro::ui::Icon::Warning, {kavro::ui::Button::Ok});
}

void ObjectSetForm::Choose(kavro::edits::SetOperation op) {
    op_ = op;
    // Starts from the two stored outlines each time, so operations do not build on one another. A
    // refusal is only kept here; the constructor and Insert are what show it.
    kavro::edits::SetOperationResult r = kavro::edits::CombineOutlines(first_, second_, op);
    result_ = std::move(r.Contours);
    refusal_ = std::move(r.Refusal);
}

std::vector<std::int32_t> ObjectSetForm::Insert() {
    if (layer_ < 1) {
        inform("Nie ma warstwy edytowalnej", kavro::ui::Icon::Information, {kavro::ui::Button::Yes});
        return {};
    }
    if (!refusal_.empty()) {
        inform(refusal_, kavro::ui::Icon::Warning, {kavro::ui::Button::Ok});
        return {};
    }
    if (result_.empty()) return {};
    std::vector<std::int32_t> ids = kavro::edits::StoreContours(map_.Table(), result_, layer_);
    map_.Table().FlushTables();
    map_.Redraw();
    return ids;
}

}  // namespace kavro::mapwindow
