#include "compute/sections/window/sectiontaskforms.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "compute/sections/sectionframe.h"
#include "core/services/textformat.h"
#include "settings/paths.h"

using kavro::sections::TaskInfo;

namespace {

namespace sfs = std::filesystem;

std::string sectionInitIni() { return ProgramBinFile("init.INI"); }

// ".." and the subfolders of `folder`, by name.
void listSubfolders(QListWidget* list, const std::string& folder) {
    list->clear();
    list->addItem("..");
    std::error_code ec;
    std::vector<std::string> dirs;
    for (sfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        if (it->is_directory(e2)) dirs.push_back(it->path().filename().string());
    }
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) list->addItem(QString::fromStdString(d));
}

std::string enteredFolder(const std::string& folder, const QString& item) {
    const sfs::path p(folder);
    return item == ".." ? p.parent_path().string() : (p / item.toStdString()).string();
}

QString metresText(double m) { return QString::fromStdString(FloatToText(3, m)); }

}  // namespace

TOpen_prz_frm::TOpen_prz_frm(const TaskInfo& info, const std::string& filter, int filterIndex,
                             const std::string& defaultExt, const std::string& folder, QWidget* parent)
    : QDialog(parent), model_(info, filter, filterIndex, defaultExt) {
    setWindowTitle("Otwórz");
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    OvcDataReportView1 = new QTreeWidget(this);
    OvcDataReportView1->setObjectName("OvcDataReportView1");
    OvcDataReportView1->setColumnCount(3);
    OvcDataReportView1->setHeaderLabels({"Nazwa", "Rozmiar", "Zmodyfikowany"});
    OvcDataReportView1->setRootIsDecorated(false);
    OvcDataReportView1->setSortingEnabled(true);
    left->addWidget(OvcDataReportView1, 1);
    file_n = new QLineEdit("*.*", this);
    file_n->setToolTip("Nazwa pliku");
    left->addWidget(file_n);
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setToolTip("Wyświetl pliki typu ...");
    for (const auto& [description, mask] : model_.Filters) FilterComboBox1->addItem(QString::fromStdString(description));
    left->addWidget(FilterComboBox1);
    top->addLayout(left, 2);
    auto* right = new QVBoxLayout;
    Dirlabel = new QLabel(this);
    right->addWidget(Dirlabel);
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setToolTip("Katalogi");
    right->addWidget(DirectoryListBox1, 1);
    auto* fields = new QFormLayout;
    hekt = new QLineEdit(this);
    metr = new QLineEdit(this);
    data = new QLineEdit(this);
    data->setMaxLength(10);
    uwagi = new QLineEdit(this);
    uwagi->setMaxLength(255);
    fields->addRow("Hekt.:", hekt);
    fields->addRow("metr:", metr);
    fields->addRow("Data:", data);
    fields->addRow("Uwagi:", uwagi);
    right->addLayout(fields);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    right->addWidget(Memo1, 1);
    top->addLayout(right, 1);
    box->addLayout(top, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("&OK", this);
    BitBtn1->setToolTip("Otwórz plik");
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton("&Anuluj", this);
    BitBtn3 = new QPushButton("&Usuń", this);
    BitBtn3->setToolTip("Usuń wybrany plik");
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) buttons->addWidget(b);
    box->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TOpen_prz_frm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TOpen_prz_frm::BitBtn3Click);
    connect(OvcDataReportView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        ClickRow(OvcDataReportView1->indexOfTopLevelItem(item));
    });
    connect(OvcDataReportView1, &QTreeWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
    // A name typed after a row was chosen wins over that row.
    connect(file_n, &QLineEdit::textEdited, this, [this] {
        OvcDataReportView1->clearSelection();
        OvcDataReportView1->setCurrentItem(nullptr);
    });
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        model_.OpenFolder(enteredFolder(model_.Folder, item->text()));
        Relist();
    });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_.SetFilter(i);
        Relist();
    });

    if (filterIndex >= 0 && filterIndex < FilterComboBox1->count()) FilterComboBox1->setCurrentIndex(filterIndex);
    model_.OpenFolder(folder);
    Relist();
    showInfo();
    const int sort = kavro::taskopen::TaskOpenModel::ReadSortState(sectionInitIni());
    OvcDataReportView1->sortByColumn(std::clamp(sort / 2, 0, 2), sort % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    resize(640, 400);
}

