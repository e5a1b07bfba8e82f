#pragma once
// The dialogs of the tachymetry window: "Przenumerowanie pikiet"
// (Ttach_ren_dlg, also for the other windows that number their rows) and
// "Parametry raportu" (Tco_druk_dlg), each keeping its values in init.INI.
#include <QDialog>
#include <array>
#include <string>

#include "compute/tachymetry/window/tachyframe.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Ttach_ren_dlg : public QDialog {
    Q_OBJECT
public:
    // Reads [Tach_ren] of `iniPath`; withReferences: the group "Nawiązanie:".
    Ttach_ren_dlg(std::string iniPath, bool withReferences, QWidget* parent = nullptr);
    // Accepted: OK was pressed.
    bool Accepted = false;
    kavro::tachy::RenumberRequest Request() const;

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QGroupBox* Group = nullptr;  // "Nawiązanie:"
    QRadioButton* r1 = nullptr;
    QRadioButton* r2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    // After OK and Cancel alike the values are written back.
    void done(int result) override;

private:
    std::string ini_;
};

class Tco_druk_dlg : public QDialog {
    Q_OBJECT
public:
    // The check boxes from [Tachimetria] "-1" to "21" of `iniPath`.
    explicit Tco_druk_dlg(std::string iniPath, QWidget* parent = nullptr);
    // The check box of a switch key (-1 to 21; 12 has none: nullptr).
    QCheckBox* Box(int key) const;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    // OK: every key written from its box.
    void OKBtnClick();

private:
    std::string ini_;
    std::array<QCheckBox*, kavro::tachy::kReportSwitchCount> boxes_{};
};

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTreeWidget;

// "Otwórz": the station files of a folder with their station, date and
// picket range, the notes of the one under the cursor, deleting and the
// GEONET export of the selected ones.
class TOpentch_frm : public QDialog {
    Q_OBJECT
public:
    // filter: "Caption (*.tch)|*.tch|..."; index: the pair shown first.
    TOpentch_frm(std::string folder, const std::string& filter, int index, std::string defaultExt,
                 QWidget* parent = nullptr);
    // The chosen path (empty: cancelled).
    std::string Path;
    std::string Folder() const { return folder_; }
    // The folder shown, its sub-folders in the folder list and its files.
    void SetFolder(const std::string& folder);
    // AddFiles: the list anew.
    void Fill();
    // init.INI [Inne] sort_open_tch: the list's sort column.
    static constexpr const char* kSortKey = "sort_open_tch";

    QLabel* Dirlabel = nullptr;              // the folder shown
    QListWidget* DirectoryListBox1 = nullptr;  // "..", then the sub-folders
    QComboBox* FilterComboBox1 = nullptr;
    QLineEdit* file_n = nullptr;
    QTreeWidget* Lista = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&OK"
    QPushButton* BitBtn2 = nullptr;  // "&Anuluj"
    QPushButton* BitBtn3 = nullptr;  // "&Usuń"
    QPushButton* BitBtn4 = nullptr;  // "GEONET"

    void OKClick();
    void DeleteClick();
    void ExportClick();

    void done(int result) override;

private:
    void rowChosen();
    std::string folder_;
    std::string ext_;
    std::vector<std::string> masks_;
};
