#include "core/pointtable/window/pointfilecommands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "core/pointtable/nearpoints.h"
#include "core/pointtable/window/Tfrmczekaj.h"
#include "core/pointtable/window/Tfrmnumery.h"
#include "core/pointtable/window/Tfrmopentvo.h"
#include "core/pointtable/window/Tfrmprn.h"
#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

namespace {

SaveFileDialog defaultSaveDialog() {
    return [](QWidget* parent, const QString& filter, const QString& suffix) {
        QFileDialog d(parent, "Zapisz", QString(), filter);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(suffix);
        // The question about an existing file is the command's own.
        d.setOption(QFileDialog::DontConfirmOverwrite);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return QString();
        return d.selectedFiles().front();
    };
}

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

SaveFileDialog& PointFileSaveDialog() {
    static SaveFileDialog dialog = defaultSaveDialog();
    return dialog;
}

void ImportPointFilesCommand(QWidget* parent, Ttabele& table, PointFileFormat format, const PointStoreHooks& mapHooks) {
    Tfrmopentvo chooser(parent);
    chooser.SetFilter(format == PointFileFormat::P89 ? "Pliki P89|*.p89|Wszystkie Pliki|*.*"
                                                     : "Pliki KAVRO|*.tvo|Wszystkie Pliki|*.*");
    chooser.SetFolder(QString::fromStdString(table.ProjectFolder()));
    if (chooser.exec() != Tfrmopentvo::ResultOk) return;
    std::vector<std::string> paths;
    for (const QString& f : chooser.SelectedFiles()) paths.push_back(f.toStdString());
    chooser.hide();
    ImportPointFiles(paths, format, table, mapHooks);
}

void ExportPointFileCommand(QWidget* parent, Ttabele& table, PointFileFormat format) {
    if (MarkedPoints(table).empty()) {
        kavro::ui::showInformation("Brak zaznaczonych punktów");
        return;
    }
    QString filter, suffix;
    switch (format) {
    case PointFileFormat::P89: filter = "Pliki P89 (*.P89)"; suffix = "P89"; break;
    case PointFileFormat::Dos: filter = "Pliki KAVRO (*.TVO)"; suffix = "TVO"; break;
    case PointFileFormat::KartometrXY: filter = "Pliki kartometru (*.xy)"; suffix = "xy"; break;
    case PointFileFormat::KartometrXYH: filter = "Pliki kartometru (*.xyh)"; suffix = "xyh"; break;
    }
    QString path = PointFileSaveDialog()(parent, filter, suffix);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += "." + suffix;
    try {
        ExportPointFile(table, path.toStdString(), format);
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
}

void CheckDuplicateNumbersCommand(QWidget* parent, Ttabele& table, const PointStoreHooks& mapHooks) {
    std::vector<std::string> numbers;
    {
        BusyCursor busy;
        numbers = DuplicateNumbers(table);
    }
    if (numbers.empty()) {
        kavro::ui::showInformation("Brak powtarzających się punktów");
        return;
    }
    QStringList list;
    for (const auto& n : numbers) list << QString::fromStdString(n);
    Tfrmnumery results(parent, nullptr, 0, list, table, mapHooks);
    results.exec();
}

void CheckNearPointsCommand(QWidget* parent, Ttabele& table, const PointStoreHooks& mapHooks) {
    Tfrmprn prompt(parent);
    if (prompt.exec() != QDialog::Accepted) return;
    const double radius = *prompt.Radius();
    NearPointGroups groups;
    {
        Tfrmczekaj wait(table, radius, parent);
        wait.exec();
        groups = wait.TakeResult();
    }
    if (groups.Groups.empty()) {
        kavro::ui::showInformation("Brak punktów bliskich");
        return;
    }
    QStringList list;
    for (std::int32_t g : groups.Groups) list << QString("grupa %1").arg(g);
    Tfrmnumery results(parent, &groups, 1, list, table, mapHooks);
    results.exec();
}

}  // namespace kavro::pointtable
