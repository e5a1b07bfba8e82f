// The route window's commands that carry points and lines out of it and
// read or write route files.
#include <exception>
#include <string>
#include <vector>

#include "compute/route/routeexchange.h"
#include "compute/route/routestore.h"
#include "compute/route/window/routeframe.h"
#include "core/edits/routedrawing.h"
#include "core/store/Ttabele.h"
#include "exchange/points/gsipoints.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace kavro::route {

namespace {

std::optional<std::string> chooseFile(bool save, const std::string& caption, const std::string& filter,
                                      const std::string& ext, const std::string& folder) {
    const calc::FileDialogFunction& f = calc::TaskFileDialog();
    if (!f) return std::nullopt;
    calc::FileDialogRequest r;
    r.save = save;
    r.caption = caption;
    r.filter = filter;
    r.defaultExt = ext;
    r.folder = folder;
    std::optional<std::string> p = f(r);
    if (p && p->empty()) return std::nullopt;
    return p;
}

std::optional<std::string> readBytes(const std::string& path) {
    try {
        if (std::optional<std::string> b = fs::readFile(path)) return b;
    } catch (const fs::FsError&) {
    }
    ui::showError("Błąd odczytu pliku " + path);
    return std::nullopt;
}

}  // namespace

int RouteFrame::StoreCommand(int tag) {
    Selection = SelectionOfTag(tag);
    PointsStored = true;
    int stored = 0;
    BeginStore();
    try {
        stored = StoreRoutePoints(Data, Selection,
                                  [this](PointRecord p, std::string& number) { return StorePointRow(p, number); });
    } catch (const std::exception& e) {
        try {
            EndStore();
        } catch (...) {
        }
        ui::showError(e.what());
        return stored;
    }
    EndStore();
    return stored;
}

std::vector<std::int32_t> RouteFrame::MapTransferCommand() {
    Ttabele* table = WorkTable();
    if (!table) {
        ui::showInformation("Brak zbioru roboczego. Opcja niedostępna !");
        return {};
    }
    if (!table->HasMapTables()) {
        ui::showInformation("Brak mapy. Opcja niedostępna !");
        return {};
    }
    ComputeAll();
    std::vector<std::int32_t> ids;
    try {
        ids = edits::StoreRouteDrawing(*table, RouteMapLines(Data));
    } catch (const db::DbError& e) {
        table->Points.setIndex("moj");
        ui::showError(e.message());
        return {};
    }
    table->Points.setIndex("moj");
    if (!ids.empty() && RedrawMap) RedrawMap();
    return ids;
}

bool RouteFrame::ImportVertexTextCommand() {
    const std::optional<std::string> path =
        chooseFile(false, "Wczytaj dane z pliku tekstowego", "Pliki tekstowe|*.txt|Wszystkie pliki|*.*", "txt",
                   ProjectDir());
    if (!path) return false;
    // A cancelled question about unsaved changes ends the import.
    if (!ClearCommand(false)) return false;
    const std::optional<std::string> bytes = readBytes(*path);
    if (!bytes) return false;
    const VertexImportResult r = ImportVertexText(Data, *bytes);
    MarkModified();
    if (r.LinesLeft > 0)
        ui::showWarning("Tabela wierzchołków trasy mieści " + std::to_string(VertexCapacity) +
                        " wierszy. Nie wczytano " + std::to_string(r.LinesLeft) + " dalszych wierszy pliku.");
    return true;
}

int RouteFrame::ImportGsiCommand() {
    const std::optional<std::string> path =
        chooseFile(false, "Import GSI", "Pliki Leica GSI (*.GSI)|*.GSI|Wszystkie pliki (*.*)|*.*", "", ProjectDir());
    if (!path) return 0;
    int used = 0;
    while (used < ControlPointCapacity && IsGiven(Data.controlPoints[static_cast<std::size_t>(used)].point.X)) ++used;
    if (used >= ControlPointCapacity) return 0;
    const std::optional<std::string> bytes = readBytes(*path);
    if (!bytes) return 0;
    const GsiAppendResult r = AppendControlPoints(Data, exchange::ParseGsiPoints(*bytes));
    if (r.Appended > 0) MarkModified();
    if (r.Left > 0)
        ui::showWarning("Tabela punktów kontrolowanych mieści " + std::to_string(ControlPointCapacity) +
                        " wierszy. Nie wczytano " + std::to_string(r.Left) + " punktów.");
    return r.Appended;
}

bool RouteFrame::ExportControlPointsCommand() {
    const std::optional<std::string> path = chooseFile(
        true, "Eksport txt", "Pliki tekstowe (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*", "txt", ProjectDir());
    if (!path) return false;
    try {
        fs::writeFileAtomic(*path, FormatControlPointsText(Data, Env.Options.XYDecimals, Env.Options.HDecimals));
    } catch (const std::exception& e) {
        ui::showError("Błąd zapisu pliku " + *path + ": " + e.what());
        return false;
    }
    return true;
}

std::string RouteFrame::ProfileTaskCommand() {
    const std::optional<std::string> name = ui::current().inputText("Nazwa zadania:", "", "");
    if (!name || name->empty()) return {};
    if (!IsPlainTaskName(*name)) {
        ui::showError("Nazwa zadania \"" + *name + "\" nie jest nazwą pliku.");
        return {};
    }
    const std::string path = ProjectDir() + "/" + *name + ".prt";
    if (fs::exists(path) && !ui::askYesNo("Zadanie " + *name + ".prt już istnieje. Zastąpić ?")) return {};
    if (!sections::WriteSectionTaskFile(path, ProfileTask(Data), Env.Options.XYDecimals)) {
        ui::showError("Nie można zapisać pliku " + path);
        return {};
    }
    return path;
}

}  // namespace kavro::route
