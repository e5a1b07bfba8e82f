#pragma once
// The dialogs of the traverse window: the builder of a traverse from
// tachymetry station tasks (Tszukajfrm, "Budowanie ciągu") and the export of
// traverse tasks for an outside network adjustment (Tpol_eks_frm).
#include <QDialog>
#include <string>
#include <vector>

#include "compute/traverses/traverse/traversebuild.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace kavro::traverse {
class TraverseFrame;
}

class Tszukajfrm : public QDialog {
    Q_OBJECT
public:
    // Reads the station tasks of the window's task folder.
    Tszukajfrm(kavro::traverse::TraverseFrame& frame, QWidget* parent = nullptr);

    const std::vector<kavro::traverse::TachStation>& Stations() const { return stations_; }
    const std::vector<std::string>& Chain() const { return chain_; }
    // szukaj: selects the first station of that number; false when none.
    bool szukaj(const std::string& number);

    QComboBox* cb = nullptr;
    QPushButton* n[5] = {};
    QListWidget* ciag = nullptr;
    QLabel* tekst = nullptr;
    QLabel* p1 = nullptr;
    QLabel* k2 = nullptr;
    QLabel* p1Label = nullptr;
    QLabel* k2Label = nullptr;
    QStackedWidget* notebook = nullptr;
    QPushButton* bb1 = nullptr;      // "&Dalej   >>>"
    QPushButton* BitBtn2 = nullptr;  // "&Zamknij"
    QPushButton* zapisz = nullptr;   // "&Zapisz ciąg"

private:
    enum class Mode { First, Chain, P1, K2, Done };
    void cbChange();
    void targetClicked(int i);
    void next();
    void save();
    void markTie(QLabel* label);

    kavro::traverse::TraverseFrame& frame_;
    std::vector<kavro::traverse::TachStation> stations_;
    std::vector<std::string> chain_;
    Mode mode_ = Mode::First;
};

class Tpol_eks_frm : public QDialog {
    Q_OBJECT
public:
    // Lists the traverse tasks of the project folder.
    explicit Tpol_eks_frm(const std::string& projectDir, QWidget* parent = nullptr);

    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QPushButton* IncludeBtn = nullptr;
    QPushButton* IncAllBtn = nullptr;
    QPushButton* ExcludeBtn = nullptr;
    QPushButton* ExAllBtn = nullptr;
    QLineEdit* dir = nullptr;
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel

private:
    void move(QListWidget* from, QListWidget* to, bool all);
    void setButtons();
    void exportTasks();

    std::string projectDir_;
};
