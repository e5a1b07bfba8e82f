#pragma once
// TGeoInfo: the import of GEO-INFO exchange files into one table with the
// user's choices: the files, then for each file the sections to read
// (the layer chooser) and the progress form with "Przerwij".
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exchange/geoinfo/geoinforeader.h"

class QWidget;
class Ttabele;

namespace kavro::exchange {
class Tfrmsigi;
}

namespace kavro::exchange::geoinfo {

class TGeoInfo {
public:
    // `configFile`: the program's bin/geoinfo.ini.
    TGeoInfo(QWidget* owner, Ttabele& table, const std::string& configFile);
    ~TGeoInfo();
    TGeoInfo(const TGeoInfo&) = delete;
    TGeoInfo& operator=(const TGeoInfo&) = delete;

    // Frees the progress form; the destructor calls it too.
    void Release();
    // Asks for the files and imports each in order; returns how many were imported.
    int ImportFiles();
    // One file: the chooser, then the reading. False when nothing was imported.
    bool ImportFile(const std::string& fileName);

    // Set by "Przerwij".
    bool Stop = false;
    const GeoInfoImportResult& LastResult() const { return last_; }
    Tfrmsigi* Progress() const { return progress_; }

    // The open dialog and the chooser; tests replace them.
    using FilesChooser = std::function<std::vector<std::string>(QWidget* parent)>;
    using SectionsChooser =
        std::function<std::optional<std::vector<std::string>>(QWidget* parent, const std::vector<std::string>& names)>;
    static FilesChooser& OpenDialog();
    static SectionsChooser& Chooser();

private:
    QWidget* owner_;
    Ttabele& table_;
    GeoInfoConfig config_;
    Tfrmsigi* progress_ = nullptr;
    GeoInfoImportResult last_;
};

// The importer in use, for "Przerwij"; null between imports.
extern TGeoInfo* GeoInfoImporter;

}  // namespace kavro::exchange::geoinfo
