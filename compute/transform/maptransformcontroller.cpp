/*
 * Drives two ways of changing the map's coordinates: a fit computed from adjustment rows, and a
 * direct conversion between two coordinate systems. Rows and Kind are the input of the fit and can
 * be cleared, filled from the point table or exchanged with a task file. The fit result is kept in
 * fit_, which supplies both the text shown to the user and the parameters applied to the map. The
 * conversion uses neither the rows nor the fit. Both ways ask the user before they start on the
 * map, and a false result means that it was not transformed.
 */
#include "compute/transform/maptransformcontroller.h"

#include <filesystem>
#include <vector>

#include "compute/transform/maptransformtask.h"
#include "compute/coords/Ttransf_m_ukladami.h"
#include "compute/coords/Ttransf_uklad_l.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::transform {

// The primary side is checked completely before the secondary, so one message at a time reaches
// the user. System 2 has no sub-choice and passes without one.
std::string CheckMapSystemChoice(const MapSystemChoice& p, const MapSystemChoice& w) {
    auto side = [](const MapSystemChoice& c, const char* which, const char* whichLocal) -> std::string {
        switch (c.system) {
            case 0:
                if (c.sub < 0) return std::string("Nie wybrano południka osiowego ") + which + " układu 1942";
                break;
            case 1:
                if (c.sub < 0) return std::string("Nie wybrano strefy ") + which + " układu 1965";
                break;
            case 3:
                if (c.sub < 0) return std::string("Nie wybrano południka osiowego ") + which + " układu 2000";
                break;
            case 4:
                // A local system is the one case with an upper bound here, because
                // TransformBetweenSystems uses the sub-choice as an index into LocalSystemList.
                if (c.sub < 0 || c.sub >= static_cast<int>(LocalSystemList.size()))
                    return std::string("Nie wybrano ") + whichLocal + " układu lokalnego";
                break;
            default: break;
        }
        return {};
    };
    if (p.system < 0 || p.system > 4) return "Nie wybrano układu pierwotnego";
    if (std::string e = side(p, "pierwotnego", "pierwotnego"); !e.empty()) return e;
    if (w.system < 0 || w.system > 4) return "Nie wybrano układu wtórnego";
    if (std::string e = side(w, "wtórnego", "wtórnego"); !e.empty()) return e;
    // Equal systems still differ when their sub-choices do: {3, 1} and {3, 2} pass, {3, 1} twice
    // does not. For system 2 the sub-choice is ignored, so {2, -1} and {2, 5} count as identical.
    if (p.system == w.system && (p.system == 2 || p.sub == w.sub)) return "Wybrano identyczne układy pierwotny i wtórny";
    return {};
}

// Kind and the last fit stay as they are.
void MapTransformController::NewData() { Rows.fill(MapAdjustmentRow{}); }

bool MapTransformController::FetchPrimary(int row, const std::string& number) {
    // The range is tested while row is still signed; after the cast a negative row would become a
    // huge index.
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
    // The whole array goes in, empty rows included. fit_ is replaced even when the fit fails, so
    // LastFit then returns the failed one with its status.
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
    // Fitting again here makes the parameters follow the present Rows and Kind, and the text the
    // user agrees to describes the same fit_ that is applied below.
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

bool MapTransformController::SaveTask(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string backup = path;
        // The backup of "a.trf" is "a.tr~". An older backup is removed first because copy_file
        // without options refuses an existing target. Errors go into ec instead of being thrown,
        // and the save goes on.
        backup.back() = '~';
        std::filesystem::remove(backup, ec);
        std::filesystem::copy_file(path, backup, ec);
    }
    MapTransformTask task;
    task.kind = Kind;
    task.rows = Rows;
    if (!WriteMapTransformTask(path, task, table_.Options.XYDecimals)) {
        kavro::ui::showError("Nie można zapisać zadania " + path);
        return false;
    }
    return true;
}

bool MapTransformController::LoadTask(const std::string& path) {
    // Reading into a local task keeps Rows and Kind unchanged when the file cannot be read. fit_
    // is not renewed until the next Fit.
    MapTransformTask task;
    if (!ReadMapTransformTask(path, task)) {
        kavro::ui::showError("Nie można odczytać zadania " + path);
        return false;
    }
    Kind = task.kind;
    Rows = task.rows;
    return true;
}

bool MapTransformController::TransformBetweenSystems(const MapSystemChoice& primary, const MapSystemChoice& secondary,
                                                     bool globalCorrections) {
    if (const std::string problem = CheckMapSystemChoice(primary, secondary); !problem.empty()) {
        kavro::ui::showInformation(problem);
        return false;
    }
    if (!kavro::ui::askYesNo("--> TRANSFORMOWAĆ ? <--")) return false;
    Ttransf_m_ukladami converter(&table_);
    for (const auto& [isPrimary, c] : {std::pair{true, primary}, std::pair{false, secondary}}) {
        // CheckMapSystemChoice has already kept c.sub within LocalSystemList. For system 2 any
        // sub-choice is replaced by -1.
        if (c.system == 4) converter.AssignSystem(isPrimary, LocalSystemList[static_cast<std::size_t>(c.sub)].System.get());
        else converter.SetSystem(isPrimary, c.system, c.system == 2 ? -1 : c.sub);
    }
    // The converter shows its own refusals and leaves the map as it was.
    if (!converter.TransformTables(globalCorrections)) return false;
    kavro::ui::showInformation("Transformacja zakończona");
    return true;
}

}  // namespace kavro::transform
