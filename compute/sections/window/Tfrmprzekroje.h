#pragma once
// The cross-section window "PRZEKROJE": the "Parametry" page and the 15
// layer grids "I" to "XV" on the computation window frame. The logic is
// SectionFrame's.
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "compute/sections/sectionframe.h"

class QAction;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class Tlisttabele;
class Tobliczfrm;
class SectionExportPage;
class SectionParametersPage;

namespace kavro::sections {
class LayerGridModel;
class SectionEarthworks;
}

class Tfrmprzekroje : public QWidget {
    Q_OBJECT
public:
    explicit Tfrmprzekroje(kavro::calc::CalcEnvironment env, QWidget* parent = nullptr);
    ~Tfrmprzekroje() override;

    kavro::sections::SectionFrame& Controller() { return *controller_; }
    Tobliczfrm& Frame() const { return *frame_; }

    void OpenTask(const std::string& path);
    void AttachPointTables(Tlisttabele* list);
    // Grids, fields and caption from the controller.
    void Refresh();
    bool CanClose();

    // grd_p1 .. grd_p15.
    std::array<QTableView*, kavro::sections::LayerCount> grd_p{};
    QLineEdit* sf_hp = nullptr;     // "Hektometraż pierwszego punktu przekroju"
    QToolButton* btn_xyh = nullptr;  // "Dane współrzędne XYH"
    QToolButton* btn_dh = nullptr;   // "Dane odległości i wysokości DH"
    QAction* CopyBtn = nullptr;        // "Wklej punkty z tabeli"
    QAction* KopiujWarstwe = nullptr;  // "Kopiuj warstwę"
    QAction* WklejWarstwe = nullptr;   // "Wklej warstwę"
    QAction* ImportCardI = nullptr;    // "Format Card/I"
    QAction* ImportGsi = nullptr;      // "Leica GSI"
    QAction* Przeciecia = nullptr;     // "Dodaj punkty przecięcia z inną warstwą"
    QAction* Osiowy = nullptr;         // "Oznacz jako punkt osiowy"
    QAction* SpeedButton7 = nullptr;   // "Zrzutuj punkty przekroju na prostą"
    QAction* sb_miaz = nullptr;        // "Zwiększ miąższość"
    // The layer number of "Numer warstwy do przecięcia"; unset: an input box.
    std::function<std::optional<int>()> AskIntersectLayer;

    // The pages "Objętość" and "Eksport", the reports and "Opcje".
    kavro::sections::SectionEarthworks* Earthworks = nullptr;

    // The layer of the shown page; 0 on "Parametry".
    int ShownLayer() const;

    // The layer settings of "Parametry", the "Eksport" page, the chainage
    // fields and "Opcje".
    SectionParametersPage* Parametry = nullptr;
    SectionExportPage* Eksport = nullptr;
    int EksportPage = -1;
    QLineEdit* hekt_sf = nullptr;  // "Hektometr:"
    QLineEdit* metr_sf = nullptr;  // "metr:"
    QLineEdit* nw = nullptr;         // "Nazwa warstwy:" of the shown layer
    QLineEdit* sf_pocz_d = nullptr;  // "Przesunięcie D:" of the shown layer
    QLabel* warstwa = nullptr;       // "WARSTWA: <n>"
    QAction* SpeedButton1 = nullptr;  // "Opcje"
    // The options dialog of "Opcje"; the increments it leaves are added
    // after it. Unset: no dialog.
    std::function<void()> OptionsDialog;

private:
    void switchToCoordinates();
    void switchToDistances();
    void importText(kavro::sections::ImportFormat format);
    void buildLayerPages();
    void layerRowCommand(bool insert);
    void exportText();
    void showLayerFields();

    std::unique_ptr<kavro::sections::SectionFrame> controller_;
    Tobliczfrm* frame_ = nullptr;
    std::array<kavro::sections::LayerGridModel*, kavro::sections::LayerCount> models_{};
};
