/*
 * Leads the user through an import and leaves the parsing and storing to the reader. ImportFiles
 * collects the paths and hands them one by one to ImportFile, which reads the bytes, lists their
 * sections, asks which to take and runs the import on those same bytes. The progress form and the
 * import share the Stop flag: the form gets its address, and the import asks for it through a
 * callback.
 */
#include "exchange/geoinfo/window/TGeoInfo.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>

#include "exchange/dxfimport/Tfrmwybwar.h"
#include "exchange/export/window/Tfrmsigi.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::geoinfo {

TGeoInfo* GeoInfoImporter = nullptr;

// Returns a reference so that a test can assign its own function. While it is empty, ImportFiles
// shows the Qt dialog.
TGeoInfo::FilesChooser& TGeoInfo::OpenDialog() {
    static FilesChooser f;
    return f;
}

TGeoInfo::SectionsChooser& TGeoInfo::Chooser() {
    static SectionsChooser f;
    return f;
}

TGeoInfo::TGeoInfo(QWidget* owner, Ttabele& table, const std::string& configFile)
    : owner_(owner), table_(table), config_(ReadGeoInfoConfig(configFile)) {
    progress_ = new Tfrmsigi(&Stop, owner);
    GeoInfoImporter = this;
}

TGeoInfo::~TGeoInfo() { Release(); }

void TGeoInfo::Release() {
    delete progress_;
    progress_ = nullptr;
    // Cleared only if it still points here, so destroying an older importer does not unset a newer
    // one.
    if (GeoInfoImporter == this) GeoInfoImporter = nullptr;
}

int TGeoInfo::ImportFiles() {
    std::vector<std::string> files;
    if (OpenDialog()) {
        files = OpenDialog()(owner_);
    } else {
        QFileDialog d(owner_);
        d.setFileMode(QFileDialog::ExistingFiles);
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setNameFilter("Wszystkie (*)");
        if (d.exec() == QDialog::Accepted)
            for (const QString& s : d.selectedFiles()) files.push_back(s.toStdString());
    }
    int done = 0;
    for (const std::string& f : files) {
        // Stop is not reset between files, so one press ends the rest of the list.
        if (Stop) break;
        if (ImportFile(f)) ++done;
    }
    return done;
}

bool TGeoInfo::ImportFile(const std::string& fileName) {
    last_ = {};
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(fileName);
    } catch (const kavro::fs::FsError& e) {
        kavro::ui::showError(std::string("Błąd pliku ") + fileName + ": " + e.what());
        return false;
    }
    if (!bytes) return false;
    std::vector<std::string> names;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        names = GeoInfoSectionNames(GeoInfoFileText(*bytes), config_);
        QApplication::restoreOverrideCursor();
    }
    const std::optional<std::vector<std::string>> chosen =
        Chooser() ? Chooser()(owner_, names) : kavro::dxf::ChooseLayers(owner_, names);
    if (!chosen) return false;
    if (progress_) {
        progress_->lt->setText(QString::fromStdString(fileName));
        // An empty range makes Qt show a busy bar without a percentage.
        progress_->m->setRange(0, 0);
        progress_->show();
    }
    const auto stop = [this] {
        // The import blocks this thread, so a press of the button can reach Stop only when events
        // are processed here.
        QCoreApplication::processEvents();
        return Stop;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    last_ = ImportGeoInfoBytes(table_, *bytes, config_, *chosen, stop);
    QApplication::restoreOverrideCursor();
    if (progress_) progress_->hide();
    if (!last_.Done) {
        if (!last_.Error.empty()) kavro::ui::showError(last_.Error);
        return false;
    }
    std::string said;
    if (!last_.RefusedColumns.empty()) {
        said = "Nie utworzono w zbiorze danych kolumn:";
        for (const std::string& c : last_.RefusedColumns) said += " " + c;
    }
    if (last_.ShortLines > 0)
        said += std::string(said.empty() ? "" : "\n") + "Pominięto wierszy punktów bez kompletu pól: " +
                std::to_string(last_.ShortLines);
    if (!said.empty()) kavro::ui::showWarning(said);
    return true;
}

}  // namespace kavro::exchange::geoinfo
