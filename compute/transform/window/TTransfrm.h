#pragma once
// The coordinate transformation window "Transformacja współrzędnych": mode
// buttons, the adjustment and transformed grids and the page of reference
// systems over a TransformController.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "compute/transform/transformcontroller.h"

class QAction;
class QCheckBox;
class QLabel;
class QComboBox;
class QLineEdit;
class QMenu;
class Tco_druk4_dlg;
class QStackedWidget;
class QTabBar;
class QTableView;
class QToolButton;

namespace kavro::transform {
class TransformRowsModel;
}

class TTransfrm : public QWidget {
    Q_OBJECT
public:
    explicit TTransfrm(kavro::transform::TransformController& controller, QWidget* parent = nullptr);
    ~TTransfrm() override;

    kavro::transform::TransformController& Controller() const { return c_; }

    // Mode buttons and commands.
    QToolButton* helmertabtn = nullptr;
    QToolButton* afinicznabtn = nullptr;
    QToolButton* miedzyukladbtn = nullptr;
    QToolButton* oblbtn = nullptr;
    QToolButton* OpenBtn = nullptr;
    QToolButton* SaveBtn = nullptr;
    QToolButton* NewBtn = nullptr;
    QToolButton* rap_btn = nullptr;
    QToolButton* printbtn = nullptr;
    QToolButton* rysbtn = nullptr;
    QToolButton* SpeedButton2 = nullptr;  // swap the sides of the adjustment points
    QToolButton* h_check = nullptr;
    QToolButton* kody_check = nullptr;
    QToolButton* CloseBtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // given Helmert parameters u, v
    QToolButton* SpeedButton3 = nullptr;  // angle format menu
    QToolButton* transm = nullptr;        // import of received points
    QToolButton* co_druk = nullptr;       // "Co do raportu ?": the report columns dialog
    // Runs the report dialog; unset: modal. Tests answer it.
    std::function<void(Tco_druk4_dlg&)> RunReportDialog;
    QMenu* GridMenu = nullptr;            // popup of both grids
    QMenu* pm_kat_format = nullptr;
    QMenu* transm_pm = nullptr;
    QToolButton* PasteBtn = nullptr;  // "Wklej współrzędne"
    QMenu* PopupMenu2 = nullptr;      // its sides on the adjustment page
    QAction* InsertRowAction = nullptr;
    QAction* DeleteRowAction = nullptr;
    QLabel* header1 = nullptr;        // the meaning of the current cell
    // The file of "Importuj z pliku"; unset: a file dialog.
    std::function<std::optional<std::string>()> ChooseImportFile;

    QTabBar* Tabs = nullptr;
    QStackedWidget* Pages = nullptr;  // 0 adjustment, 1 transformed, 2 systems
    QTableView* tabela2 = nullptr;
    QTableView* tabela = nullptr;

    // System choice: main group and sub-groups of each side.
    QComboBox* pier_ = nullptr;
    QComboBox* wtor_ = nullptr;
    QComboBox* pier42 = nullptr;
    QComboBox* wtor42 = nullptr;
    QComboBox* pier65 = nullptr;
    QComboBox* wtor65 = nullptr;
    QComboBox* pier20 = nullptr;
    QComboBox* wtor20 = nullptr;
    QComboBox* pier_g = nullptr;
    QComboBox* wtor_g = nullptr;
    QComboBox* pier_l = nullptr;
    QComboBox* wtor_l = nullptr;
    QCheckBox* cb_kor = nullptr;
    QCheckBox* cb_txt = nullptr;
    QLineEdit* f_txt = nullptr;

    void SetMode(kavro::transform::TransformMode mode);
    // Grids, tabs, system groups and caption from the controller.
    void RefreshAll();
    int CurrentPage() const;

    std::function<void()> OnCloseRequest;
    std::function<void()> OnCaptionChanged;

private:
    void buildMenus();
    void buildSystems(QWidget* page);
    void systemsFromWidgets();
    void systemsToWidgets();
    void selectTab(int tab);
    void paste();
    // The grid of the page shown (null on the systems page) and its controller page.
    QTableView* currentGrid(int& page) const;

    kavro::transform::TransformController& c_;
    kavro::transform::TransformRowsModel* adjModel_ = nullptr;
    kavro::transform::TransformRowsModel* trModel_ = nullptr;
    bool syncing_ = false;
};
