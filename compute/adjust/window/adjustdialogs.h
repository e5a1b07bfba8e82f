#pragma once
// The small dialogs of the adjustment window: the a-priori errors
// ("Wpisanie błędów obserwacji"), the report contents ("Co drukować w
// raporcie"), the task pickers of the imports and the displacements
// between two epochs ("Obliczenie przemieszczeń").
#include <QDialog>
#include <string>
#include <vector>

#include "compute/adjust/adjustreport.h"
#include "compute/adjust/apriori.h"
#include "compute/adjust/displacements.h"
#include "compute/adjust/observationimport.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTableWidget;

namespace kavro::adjust {
class AdjustFrame;
}

class Tbledy_dlg : public QDialog {
    Q_OBJECT
public:
    // Opens on `page` with the values of `errors`; the check boxes open as
    // the form has them (all "wpisz tylko tam gdzie nie ma błędu" ticked).
    Tbledy_dlg(const kavro::adjust::AprioriErrors& errors, int page, int xyDecimals, int hDecimals,
               QWidget* parent = nullptr);

    QTabBar* TabSet1 = nullptr;
    QStackedWidget* Notebook1 = nullptr;
    // The nine values in the order of the pages (page 4 has a and b).
    QLineEdit* Fields[9] = {};
    QCheckBox* OnlyEmpty[kavro::adjust::kErrorKinds] = {};
    QCheckBox* FromLineLength = nullptr;
    QPushButton* Current = nullptr;  // "Wpisz bieżący"
    QPushButton* All = nullptr;      // "Wpisz wszystkie"
    QPushButton* Cancel = nullptr;   // "&Anuluj"

    int Result = 0;  // 0 cancelled, 1 the page shown, 2 every kind
    int Page() const;
    // The typed values over `into`; the switches too when `withSwitches`.
    void Store(kavro::adjust::AprioriErrors& into, bool withSwitches) const;

private:
    void finish(int result);
};

// Shows the dialog modally: the typed values are kept however it closes,
// the switches when it is confirmed. Gives 0, 1 or 2 and the kind shown.
int ShowErrorDialog(kavro::adjust::AprioriErrors& errors, int& page, int xyDecimals, int hDecimals,
                    QWidget* parent = nullptr);

class Tco_druk_wyr : public QDialog {
    Q_OBJECT
public:
    explicit Tco_druk_wyr(const kavro::adjust::ReportContents& on, QWidget* parent = nullptr);
    QCheckBox* Boxes[8] = {};
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
    kavro::adjust::ReportContents Contents() const;
};

// "&OK" stores the boxes; true then.
bool ShowReportContentsDialog(kavro::adjust::ReportContents& on, QWidget* parent = nullptr);

// The pickers of the imports: tasks of the task folder to choose, in order.
class Tszukaj_frm : public QDialog {
    Q_OBJECT
public:
    enum Kind { Traverses, Tachymetry, Books };
    Tszukaj_frm(Kind kind, const std::string& folder, QWidget* parent = nullptr);

    QListWidget* SrcList = nullptr;
    QListWidget* DstList = nullptr;
    QPushButton* IncludeBtn = nullptr;  // ">"
    QPushButton* IncAllBtn = nullptr;   // ">>"
    QPushButton* ExcludeBtn = nullptr;  // "<"
    QPushButton* ExAllBtn = nullptr;    // "<<"
    QPushButton* BitBtn1 = nullptr;     // OK
    QPushButton* BitBtn2 = nullptr;     // Cancel
    QCheckBox* cb_kier = nullptr;
    QCheckBox* cb_katy = nullptr;
    QCheckBox* cb_odl = nullptr;
    QCheckBox* cb_dh = nullptr;
    QCheckBox* cb_naw = nullptr;
    QRadioButton* rb_1 = nullptr;
    QRadioButton* rb_s = nullptr;

    // The tasks of DstList in order, with their folder.
    std::vector<std::string> Chosen() const;
    // The switches of "Opcje:" over `base`.
    kavro::adjust::ImportOptions Options(kavro::adjust::ImportOptions base) const;

private:
    void move(QListWidget* from, QListWidget* to, bool all);
    void setButtons();
    std::string folder_;
};

// The rows of the tasks chosen, when the picker is confirmed with OK;
// nothing however else it closes.
kavro::adjust::ImportedRows PickAndReadTasks(Tszukaj_frm::Kind kind, const std::string& folder,
                                             const kavro::adjust::ImportOptions& base, QWidget* parent = nullptr);

class Twyr_przefrm : public QDialog {
    Q_OBJECT
public:
    explicit Twyr_przefrm(kavro::adjust::AdjustFrame& frame, QWidget* parent = nullptr);

    QLineEdit* BaseField = nullptr;      // "Pomiar wyjściowy:"
    QLineEdit* CurrentField = nullptr;   // "Pomiar aktualny:"
    QPushButton* BaseButton = nullptr;   // "..."
    QPushButton* CurrentButton = nullptr;
    QPushButton* Compute = nullptr;      // "Oblicz"
    QPushButton* Report = nullptr;       // the report
    QPushButton* Close = nullptr;        // "&Zamknij"
    QTableWidget* Grid = nullptr;
    QAction* Mark = nullptr;             // "&Zaznacz" (F5)
    QAction* MarkAll = nullptr;          // "Zaznacz &wszystkie <+>"
    QAction* UnmarkAll = nullptr;        // "&Odznacz wszystkie <->"
    QAction* Invert = nullptr;           // "Z&aznacz odwrotnie <*>"

    // "..." of an epoch: the task chosen in the task dialog.
    void LoadEpoch(bool base);
    void LoadEpochFile(bool base, const std::string& path);
    void ComputeCommand();
    // The report into wyniki.tmp, filed in the register. False when nothing was written.
    bool ReportCommand();
    const std::vector<kavro::adjust::DisplacementRow>& Rows() const { return rows_; }

private:
    void fill();
    void setMarks(int mode);  // 0 none, 1 all, 2 invert all

    kavro::adjust::AdjustFrame& frame_;
    std::vector<kavro::adjust::EpochHeight> base_, current_;
    std::vector<kavro::adjust::DisplacementRow> rows_;
};
