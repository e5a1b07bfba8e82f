/*
 * Builds three Qt dialogs: renumbering pickets, choosing the parts of a report, and opening
 * station files. The first two fill their widgets from an INI file in the constructor and store
 * them again on the way out, through done() or the OK button; a failed read or write is swallowed
 * so that the dialog stays usable. The file dialog shares folder_, masks_ and Path among its
 * methods: SetFolder changes the folder and calls Fill, which lists the files under the current
 * mask, and choosing, deleting and exporting then work on those rows.
 */
#include "compute/tachymetry/window/tachydialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "compute/basic/calcframe.h"
#include "compute/basic/taskopen.h"
#include "compute/tachymetry/window/tachbrowser.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"

using namespace kavro::tachy;

// ---- Ttach_ren_dlg

Ttach_ren_dlg::Ttach_ren_dlg(std::string iniPath, bool withReferences, QWidget* parent)
    : QDialog(parent), ini_(std::move(iniPath)) {
    setWindowTitle("Przenumerowanie pikiet");
    auto* box = new QVBoxLayout(this);
    auto* params = new QGroupBox("Parametry:", this);
    auto* form = new QFormLayout(params);
    Edit1 = new QLineEdit(params);
    Edit2 = new QLineEdit(params);
    Edit3 = new QLineEdit(params);
    Edit4 = new QLineEdit(params);
    // Digits or nothing at all: an empty field is a valid answer, because Renumber reads a blank
    // start as 0 and a blank step as "keep the numbers". Prefix and suffix stay free text.
    for (QLineEdit* e : {Edit1, Edit2}) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    form->addRow("Numer pierwszego punktu:", Edit1);
    form->addRow("Skok renumeracji:", Edit2);
    form->addRow("Przedrostek:", Edit3);
    form->addRow("Przyrostek:", Edit4);
    box->addWidget(params);
    Group = new QGroupBox("Nawiązanie:", this);
    auto* g = new QVBoxLayout(Group);
    r1 = new QRadioButton("przenumeruj tylko pikiety", Group);
    r2 = new QRadioButton("przenumeruj pikiety i punkty nawiązania", Group);
    g->addWidget(r1);
    g->addWidget(r2);
    box->addWidget(Group);
    // Hiding the group does not change its radio buttons, so Request() still reports the stored
    // choice and done() writes it back.
    Group->setVisible(withReferences);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("&OK", this);
    CancelBtn = new QPushButton("&Anuluj", this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    OKBtn->setDefault(true);
    // The flag is set before accept(), so that slots run by accept() already see it. Inside this
    // class the member hides the enumerator QDialog::Accepted.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        Accepted = true;
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Enter moves round the four fields.
    const std::array<QLineEdit*, 4> order{Edit1, Edit2, Edit3, Edit4};
    // The modulo closes the ring: from Edit4 (i = 3) the next index is 4 % 4 = 0, which is Edit1.
    // `next` also serves as the context object, so the connection ends together with the field it
    // would focus.
    for (std::size_t i = 0; i < order.size(); ++i) {
        QLineEdit* next = order[(i + 1) % order.size()];
        connect(order[i], &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
    }
    // If reading throws, the assignment does not take place and r keeps the defaults of
    // RenumberRequest, never a half-read mixture.
    RenumberRequest r;
    try {
        r = ReadRenumberSettings(ini_);
    } catch (const std::exception&) {
    }
    Edit1->setText(QString::fromStdString(r.First));
    Edit2->setText(QString::fromStdString(r.Step));
    Edit3->setText(QString::fromStdString(r.Prefix));
    Edit4->setText(QString::fromStdString(r.Suffix));
    r1->setChecked(r.OnlyPickets);
    r2->setChecked(!r.OnlyPickets);
}

// The texts are passed on as typed; trimming, the check for digits and the cut to the number
// length are left to Renumber.
RenumberRequest Ttach_ren_dlg::Request() const {
    RenumberRequest r;
    r.First = Edit1->text().toStdString();
    r.Step = Edit2->text().toStdString();
    r.Prefix = Edit3->text().toStdString();
    r.Suffix = Edit4->text().toStdString();
    // Taken from r2 rather than r1, so that with neither button checked the narrower choice,
    // pickets only, applies.
    r.OnlyPickets = !r2->isChecked();
    return r;
}

// accept() and reject() both end in done(), so a single override covers both. The base call comes
// last: whoever listens for the end of the dialog finds the INI already written.
void Ttach_ren_dlg::done(int result) {
    try {
        WriteRenumberSettings(ini_, Request());
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

// ---- Tco_druk_dlg

namespace {

// One report switch: `key` is both the INI key and, plus one, the index in boxes_; `name` becomes
// the Qt object name.
struct SwitchBox {
    int key;
    const char* name;
    const char* caption;
};
// The order here is the order on screen. Key 12 has no entry, so its slot in boxes_ stays null and
// code that walks the keys must allow for that.
constexpr SwitchBox kBoxes[] = {
    {-1, "stanowisko", "Stanowisko (kolumna)"},
    {0, "numer", "Numer pikiety"},
    {1, "kod", "Kod pikiety"},
    {2, "odleglosc", "Odległość"},
    {3, "kierunek", "Kierunek"},
    {4, "dh", "Przewyższenie (kąt zenitalny)"},
    {5, "hc", "Wysokość lustra (celu)"},
    {6, "x", "Współrzędna X"},
    {7, "y", "Współrzędna Y"},
    {8, "h", "Współrzędna H"},
    {9, "fk", "Odchyłka kątowa"},
    {10, "fl", "Odchyłka liniowa"},
    {11, "fh", "Odchyłka wysokości"},
    {13, "dz", "Odległość zred. na układ 65"},
    {14, "obl", "wykonaj obliczenia przed wydrukiem"},
    {15, "dmax", "Dopuszczalna odchyłka liniowa"},
    {16, "pw", "Parametry wcięcia"},
    {17, "m0", "m0 - błąd indeksu"},
    {18, "rys", "rysunek pikiet"},
    {19, "data", "data, godzina"},
    {20, "uwagi", "uwagi"},
    {21, "dom", "Domiar"},
};

// Applies when the INI has no entry for a key or cannot be read. ReadTachySettings has defaults of
// its own, so a change here does not reach it.
bool checkedByDefault(int key) { return (key >= 0 && key <= 9) || key == 14; }

}  // namespace

Tco_druk_dlg::Tco_druk_dlg(std::string iniPath, QWidget* parent) : QDialog(parent), ini_(std::move(iniPath)) {
    setWindowTitle("Parametry raportu");
    auto* box = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int i = 0;
    for (const SwitchBox& b : kBoxes) {
        auto* c = new QCheckBox(QString::fromUtf8(b.caption), this);
        c->setObjectName(b.name);
        // Keys start at -1, hence the shift: key -1 goes to slot 0 and key 21 to slot 22.
        boxes_[static_cast<std::size_t>(b.key + 1)] = c;
        // Filled column by column, 11 boxes high: i = 10 (key 9) ends the left column, and i = 11
        // (key 10) gives row 0 of column 1.
        grid->addWidget(c, i % 11, i / 11);
        ++i;
    }
    box->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("&OK", this);
    CancelBtn = new QPushButton("&Anuluj", this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // One try covers the whole loop. If a read fails halfway, the handler sets the boxes already
    // read as well, so stored and default values do not mix.
    try {
        const TIniFile ini(ini_);
        for (const SwitchBox& b : kBoxes)
            Box(b.key)->setChecked(ini.ReadBool(kSettingsSection, std::to_string(b.key), checkedByDefault(b.key)));
    } catch (const std::exception&) {
        for (const SwitchBox& b : kBoxes) Box(b.key)->setChecked(checkedByDefault(b.key));
    }
}

QCheckBox* Tco_druk_dlg::Box(int key) const {
    // Must come before the cast: a negative index turned into size_t would become huge and read
    // outside the array.
    if (key < -1 || key > 21) return nullptr;
    return boxes_[static_cast<std::size_t>(key + 1)];
}

void Tco_druk_dlg::OKBtnClick() {
    std::array<bool, kReportSwitchCount> s{};
    // Key 12 has no box and is therefore stored as false. The loop walks keys, not kBoxes, so that
    // the array handed to WriteReportSwitches is complete.
    for (int k = -1; k <= 21; ++k) s[static_cast<std::size_t>(k + 1)] = Box(k) ? Box(k)->isChecked() : false;
    try {
        WriteReportSwitches(ini_, s);
    } catch (const std::exception&) {
    }
    // Reached even when the write failed; the caller then finds the earlier values in the INI.
    accept();
}

// ---- TOpentch_frm

TOpentch_frm::TOpentch_frm(std::string folder, const std::string& filter, int index, std::string defaultExt,
                           QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), ext_(std::move(defaultExt)) {
    setWindowTitle("Otwórz");
    auto* box = new QVBoxLayout(this);
    Dirlabel = new QLabel(this);
    box->addWidget(Dirlabel);
    // There are no drives: the folder list climbs with ".." and enters a
    // sub-folder by a double click.
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setToolTip("Katalogi");
    DirectoryListBox1->setMaximumHeight(90);
    box->addWidget(DirectoryListBox1);
    auto* row = new QHBoxLayout;
    file_n = new QLineEdit("*.*", this);
    file_n->setToolTip("Nazwa pliku");
    FilterComboBox1 = new QComboBox(this);
    FilterComboBox1->setToolTip("Wyświetl pliki typu ...");
    row->addWidget(file_n, 1);
    row->addWidget(FilterComboBox1, 1);
    box->addLayout(row);
    // masks_ runs parallel to the combo box: entry i of one belongs to entry i of the other, which
    // is how Fill finds its mask.
    for (const auto& [caption, mask] : kavro::taskopen::FilterPairs(filter)) {
        FilterComboBox1->addItem(QString::fromStdString(caption));
        masks_.push_back(mask);
    }
    // The combo box is not yet connected to Fill at this point. That matters because Lista does
    // not exist until a few lines below.
    if (index >= 0 && index < FilterComboBox1->count()) FilterComboBox1->setCurrentIndex(index);
    Lista = new QTreeWidget(this);
    Lista->setRootIsDecorated(false);
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lista->setHeaderLabels({"Nazwa", "Stanowisko", "Data pom.", "Rozmiar", "Zmodyf.", "Zakres"});
    Lista->setSortingEnabled(true);
    box->addWidget(Lista, 1);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(60);
    box->addWidget(Memo2);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("&OK", this);
    BitBtn2 = new QPushButton("&Anuluj", this);
    BitBtn3 = new QPushButton("&Usuń", this);
    BitBtn4 = new QPushButton("GEONET", this);
    BitBtn4->setToolTip("Eksport zaznaczonych stanowisk do pliku txt w formacie programu GEONET");
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    box->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { OKClick(); });
    // A mere click on a row already stores its path through rowChosen, so cancelling has to empty
    // Path again.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Path.clear();
        reject();
    });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { ExportClick(); });
    // rowChosen writes the name into file_n with setText, which does not emit textEdited. Thus
    // filling the field from a row does not clear the selection that caused it.
    connect(Lista, &QTreeWidget::itemSelectionChanged, this, [this] { rowChosen(); });
    // A name typed after a row was chosen wins over that row.
    connect(file_n, &QLineEdit::textEdited, this, [this] { Lista->clearSelection(); });
    connect(Lista, &QTreeWidget::itemDoubleClicked, this, [this] { OKClick(); });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The text is copied first, since SetFolder clears the list and destroys `item`.
        const std::string name = item->text().toStdString();
        const std::filesystem::path p(folder_);
        // From /a/b, ".." leads to /a and the entry "c" to /a/b/c.
        SetFolder(name == ".." ? p.parent_path().string() : (p / name).string());
    });
    resize(720, 480);
    int sort = 0;
    try {
        sort = TIniFile(ProgramBinFile("init.INI")).ReadInteger("Inne", kSortKey, 0);
    } catch (const std::exception&) {
    }
    // The stored number may not fit the list: with six columns, 0 to 5 are accepted and anything
    // else, such as 6, sorts by name. This is set before the first fill, so that the rows appear
    // in the right order at once.
    Lista->sortByColumn(sort >= 0 && sort < Lista->columnCount() ? sort : 0, Qt::AscendingOrder);
    SetFolder(folder_);
}