void TOpen_prz_frm::Relist() {
    OvcDataReportView1->clear();
    for (std::size_t i = 0; i < model_.Files.size(); ++i) {
        const kavro::taskopen::TaskFileEntry& f = model_.Files[i];
        auto* item = new QTreeWidgetItem(OvcDataReportView1);
        item->setText(0, QString::fromStdString(f.FileName));
        item->setText(1, QString::fromStdString(kavro::taskopen::FormatFileSize(f.FileSize)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, QString::fromStdString(f.FileModified));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    Dirlabel->setText(QString::fromStdString(model_.Folder));
    listSubfolders(DirectoryListBox1, model_.Folder);
    Memo1->setPlainText(QString::fromStdString(model_.Description));
}

void TOpen_prz_frm::showInfo() {
    hekt->setText(QString::number(model_.Info.Hekt2));
    metr->setText(metresText(model_.Info.Metr));
    data->setText(QString::fromStdString(model_.Info.Data));
    uwagi->setText(QString::fromStdString(model_.Info.Uwagi));
}

int TOpen_prz_frm::currentFile() const {
    QTreeWidgetItem* cur = OvcDataReportView1->currentItem();
    return cur && cur->isSelected() ? cur->data(0, Qt::UserRole).toInt() : -1;
}

void TOpen_prz_frm::ClickRow(int row) {
    QTreeWidgetItem* item = OvcDataReportView1->topLevelItem(row);
    if (!item) return;
    OvcDataReportView1->setCurrentItem(item);
    model_.Preview(item->data(0, Qt::UserRole).toInt());
    file_n->setText(QString::fromStdString(model_.NameBox));
    showInfo();
}

void TOpen_prz_frm::BitBtn1Click() {
    // The name as the box shows it, however it got there.
    model_.NameBox = file_n->text().toStdString();
    if (model_.Accept(currentFile())) accept();
}

void TOpen_prz_frm::BitBtn3Click() {
    const int i = currentFile();
    if (i < 0) return;
    model_.DeleteSelected({i});
    Relist();
}

void TOpen_prz_frm::done(int r) {
    const int state = OvcDataReportView1->header()->sortIndicatorSection() * 2 +
                      (OvcDataReportView1->header()->sortIndicatorOrder() == Qt::DescendingOrder);
    kavro::taskopen::TaskOpenModel::WriteSortState(sectionInitIni(), state);
    if (r != QDialog::Accepted) model_.Result.clear();
    QDialog::done(r);
}

Tsave_prz_frm::Tsave_prz_frm(const TaskInfo& info, const std::string& filter, const std::string& defaultExt,
                             const std::string& folder, QWidget* parent)
    : QDialog(parent), model_(info, folder, defaultExt), filters_(kavro::taskopen::FilterPairs(filter)) {
    setWindowTitle("Zapisz");
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    file_n = new QLineEdit(QString::fromStdString(model_.NameBox), this);
    file_n->setObjectName("file_n");
    left->addWidget(file_n);
    FileListBox1 = new QListWidget(this);
    left->addWidget(FileListBox1, 1);
    FilterComboBox1 = new QComboBox(this);
    for (const auto& [description, m] : filters_) FilterComboBox1->addItem(QString::fromStdString(description));
    left->addWidget(FilterComboBox1);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    Dirlabel = new QLabel(this);
    right->addWidget(Dirlabel);
    DirectoryListBox1 = new QListWidget(this);
    right->addWidget(DirectoryListBox1, 1);
    top->addLayout(right, 1);
    box->addLayout(top, 1);
    auto* fields = new QFormLayout;
    hekt = new QSpinBox(this);
    hekt->setRange(-99999999, 99999999);
    hekt->setValue(info.Hekt2);
    metr = new QLineEdit(metresText(info.Metr), this);
    data = new QLineEdit(QString::fromStdString(info.Data), this);
    data->setMaxLength(10);
    uwagi = new QLineEdit(QString::fromStdString(info.Uwagi), this);
    uwagi->setMaxLength(255);
    fields->addRow("Hekt.:", hekt);
    fields->addRow("metr:", metr);
    fields->addRow("Data:", data);
    fields->addRow("Uwagi:", uwagi);
    box->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("&OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("&Anuluj", this);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &Tsave_prz_frm::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileListBox1, &QListWidget::currentTextChanged, file_n, &QLineEdit::setText);
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { OKClick(); });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { Relist(); });
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        model_.Folder = enteredFolder(model_.Folder, item->text());
        Relist();
    });
    Relist();
    resize(520, 380);
}

std::string Tsave_prz_frm::mask() const {
    const int i = FilterComboBox1->currentIndex();
    return i >= 0 && i < static_cast<int>(filters_.size()) ? filters_[static_cast<std::size_t>(i)].second : "*";
}

void Tsave_prz_frm::Relist() {
    FileListBox1->clear();
    for (const kavro::taskopen::TaskFileEntry& f : kavro::taskopen::AddFiles(model_.Folder, mask()))
        FileListBox1->addItem(QString::fromStdString(f.FileName));
    Dirlabel->setText(QString::fromStdString(model_.Folder));
    listSubfolders(DirectoryListBox1, model_.Folder);
}

void Tsave_prz_frm::OKClick() {
    model_.NameBox = file_n->text().trimmed().toStdString();
    const double m = kavro::sections::ParseTaskNumber(metr->text().trimmed().toStdString(), 0);
    if (model_.Accept(hekt->value(), m < kavro::sections::NoValue ? m : 0, data->text().toStdString(),
                      uwagi->text().toStdString()))
        accept();
}

void InstallSectionTaskDialogs() {
    kavro::sections::SectionTaskDialog() = [](const kavro::calc::FileDialogRequest& r,
                                              TaskInfo& info) -> std::optional<std::string> {
        QWidget* owner = QApplication::activeWindow();
        if (r.save) {
            Tsave_prz_frm d(info, r.filter, r.defaultExt, r.folder, owner);
            if (d.exec() != QDialog::Accepted) return std::nullopt;
            info = d.Model().Info;
            return d.Model().Result;
        }
        TOpen_prz_frm d(info, r.filter, 0, r.defaultExt, r.folder, owner);
        const bool ok = d.exec() == QDialog::Accepted;
        info = d.Model().Info;
        if (!ok) return std::nullopt;
        return d.Model().Result;
    };
}
