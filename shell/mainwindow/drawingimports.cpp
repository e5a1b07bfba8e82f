/*
 * Runs the drawing imports for a table: a file dialog, the reader of the chosen format, then
 * messages or a redraw. The Tango and GW imports return false both when the user cancels and when
 * reading fails, and only a failure shows an error. RunGeoInfoImport redraws the table's map
 * windows itself when given a form; the other imports leave that to the caller.
 * InstallObjectListChooser is separate and supplies the layer chooser used by the object lists.
 */
#include "shell/mainwindow/drawingimports.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QStringList>

#include "core/datasets/objectlist.h"
#include "core/datasets/datasetsupport.h"
#include "core/edits/pointhooks.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "exchange/ewmapa/gw.h"
#include "exchange/geoinfo/geoinfo.h"
#include "exchange/geoinfo/window/TGeoInfo.h"
#include "exchange/grf/grf.h"
#include "exchange/tango/tango.h"
#include "map/window/Tmapa.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"
#include "project/database/Tfrmliwa.h"
#include "settings/paths.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/textcompare.h"

namespace kavro::mainwindow {

namespace {

// Tied to a scope so that the cursor is restored on an early return or an exception too. Qt stacks
// override cursors, so each set needs its restore.
struct ImportCursor {
    ImportCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ImportCursor() { QApplication::restoreOverrideCursor(); }
};

// Builds a Qt name filter: caption "Pliki " with patterns "*.a" and "*.b" gives "Pliki (*.a *.b)".
// The caption is decoded as UTF-8.
QString filterText(const std::string& caption, const std::vector<std::string>& patterns) {
    QStringList list;
    for (const std::string& p : patterns) list << QString::fromStdString(p);
    return QString::fromUtf8(caption.data(), static_cast<int>(caption.size())) + "(" + list.join(' ') + ")";
}

}  // namespace

// Code sets 2 and 4 share the importer; 3 falls to the default and gives None, as does an unknown
// number.
GeoInfoVariant GeoInfoImportVariant(int codeSet) {
    switch (codeSet) {
    case 1: return GeoInfoVariant::TableReader;
    case 2:
    case 4: return GeoInfoVariant::Importer;
    default: return GeoInfoVariant::None;
    }
}

// Groups the code sets as GeoInfoImportVariant does, so both must change together if a code set is
// added.
std::string GeoInfoExportMode(int codeSet) {
    if (codeSet == 1) return "gi";
    if (codeSet == 2 || codeSet == 4) return "gi26";
    return {};
}

bool RunGrfImport(QWidget* parent, Ttabele& table) {
    // Passed as a function, so ImportGrf decides when to ask for the file. An empty path stands
    // for a cancelled dialog.
    const auto choose = [parent, &table]() -> std::string {
        QFileDialog d(parent, QString(), QString::fromStdString(table.ProjectFolder()), "Pliki GRF (*.grf *.GRF)");
        d.setFileMode(QFileDialog::ExistingFile);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
        return d.selectedFiles().front().toStdString();
    };
    return kavro::exchange::grf::ImportGrf(table, choose, table.Options.MapFontName);
}

void RunGeoInfoImport(QWidget* parent, Ttabele& table, int codeSet, TMainForm* form) {
    const GeoInfoVariant variant = GeoInfoImportVariant(codeSet);
    // Leaves before the redraw, as nothing can have changed.
    if (variant == GeoInfoVariant::None) return;
    // Taken before the import, so the redraw looks for the name the table had when the command
    // began.
    const std::string name = table.TableName();
    if (variant == GeoInfoVariant::Importer) {
        {
            // The inner block destroys the importer before the map windows are redrawn.
            kavro::exchange::geoinfo::TGeoInfo importer(parent, table, ProgramBinFile("geoinfo.ini"));
            importer.ImportFiles();
        }
        if (form) RedrawMapWindows(*form, name);
        return;
    }
    {
        const kavro::exchange::geoinfo::GeoInfoFilter f =
            kavro::exchange::geoinfo::GeoInfoFileFilter(table.HasMapTables());
        QFileDialog d(parent, QString(), QString::fromStdString(table.ProjectFolder()), filterText(f.Caption, f.Patterns));
        d.setFileMode(QFileDialog::ExistingFiles);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            std::vector<std::string> files;
            for (const QString& s : d.selectedFiles()) files.push_back(s.toStdString());
            d.hide();
            // Declared after the dialog has returned, so the wait cursor covers the reading only,
            // and it is gone before the redraw.
            ImportCursor busy;
            kavro::exchange::geoinfo::ImportGeoInfoObjects(table, files);
        }
    }
    if (form) RedrawMapWindows(*form, name);
}