void TOpentch_frm::SetFolder(const std::string& folder) {
    // The constructor passes folder_ itself; assigning a string to itself leaves it unchanged.
    folder_ = folder;
    Dirlabel->setText(QString::fromStdString(folder_));
    DirectoryListBox1->clear();
    const std::filesystem::path p(folder_);
    // A root directory is its own parent, so the second test keeps ".." out where it would lead
    // nowhere.
    if (p.has_parent_path() && p.parent_path() != p) DirectoryListBox1->addItem("..");
    std::vector<std::string> dirs;
    std::error_code ec;
    // The error_code forms do not throw: an unreadable folder gives an empty list, and an error on
    // the way ends the walk with the names found so far.
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // A separate error variable, because a failure on one entry stored in `ec` would end the
        // whole loop.
        if (it->is_directory(e2)) dirs.push_back(it->path().filename().string());
    }
    // A directory is read in no defined order.
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs) DirectoryListBox1->addItem(QString::fromStdString(d));
    // Path and the notes belong to a file of the folder just left.
    Path.clear();
    Memo2->clear();
    Fill();
}

void TOpentch_frm::done(int result) {
    try {
        // Saved on OK and Cancel alike, since both pass through done(); the constructor reads it
        // back under the same key.
        TIniFile(ProgramBinFile("init.INI")).WriteInteger("Inne", kSortKey, Lista->sortColumn());
    } catch (const std::exception&) {
    }
    QDialog::done(result);
}

