#pragma once
// The orthogonal survey window "Obliczenia ortogonalne" over its controller:
// the computation frame with the pages "Dane nawiązania" and "Dane
// punktów", the direction buttons, the lengths of the line, the report
// content dialog, the open dialog with its file list and the drawing into
// the map.
#include <QDialog>
#include <QWidget>
#include <array>
#include <memory>

#include "compute/basic/orthocontroller.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QTableView;
class Tobliczfrm;

// "Co drukować w raporcie": the four content flags of init.INI [Orto].
class Tco_druk_dlg3 : public QDialog {
    Q_OBJECT
public:
    explicit Tco_druk_dlg3(QWidget* parent = nullptr);
    std::array<QCheckBox*, 4> cb{};  // cb1 ... cb4
    // Writes the boxes to init.INI and closes.
    void OKBtnClick();
};

class Tortofrm : public QWidget {
    Q_OBJECT
public:
    // With the session's environment; the work table comes from the
    // project's table list when there is one.
    explicit Tortofrm(kavro::calc::CalcEnvironment env = {}, QWidget* parent = nullptr);
    ~Tortofrm() override;

    kavro::ortho::OrthoController& Controller() { return *controller_; }
    Tobliczfrm* Frame() const { return frame_; }

    QTableView* tabela2 = nullptr;      // reference data
    QTableView* tabela = nullptr;       // points, offsets -> coordinates
    QTableView* tabelaWsp = nullptr;    // points, coordinates -> offsets
    QAction* ortobtn = nullptr;
    QAction* wspbtn = nullptr;
    QAction* SpeedButton1 = nullptr;    // "Przenieś rysunek na mapę"
    QAction* transm = nullptr;          // "Transmisje z rejestratorów"
    QAction* ed_h = nullptr;
    QGroupBox* gb = nullptr;
    QLabel* dlzredlb = nullptr;
    QLabel* dlzewsplb = nullptr;
    QLabel* odrzeczlb = nullptr;
    QLabel* oddoplb = nullptr;

    // "Zamknij moduł".
    std::function<void()> OnCloseRequest;
    // The open dialog of OpenBtnClick; tests replace it.
    std::function<kavro::ortho::OpenChoice()> OpenDialog;

    // ortobtnClick / wspbtnClick.
    void SetDirection(bool forward);
    // co_drukClick.
    void ContentDialog();
    // The four labels from the lengths of the last computation.
    void ShowLengths();
    // Grids, buttons and labels after the data changed.
    void Refresh();
    bool CanClose();

private:
    void valueEdited(bool reference, int row, int column);
    std::unique_ptr<kavro::ortho::OrthoController> controller_;
    Tobliczfrm* frame_ = nullptr;
};
