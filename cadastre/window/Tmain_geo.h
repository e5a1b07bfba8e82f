#pragma once
// "GEO, CTD": the district files manager over the main window. It reads GEO
// files into district tables and maps, CTD and SWDE centroids and WFS parcel
// files into them, opens a district's map and finds a parcel on it. One
// instance; it stays on top and is freed when closed.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cadastre/geomanager.h"

class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class Tlisttabele;

// How a district's map window shows the map, for the sketch: the scale
// denominator on screen and the map point at the centre of its client area.
struct GeoMapView {
    double Scale = 0;
    double CentreX = 0, CentreY = 0;
};

struct GeoManagerEnv {
    std::string ProjectDir;
    std::string BinDir;  // <program>/bin
    std::function<Tlisttabele*()> Tables;
    std::function<kavro::swde::Timestamp()> Now;
    // The open dialog, several files allowed; none chosen: empty.
    std::function<std::vector<std::string>(QWidget* parent, const std::string& filter)> ChooseFiles;
    // Fronts the table's map window, or opens one.
    std::function<void(const std::string& table)> OpenMap;
    // Centres the table's open map windows on what the search found and
    // highlights it.
    std::function<void(const std::string& table, const kavro::geo::ParcelFind& found)> ShowParcel;
    // The CIT raster of a district made into <program>/raster/<table>.rcf,
    // `progress` shown meanwhile; false after its message.
    std::function<bool(const std::string& citFile, const std::string& table, const kavro::swde::GeoFile& geo,
                       const std::string& progress)>
        ConvertCit;
    // A WFS parcel file into its district (the district name asked on the way).
    std::function<void(const std::string& file)> ReadXml;
    // The view of the table's front map window; none when no map window of it is open.
    std::function<std::optional<GeoMapView>(const std::string& table)> MapView;
    // Closes the form-sheet windows and opens one on the file.
    std::function<void(const std::string& file)> OpenFormSheet;
};

class Tmain_geo : public QWidget {
    Q_OBJECT
public:
    // Brings the open manager to the front, else creates and shows it.
    static Tmain_geo* ShowManager(QWidget* owner, GeoManagerEnv env);
    static Tmain_geo* Current();
    ~Tmain_geo() override;

    const std::vector<kavro::geo::District>& Districts() const { return districts_; }
    int SelectedDistrict() const { return selected_; }  // 1-based; 0 none
    void SelectDistrict(int entry);

    // The reading commands over chosen files.
    void ReadGeoFiles(const std::vector<std::string>& files);
    void ReadCentroidFiles(const std::vector<std::string>& files);

    QToolButton* btGeo = nullptr;         // "Wczytaj plik(i) GEO"
    QToolButton* btCtd = nullptr;         // "Wczytaj plik(i) CTD (SWDE, XML)"
    QToolButton* btObreb = nullptr;       // "Obręb"
    QToolButton* btSzukaj = nullptr;      // "Szukaj działki"
    QToolButton* btFormularz = nullptr;   // "Formularz"
    QToolButton* btUstawienia = nullptr;  // "Ustawienia"
    QLineEdit* edObreb = nullptr;         // the district shown
    QLineEdit* edAM = nullptr;
    QLineEdit* edNr = nullptr;
    QProgressBar* progress = nullptr;
    QMenu* popObr = nullptr;

private:
    Tmain_geo(QWidget* owner, GeoManagerEnv env);
    void cap();
    void wczytaj_obr();
    std::string otworz_obreb();
    void ObrebClick();
    void SzukajClick();
    void FormularzClick();
    void UstawieniaClick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    GeoManagerEnv env_;
    kavro::geo::GeoEnv geoEnv() const;
    std::vector<kavro::geo::District> districts_;
    int selected_ = 0;
};