namespace {

// Sizes sort by their value, not by their text.
class StationFileItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // As text "1200" would sort before "900". Fill therefore keeps the plain number under
    // UserRole, and column 3 compares that.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 3) return data(3, Qt::UserRole).toULongLong() < other.data(3, Qt::UserRole).toULongLong();
        return QTreeWidgetItem::operator<(other);
    }
};

}  // namespace

void TOpentch_frm::Fill() {
    // With sorting on, rows could move while their cells are being set. Switching it on again at
    // the end sorts the finished list once.
    Lista->setSortingEnabled(false);
    Lista->clear();
    const int i = FilterComboBox1->currentIndex();
    // Without a valid current entry, for example with an empty filter, all files are listed.
    const std::string mask = i >= 0 && i < static_cast<int>(masks_.size()) ? masks_[static_cast<std::size_t>(i)] : "*.*";
    std::uint64_t total = 0;
    for (const StationFileInfo& f : ListStationFiles(folder_, mask)) {
        // Giving Lista as the parent appends the row and makes the tree its owner, so clear()
        // deletes it.
        auto* item = new StationFileItem(Lista);
        item->setText(0, QString::fromStdString(f.Name));
        item->setText(1, QString::fromStdString(f.Station));
        item->setText(2, QString::fromStdString(f.Measured));
        item->setText(3, QLocale::c().toString(static_cast<qulonglong>(f.Size)));
        item->setData(3, Qt::UserRole, static_cast<qulonglong>(f.Size));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(4, QString::fromStdString(f.Modified));
        item->setText(5, QString::fromStdString(f.Range));
        total += f.Size;
    }
    // The header carries the sum for the listed files: 1200 and 300 bytes give "Rozmiar (1500)".
    Lista->headerItem()->setText(3, "Rozmiar (" + QLocale::c().toString(static_cast<qulonglong>(total)) + ")");
    Lista->setSortingEnabled(true);
}

