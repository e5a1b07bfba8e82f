#pragma once
// "Transformacja mapy": the adjustment grid of a map's transformation, the
// Helmert and affine buttons, the fit shown, and "&Transformuj". A thin
// window over MapTransformController.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "compute/transform/maptransformcontroller.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QPushButton;
class QWidget;

class Tfrmtransf : public QDialog {
    Q_OBJECT
public:
    Tfrmtransf(QWidget* owner, Ttabele& table, bool rotateTexts);
    ~Tfrmtransf() override;

    // Shows the dialog modally for the map's table.
    static void CreateForTable(QWidget* owner, Ttabele& table, bool rotateTexts);

    kavro::transform::MapTransformController& Controller() { return *controller_; }
    // Puts the rows into the grid again.
    void Repaint();

    QTabWidget* PageControl1 = nullptr;
    QTableWidget* tabela = nullptr;
    QWidget* Panel1 = nullptr;
    QToolButton* helmertabtn = nullptr;
    QToolButton* afinicznabtn = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Pokaż współ. transformacji"
    QToolButton* SpeedButton4 = nullptr;  // "Nowe dane"
    QToolButton* SpeedButton2 = nullptr;  // "Zapisz zadanie"
    QToolButton* SpeedButton3 = nullptr;  // "Wczytaj zadanie"
    // Chooses the task file (true: to save); unset, the task file dialogs
    // ask (TaskFileDialog()), starting in TaskFolder.
    std::function<std::optional<std::string>(bool save)> ChooseTaskFile;
    std::string TaskFolder;  // the table's project folder
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // One side of the page "Między Układami": the system and its sub-choices.
    struct SystemSide {
        QGroupBox* box = nullptr;  // pier_ / wtor_
        QButtonGroup* systems = nullptr;
        QGroupBox* g42 = nullptr;  // pier42 ... / wtor42 ...
        QGroupBox* g65 = nullptr;
        QGroupBox* g20 = nullptr;
        QGroupBox* gl = nullptr;
        QButtonGroup* b42 = nullptr;
        QButtonGroup* b65 = nullptr;
        QButtonGroup* b20 = nullptr;
        QButtonGroup* bl = nullptr;
    };
    SystemSide pier, wtor;
    QCheckBox* cb_kor = nullptr;
    // The choice of a side as the controller takes it.
    kavro::transform::MapSystemChoice Choice(const SystemSide& side) const;
    // Shows the sub-choice group of the side's system, hides the others.
    void ShowSystemGroups(SystemSide& side);
    void OKBtnClick();

private:
    void buildSystemPage(QWidget* page);
    void buildSide(SystemSide& side, QWidget* parent, const char* prefix, const char* title);
    void preselectPrimary();
    void cellChanged(int row, int column);
    void repaintRow(int row);

    std::unique_ptr<kavro::transform::MapTransformController> controller_;
    int decimals_ = 2;
    bool painting_ = false;
};
