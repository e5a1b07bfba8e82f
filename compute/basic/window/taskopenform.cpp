/*
 * Shows the task-file picker as a view over a TaskOpenModel. The constructor builds and connects
 * the widgets and fills both lists; from then on a signal changes the model's folder, filter or
 * name, and Relist redraws from the model. OK asks the model whether the choice stands; accepting
 * and rejecting both pass through done(), which saves the sort state and empties the result unless
 * the dialog was accepted. The free functions run the dialog and read the choice while it still
 * exists.
 */
#include "compute/basic/window/taskopenform.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "compute/basic/calcframe.h"
#include "core/reports/markup.h"
#include "core/services/taskfolder.h"
#include "settings/options.h"
#include "settings/paths.h"

namespace {

std::string initIni() { return ProgramBinFile("init.INI"); }

// Sort state as one integer: column × 2 + 1 for descending.
int sortStateOf(const QTreeWidget* t) {
    // Column 2 descending gives 2 * 2 + 1 = 5. The constructor splits it again with 5 / 2 = 2 and
    // 5 % 2 = 1, so the two formulas have to change together.
    return t->header()->sortIndicatorSection() * 2 + (t->header()->sortIndicatorOrder() == Qt::DescendingOrder);
}

}  // namespace

TOpen2_frm::TOpen2_frm(const std::string& defaultExt, const std::string& filter, int filterIndex,
                       const std::string& folder, const std::string& initialResult, QWidget* parent)
    : QDialog(parent), model_(defaultExt, filter, filterIndex, initialResult) {
    setWindowTitle("Otwórz");
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    OvcDataReportView1 = new QTreeWidget(this);
    OvcDataReportView1->setColumnCount(3);
    OvcDataReportView1->setHeaderLabels({"Nazwa", "Rozmiar", "Zmodyfikowany"});
    OvcDataReportView1->setRootIsDecorated(false);
    OvcDataReportView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    OvcDataReportView1->setSortingEnabled(true);
    OvcDataReportView1->setColumnWidth(0, 131);
    OvcDataReportView1->setColumnWidth(1, 53);
    OvcDataReportView1->setColumnWidth(2, 91);
    left->addWidget(OvcDataReportView1, 1);
    file_n = new QLineEdit("*.*", this);
    file_n->setToolTip("Nazwa pliku");
    left->addWidget(file_n);
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setToolTip("Wyświetl pliki typu ...");
    // The box keeps the order of model_.Filters, so its index can go straight to SetFilter.
    // Filling it makes the first type current, which runs no handler because the signals are
    // connected further down.
    for (const auto& [description, mask] : model_.Filters)
        FilterComboBox1->addItem(QString::fromStdString(description));
    left->addWidget(FilterComboBox1);
    top->addLayout(left, 2);
    auto* right = new QVBoxLayout;
    Dirlabel = new QLabel(this);
    right->addWidget(Dirlabel);
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setToolTip("Katalogi");
    right->addWidget(DirectoryListBox1, 1);
    top->addLayout(right, 1);
    box->addLayout(top, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("&OK", this);
    BitBtn1->setToolTip("Otwórz plik");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("&Anuluj", this);
    BitBtn2->setToolTip("Anuluj operację otwarcia pliku");
    BitBtn3 = new QPushButton("&Usuń", this);
    BitBtn3->setToolTip("Usuń wybrany plik");
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
    box->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TOpen2_frm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TOpen2_frm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TOpen2_frm::BitBtn3Click);
    connect(OvcDataReportView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        model_.NameBox = item->text(0).toStdString();
        // setText() raises textChanged but not textEdited, so the handler that clears the
        // selection stays quiet and the clicked row remains chosen.
        file_n->setText(item->text(0));
    });
    connect(OvcDataReportView1, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
    connect(file_n, &QLineEdit::textChanged, this, [this](const QString& t) { model_.NameBox = t.toStdString(); });
    // A name typed after a row was chosen wins over that row.
    connect(file_n, &QLineEdit::textEdited, this, [this] {
        // Both are dropped so that BitBtn1Click finds no chosen row, passes -1 and leaves the
        // decision to the typed name.
        OvcDataReportView1->clearSelection();
        OvcDataReportView1->setCurrentItem(nullptr);
    });
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const std::string name = item->text().toStdString();
        std::filesystem::path p(model_.Folder);
        model_.SetFolder(name == ".." ? p.parent_path().string() : (p / name).string());
        Relist();
    });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_.SetFilter(i);
        Relist();
    });

    if (filterIndex >= 0 && filterIndex < FilterComboBox1->count()) FilterComboBox1->setCurrentIndex(filterIndex);
    model_.SetFolder(folder);
    Relist();
    const int sort = kavro::taskopen::TaskOpenModel::ReadSortState(initIni());
    // Undoes sortStateOf: 3 is column 1 descending. The clamp keeps a stored value such as 9,
    // whose column would be 4, on the last column, 2.
    OvcDataReportView1->sortByColumn(std::clamp(sort / 2, 0, 2), sort % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    resize(520, 360);
}

TOpen2_frm::~TOpen2_frm() = default;