void TOpentch_frm::rowChosen() {
    const QList<QTreeWidgetItem*> chosen = Lista->selectedItems();
    // Typing in file_n clears the selection and leads here; returning early keeps the typed text
    // from being overwritten.
    if (chosen.isEmpty()) return;
    const std::string name = chosen.front()->text(0).toStdString();
    Path = (std::filesystem::path(folder_) / name).string();
    file_n->setText(QString::fromStdString(name));
    Memo2->setPlainText(QString::fromStdString(StationFileNotes(Path)));
}

void TOpentch_frm::OKClick() {
    const QList<QTreeWidgetItem*> chosen = Lista->selectedItems();
    if (!chosen.isEmpty()) {
        // A selected row goes before the typed name. With several rows selected, the first one Qt
        // returns is opened.
        Path = (std::filesystem::path(folder_) / chosen.front()->text(0).toStdString()).string();
        accept();
        return;
    }
    // With the extension "tch", the typed name "st12" is looked up as "st12.tch".
    const std::string typed = file_n->text().trimmed().toStdString() + "." + ext_;
    // The typed name in any case, as the folder spells it.
    const std::string found = kavro::taskopen::FindFileAnyCase(folder_, typed);
    if (!found.empty()) {
        Path = (std::filesystem::path(folder_) / found).string();
        accept();
        return;
    }
    try {
        // The dialog stays open after this message so that another name can be tried. The catch
        // keeps an exception from leaving a Qt slot.
        kavro::ui::showInformation("Brak pliku " + typed);
    } catch (...) {
    }
}

