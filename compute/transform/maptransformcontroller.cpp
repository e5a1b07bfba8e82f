#include "compute/transform/maptransformcontroller.h"

#include <vector>

#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::transform {

void MapTransformController::NewData() { Rows.fill(MapAdjustmentRow{}); }

bool MapTransformController::FetchPrimary(int row, const std::string& number) {
    if (row < 0 || row >= MapAdjustmentRows || number.empty()) return false;
    PointRecord record;
    record.number = number;
    if (!FindPoint(record, nullptr, &table_)) return false;
    MapAdjustmentRow& r = Rows[static_cast<std::size_t>(row)];
    r.NumberP = number;
    r.Xp = record.X;
    r.Yp = record.Y;
    return true;
}

bool MapTransformController::Fit() {
    fit_ = FitMapTransformation(std::vector<MapAdjustmentRow>(Rows.begin(), Rows.end()), Kind);
    if (!fit_.ok()) {
        kavro::ui::showError(MapFitFailureText(fit_.status));
        return false;
    }
    return true;
}

bool MapTransformController::ShowParameters() {
    if (!Fit()) return false;
    kavro::ui::showInformation(fit_.text);
    return true;
}

bool MapTransformController::Transform() {
    if (!Fit()) return false;
    if (!kavro::ui::askYesNo(fit_.text + "\r\n--> TRANSFORMOWAĆ ? <--")) return false;
    try {
        const MapTransformResult r = ApplyMapTransformation(table_, fit_.affine, rotateTexts_);
        if (r.status == MapTransformStatus::Cancelled) {
            kavro::ui::showInformation("Transformację przerwano: mapa pozostała bez zmian.");
            return false;
        }
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message() + "\nMapa pozostała bez zmian.");
        return false;
    }
    kavro::ui::showInformation("Transformacja zakończona");
    return true;
}

}  // namespace kavro::transform