bool RunTangoImport(QWidget* parent, Ttabele& table, bool byIdent) {
    namespace tango = kavro::exchange::tango;
    QFileDialog d(parent, QString(), QString::fromStdString(tango::LastTangoFolder(table, false)),
                  "Pliki Tango (*.tng *.TNG);;Pliki TXT (*.txt *.TXT);;Wszystkie (*)");
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setDefaultSuffix("txt");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    const std::string file = d.selectedFiles().front().toStdString();
    d.hide();
    // Stored before the import, so the folder is remembered even if reading the file then fails.
    tango::KeepTangoFolder(table, false, file);
    tango::TangoImportOptions options;
    options.Match = byIdent ? tango::TangoMatch::ByIdent : tango::TangoMatch::ByNumber;
    options.Face = table.Options.MapFontName;
    options.DefaultHeight = table.Options.MapFontSize;
    options.Hooks = kavro::edits::MapPointHooks();
    tango::TangoImportResult r;
    {
        // The block ends the wait cursor and the progress display before a message appears. The
        // callback below holds a reference to `progress`, so it must not be called after the
        // block.
        ImportCursor busy;
        kavro::ui::ProgressScope progress(100);
        progress.caption("Importuje ......");
        options.Progress = [&progress](std::size_t done, std::size_t total) {
            // Whole percent, rounded down: 30 of 120 gives 3000 / 120 = 25. A total of 0 counts as
            // finished, which avoids dividing by zero.
            progress.set(total == 0 ? 100 : static_cast<int>(done * 100 / total));
        };
        r = tango::ImportTangoFile(table, file, options);
    }
    if (!r.Imported) {
        kavro::ui::showError(r.Error);
        return false;
    }
    std::string said;
    if (!r.Skipped.empty()) {
        said += "Pominięto " + std::to_string(r.Skipped.size()) + ":";
        // Names at most 20 entries so the message stays a usable size. With 25 skipped, the
        // heading says 25, 20 lines follow and then "..."; with exactly 20 there are no dots.
        for (std::size_t i = 0; i < r.Skipped.size() && i < 20; ++i) said += "\n" + r.Skipped[i];
        if (r.Skipped.size() > 20) said += "\n...";
    }
    if (!r.RefusedColumns.empty()) {
        // A blank line separates the two parts only when there is a first one. Refused columns are
        // listed in full.
        if (!said.empty()) said += "\n\n";
        said += "Nie dodano " + std::to_string(r.RefusedColumns.size()) + " kolumn zbiorów danych:";
        for (const std::string& c : r.RefusedColumns) said += "\n" + kavro::datasets::RefusedFieldNameText(c);
    }
    // Skipped items and refused columns are only a warning; the import still counts as done.
    if (!said.empty()) kavro::ui::showWarning(said);
    return true;
}

bool RunEwmapaGwImport(QWidget* parent, Ttabele& table) {
    QFileDialog d(parent);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    const std::string file = d.selectedFiles().front().toStdString();
    d.hide();
    // Declared outside the block so the result outlives the wait cursor and the error is shown
    // with the normal one.
    kavro::exchange::ewmapa::GwResult r;
    {
        ImportCursor busy;
        r = kavro::exchange::ewmapa::TEwMapaGW(table, table.Options.MapFontName).ReadFile(file);
    }
    if (!r.Read) {
        kavro::ui::showError(r.Error);
        return false;
    }
    return true;
}

void RedrawMapWindows(TMainForm& form, const std::string& tableName) {
    for (const auto& sub : form.ChildWindows()) {
        auto* w = sub ? qobject_cast<TMapForm*>(sub->widget()) : nullptr;
        // Passes over null entries, windows of other kinds, map windows without content and those
        // of other tables.
        if (!w || !w->Content() || !SameNoCase(w->TableName(), tableName)) continue;
        emit w->Content()->layersChanged();
        w->Content()->Refresh();
    }
}

void InstallObjectListChooser() {
    // Assigns through the reference that ObjectListLayerChooser returns. The dialog's parent is
    // looked up when the chooser runs, not when it is installed; a table without a list gives -1
    // and no dialog.
    kavro::datasets::ObjectListLayerChooser() = [](Ttabele& table) -> std::int32_t {
        Tlisttabele* list = table.TableList();
        if (!list) return -1;
        return kavro::database::Tfrmliwa::Create(QApplication::activeWindow(), *list, true, table.TableName());
    };
}

}  // namespace kavro::mainwindow