void TOpentch_frm::DeleteClick() {
    // The loop deletes files but not rows, so the item pointers stay valid until Fill rebuilds the
    // list afterwards.
    for (QTreeWidgetItem* item : Lista->selectedItems()) {
        const std::string name = item->text(0).toStdString();
        kavro::ui::Message m;
        m.caption = "Potwierdzenie";
        m.text = "Na pewno usunąć plik " + name;
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        m.escapeAnswer = kavro::ui::Button::No;
        // A refusal skips this one file and the questions go on with the next; Escape counts as
        // No.
        if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) continue;
        std::error_code ec;
        // A failed removal is not reported here; the file simply shows up again when Fill reads
        // the folder.
        std::filesystem::remove(std::filesystem::path(folder_) / name, ec);
    }
    // Path may name a file that has just been deleted.
    Path.clear();
    Fill();
}

void TOpentch_frm::ExportClick() {
    std::vector<std::string> tasks;
    // Walks the rows from top to bottom instead of using selectedItems(), so that the stations are
    // exported in the order shown.
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        if (Lista->topLevelItem(i)->isSelected())
            tasks.push_back((std::filesystem::path(folder_) / Lista->topLevelItem(i)->text(0).toStdString()).string());
    kavro::calc::FileDialogRequest r;
    r.save = true;
    r.caption = "GEONET";
    // Despite the field's name this is a full path, whose last part suggests the file name.
    r.folder = (std::filesystem::path(folder_) / "obsbieg.txt").string();
    r.filter = "Pliki tekstowe|*.txt";
    r.defaultExt = "txt";
    const kavro::calc::FileDialogFunction& dialog = kavro::calc::TaskFileDialog();
    // With no dialog function installed the result is the same as a cancelled dialog: nothing is
    // exported.
    const std::optional<std::string> target = dialog ? dialog(r) : std::nullopt;
    if (!target || target->empty()) return;
    if (!ExportGeonet(*target, tasks)) {
        try {
            kavro::ui::showError("Nie można zapisać pliku " + *target);
        } catch (...) {
        }
    }
}
