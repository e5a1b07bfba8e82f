#pragma once
// The chooser of point files ("Otwórz"): a drive list, a folder list with
// the current folder, a file list of several selection, a filter list, the
// buttons and the description of the survey object ("Opis obiektu:") read
// from obiekt.geo of a folder whose path holds "OBIEKT". OK ends with the
// result 1, "&Anuluj" and closing with 2.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

class Tfrmopentvo : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmopentvo(QWidget* owner = nullptr);

    // "Description|*.ext|Description|*.*": the filter list's entries.
    void SetFilter(const QString& filter);
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    // The selected files, full paths, in list order.
    QStringList SelectedFiles() const;

    QComboBox* DriveComboBox1 = nullptr;
    QListWidget* DirectoryListBox1 = nullptr;
    QLabel* Label1 = nullptr;  // the current folder
    QListWidget* FileListBox1 = nullptr;
    QComboBox* FilterComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;  // hidden file-name field
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

    static constexpr int ResultOk = 1;
    static constexpr int ResultCancel = 2;

protected:
    void reject() override;

private:
    void listFolders();
    void listFiles();
    void folderItemActivated(QListWidgetItem* item);

    QString folder_;
    QStringList patterns_;
};
