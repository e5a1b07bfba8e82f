#pragma once
// "Otwórz": the modal task-file open dialog with its file list (several
// files may be selected), the folder list, the file types and deletion.
#include <QDialog>
#include <optional>
#include <string>

#include "compute/basic/orthocontroller.h"
#include "compute/basic/taskopen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
struct Topcja;

class TOpen2_frm : public QDialog {
    Q_OBJECT
public:
    // The default extension, the filter, the filter first selected and an
    // initial result; the list starts in `folder`.
    TOpen2_frm(const std::string& defaultExt, const std::string& filter, int filterIndex, const std::string& folder,
               const std::string& initialResult = {}, QWidget* parent = nullptr);
    ~TOpen2_frm() override;

    kavro::taskopen::TaskOpenModel& Model() { return model_; }
    // The names selected, in the list's order.
    std::vector<std::string> SelectedNames() const;

    QTreeWidget* OvcDataReportView1 = nullptr;
    QLineEdit* file_n = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLabel* Dirlabel = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&OK"
    QPushButton* BitBtn2 = nullptr;  // "&Anuluj"
    QPushButton* BitBtn3 = nullptr;  // "&Usuń"

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // AddFiles into the list, and the folder list of the current folder.
    void Relist();

protected:
    void done(int r) override;

private:
    kavro::taskopen::TaskOpenModel model_;
};

// Runs the dialog in the task folder (the project's folder unless task
// folders per work table are on) and gives what was chosen.
kavro::ortho::OpenChoice RunTaskOpenDialog(QWidget* parent, const std::string& filter, const std::string& ext,
                                           int filterIndex, const Topcja& options, const std::string& projectsDir);

// Runs the dialog in `folder` and gives the file chosen; none when cancelled.
std::optional<std::string> RunTaskOpenDialogIn(QWidget* parent, const std::string& filter, const std::string& ext,
                                               int filterIndex, const std::string& folder);

namespace kavro::calc {
// Installs the task file dialogs (TaskFileDialog()): opening through the
// dialog above, saving through the platform's save dialog.
void InstallQtTaskFileDialog();
}  // namespace kavro::calc