// Rebuilds both lists, so it has to follow a change of folder, filter or files. The files come
// from model_.Files, while the subfolders are read from the disk here. The selection is lost with
// the old rows.
void TOpen2_frm::Relist() {
    OvcDataReportView1->setUpdatesEnabled(false);
    OvcDataReportView1->clear();
    for (std::size_t i = 0; i < model_.Files.size(); ++i) {
        const kavro::taskopen::TaskFileEntry& f = model_.Files[i];
        auto* item = new QTreeWidgetItem(OvcDataReportView1);
        item->setText(0, QString::fromStdString(f.FileName));
        item->setText(1, QString::fromStdString(kavro::taskopen::FormatFileSize(f.FileSize)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, QString::fromStdString(f.FileModified));
        // Sorting moves the rows away from the order of model_.Files, so each row carries its
        // index there. The number holds until the next Relist; the OK and delete handlers rely on
        // it instead of the row's position.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    OvcDataReportView1->setUpdatesEnabled(true);
    Dirlabel->setText(QString::fromStdString(model_.Folder));
    DirectoryListBox1->clear();
    DirectoryListBox1->addItem("..");
    std::error_code ec;
    std::vector<std::string> dirs;
    // The error_code forms report instead of throwing: a folder that can't be opened shows just
    // "..", and a failed step ends the walk with the names found so far.
    for (std::filesystem::directory_iterator it(model_.Folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2)) dirs.push_back(it->path().filename().string());
    }
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) DirectoryListBox1->addItem(QString::fromStdString(d));
}

std::vector<std::string> TOpen2_frm::SelectedNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < OvcDataReportView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = OvcDataReportView1->topLevelItem(i);
        if (item->isSelected()) out.push_back(item->text(0).toStdString());
    }
    return out;
}

void TOpen2_frm::BitBtn1Click() {
    // Only a row the user chose counts: the list may hold a current row
    // nobody picked (the focus gives it one), which is not selected.
    QTreeWidgetItem* cur = OvcDataReportView1->currentItem();
    const int current = cur && cur->isSelected() ? cur->data(0, Qt::UserRole).toInt() : -1;
    // The field's first text, "*.*", was set before textChanged was connected, so the model hears
    // of it here if nothing was touched.
    model_.NameBox = file_n->text().toStdString();
    if (model_.Ok(current)) accept();
}

void TOpen2_frm::BitBtn2Click() {
    model_.Cancel();
    reject();
}

// The indices are gathered before anything is deleted because they point into the present
// model_.Files; Relist then numbers the remaining files afresh.
void TOpen2_frm::BitBtn3Click() {
    std::vector<int> selected;
    for (int i = 0; i < OvcDataReportView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = OvcDataReportView1->topLevelItem(i);
        if (item->isSelected()) selected.push_back(item->data(0, Qt::UserRole).toInt());
    }
    model_.DeleteSelected(selected);
    Relist();
}

// accept() and reject() both end here, and so does Esc, so saving the sort state and dropping the
// result needs no copy in the buttons.
void TOpen2_frm::done(int r) {
    kavro::taskopen::TaskOpenModel::WriteSortState(initIni(), sortStateOf(OvcDataReportView1));
    if (r != QDialog::Accepted) model_.Result.clear();
    QDialog::done(r);
}

kavro::ortho::OpenChoice RunTaskOpenDialog(QWidget* parent, const std::string& filter, const std::string& ext,
                                           int filterIndex, const Topcja& options, const std::string& projectsDir) {
    std::string folder = ProjectDirOf(options, projectsDir);
    if (options.TaskFoldersPerTable) {
        try {
            // If the table's folder can't be had, the project's folder chosen above stays in
            // place.
            folder = GetTaskFolder(options, projectsDir);
        } catch (const std::exception&) {
        }
    }
    TOpen2_frm d(ext, filter, filterIndex, folder, {}, parent);
    // The return value isn't needed: done() has emptied the result after a cancel, so callers tell
    // by an empty c.result. The folder and the selected names are filled in either way.
    d.exec();
    kavro::ortho::OpenChoice c;
    c.result = d.Model().Result;
    c.folder = d.Model().Folder;
    c.selected = d.SelectedNames();
    return c;
}

std::optional<std::string> RunTaskOpenDialogIn(QWidget* parent, const std::string& filter, const std::string& ext,
                                               int filterIndex, const std::string& folder) {
    TOpen2_frm d(ext, filter, filterIndex, folder, {}, parent);
    if (d.exec() != QDialog::Accepted || d.Model().Result.empty()) return std::nullopt;
    return d.Model().Result;
}

namespace kavro::calc {

void InstallQtTaskFileDialog() {
    TaskFileDialog() = [](const FileDialogRequest& r) -> std::optional<std::string> {
        if (!r.save) return RunTaskOpenDialogIn(QApplication::activeWindow(), r.filter, r.defaultExt, 0, r.folder);
        QString path = QFileDialog::getSaveFileName(QApplication::activeWindow(), QString::fromStdString(r.caption),
                                                    QString::fromStdString(r.folder),
                                                    QString::fromStdString(QtFilterOf(r.filter)));
        if (path.isEmpty()) return std::nullopt;
        // "plan" with the extension "txt" becomes "plan.txt", while "plan.old" already has a
        // suffix and stays.
        if (!r.defaultExt.empty() && QFileInfo(path).suffix().isEmpty()) path += "." + QString::fromStdString(r.defaultExt);
        return path.toStdString();
    };
}

}  // namespace kavro::calc
