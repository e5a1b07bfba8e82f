#pragma once
// The open dialog of section tasks "Otwórz" with the chosen task's chainage,
// date and remarks and the folder's description, and the save dialog
// "Zapisz" with the task information fields.
#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "compute/sections/sectiontaskdialogs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TOpen_prz_frm : public QDialog {
    Q_OBJECT
public:
    TOpen_prz_frm(const kavro::sections::TaskInfo& info, const std::string& filter, int filterIndex,
                  const std::string& defaultExt, const std::string& folder, QWidget* parent = nullptr);
    kavro::sections::SectionOpenModel& Model() { return model_; }

    QTreeWidget* OvcDataReportView1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLabel* Dirlabel = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QLineEdit* file_n = nullptr;
    QLineEdit* hekt = nullptr;   // "Hekt.:"
    QLineEdit* metr = nullptr;   // "metr:"
    QLineEdit* data = nullptr;   // "Data:"
    QLineEdit* uwagi = nullptr;  // "Uwagi:"
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&OK"
    QPushButton* BitBtn2 = nullptr;  // "&Anuluj"
    QPushButton* BitBtn3 = nullptr;  // "&Usuń"

    // A row of the list clicked (by its place in the list as shown).
    void ClickRow(int row);
    void BitBtn1Click();
    void BitBtn3Click();
    void Relist();

protected:
    void done(int r) override;

private:
    int currentFile() const;
    void showInfo();
    kavro::sections::SectionOpenModel model_;
};

class Tsave_prz_frm : public QDialog {
    Q_OBJECT
public:
    Tsave_prz_frm(const kavro::sections::TaskInfo& info, const std::string& filter, const std::string& defaultExt,
                  const std::string& folder, QWidget* parent = nullptr);
    kavro::sections::SectionSaveModel& Model() { return model_; }

    QLineEdit* file_n = nullptr;
    QListWidget* FileListBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLabel* Dirlabel = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QSpinBox* hekt = nullptr;   // "Hekt.:"
    QLineEdit* metr = nullptr;  // "metr:"
    QLineEdit* data = nullptr;  // "Data:"
    QLineEdit* uwagi = nullptr; // "Uwagi:"
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void OKClick();
    void Relist();

private:
    std::string mask() const;
    kavro::sections::SectionSaveModel model_;
    std::vector<std::pair<std::string, std::string>> filters_;
};

// Puts these dialogs in as the section windows' task dialogs.
void InstallSectionTaskDialogs();
