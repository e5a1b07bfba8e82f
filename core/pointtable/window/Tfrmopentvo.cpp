/*
 * Lets the user walk through folders and pick files that match a filter. SetFolder and SetFilter
 * change the two pieces of state, folder_ and patterns_, and both end in listFiles, which rebuilds
 * the file list from them. List items show a bare name and carry the full path as item data, which
 * is what SelectedFiles returns and what folder changes use. The chosen files are read from the
 * list after the dialog has ended with ResultOk.
 */
#include "core/pointtable/window/Tfrmopentvo.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"

namespace {

// Item data slot for the absolute path. Folder and file items both use it, and the readers below
// depend on it being set.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

Tfrmopentvo::Tfrmopentvo(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Otwórz");
    auto* grid = new QGridLayout(this);

    auto* fileLabel = new QLabel("&Nazwa pliku", this);
    Edit1 = new QLineEdit("*.tvo", this);
    fileLabel->setBuddy(Edit1);
    fileLabel->hide();
    Edit1->hide();

    FileListBox1 = new QListWidget(this);
    FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* filterLabel = new QLabel("&Wyświetl pliki typu", this);
    FilterComboBox1 = new QComboBox(this);
    filterLabel->setBuddy(FilterComboBox1);

    Label1 = new QLabel(this);
    DirectoryListBox1 = new QListWidget(this);
    auto* driveLabel = new QLabel("&Dyski", this);
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->addItem("/");
    driveLabel->setBuddy(DriveComboBox1);

    auto* memoLabel = new QLabel("Opis obiektu:", this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);

    OKBtn = new QPushButton("&OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("&Anuluj", this);

    grid->addWidget(FileListBox1, 0, 0, 3, 1);
    grid->addWidget(filterLabel, 3, 0);
    grid->addWidget(FilterComboBox1, 4, 0);
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(DirectoryListBox1, 1, 1, 2, 1);
    grid->addWidget(driveLabel, 3, 1);
    grid->addWidget(DriveComboBox1, 4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);
    grid->addWidget(memoLabel, 5, 0, 1, 3);
    grid->addWidget(Memo1, 6, 0, 1, 3);

    connect(OKBtn, &QPushButton::clicked, this, [this] { done(ResultOk); });
    // ResultCancel is 2, not QDialog's usual 0, so a caller has to compare the result with
    // ResultOk instead of testing it for non-zero.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { done(ResultOk); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, &Tfrmopentvo::folderItemActivated);
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, &Tfrmopentvo::folderItemActivated);
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        // One filter entry may hold several patterns: "*.tvo;*.txt" gives two, and a file matching
        // either is listed.
        patterns_ = FilterComboBox1->itemData(i).toString().split(';', Qt::SkipEmptyParts);
        listFiles();
    });
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int i) { SetFolder(DriveComboBox1->itemText(i)); });

    // The filter comes first: folder_ is still empty, so listFiles leaves the list blank, and
    // SetFolder then lists once with the patterns ready.
    SetFilter("Pliki KAVRO|*.tvo|Wszystkie Pliki|*.*");
    SetFolder(QDir::rootPath());
}

// Escape and closing the window arrive here, so they give the same result as the cancel button.
void Tfrmopentvo::reject() { done(ResultCancel); }

void Tfrmopentvo::SetFilter(const QString& filter) {
    const QStringList parts = filter.split('|');
    // Clearing and refilling the box changes its current index, which would run the handler above
    // on a half-built list. With signals blocked, patterns_ has to be set by hand below.
    const QSignalBlocker block(FilterComboBox1);
    FilterComboBox1->clear();
    // Parts are taken in pairs, description then patterns. "A|*.a|B" has three parts: i = 0 adds
    // A, and at i = 2 the test 3 < 3 fails, so the unpaired B is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) FilterComboBox1->addItem(parts[i], parts[i + 1]);
    FilterComboBox1->setCurrentIndex(0);
    patterns_ = FilterComboBox1->count() ? FilterComboBox1->itemData(0).toString().split(';', Qt::SkipEmptyParts)
                                         : QStringList{"*"};
    if (!patterns_.isEmpty()) Edit1->setText(patterns_.front());
    listFiles();
}

void Tfrmopentvo::SetFolder(const QString& folder) {
    // Relative paths are resolved against the working directory and ".." steps are folded, so
    // "/a/../b" is kept as "/b".
    folder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    Label1->setText(folder_);
    listFolders();
    listFiles();
    // The description of the survey object kept with its files.
    if (folder_.toUpper().contains("OBIEKT")) {
        // The test above covers the whole path in upper case, so "/dane/Obiekt7/mapy" qualifies
        // too, not just a folder with that name.
        const std::string path = kavro::fs::resolveNoCase(folder_.toStdString(), "obiekt.geo");
        try {
            // The description is optional: an FsError is dropped without a message, and the folder
            // change stands because both lists are already filled.
            if (const auto bytes = kavro::fs::readFile(path))
                Memo1->setPlainText(QString::fromStdString(kavro::text::decodeLegacyText(*bytes)));
        } catch (const kavro::fs::FsError&) {
        }
    }
}

QStringList Tfrmopentvo::SelectedFiles() const {
    QStringList out;
    // Walking the rows gives the files in list order, whatever order they were clicked in.
    for (int i = 0; i < FileListBox1->count(); ++i) {
        const QListWidgetItem* item = FileListBox1->item(i);
        if (item->isSelected()) out << item->data(kPathRole).toString();
    }
    return out;
}

void Tfrmopentvo::listFolders() {
    DirectoryListBox1->clear();
    const QDir dir(folder_);
    // The root has no parent, so it gets no ".." entry. Elsewhere ".." carries the parent's
    // absolute path: in "/a/b" it leads to "/a".
    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem("..", DirectoryListBox1);
        up->setData(kPathRole, QFileInfo(folder_).dir().absolutePath());
    }
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(f.fileName(), DirectoryListBox1);
        item->setData(kPathRole, f.absoluteFilePath());
    }
}

void Tfrmopentvo::listFiles() {
    if (!FileListBox1) return;
    FileListBox1->clear();
    // An empty path would make QDir list the working directory, so nothing is shown until a folder
    // has been set.
    if (folder_.isEmpty()) return;
    const QDir dir(folder_);
    for (const QFileInfo& f : dir.entryInfoList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(f.fileName(), FileListBox1);
        item->setData(kPathRole, f.absoluteFilePath());
    }
}

void Tfrmopentvo::folderItemActivated(QListWidgetItem* item) {
    // SetFolder clears the list and so deletes this item. The path is copied out first, and the
    // item must not be used afterwards.
    if (item) SetFolder(item->data(kPathRole).toString());
}
