/*
 * Shows a text file for editing, lets the user say which fields its columns hold, and imports the
 * edited lines into the table. LoadFile() fills the view and belongs before the dialog is shown,
 * since showing it reads the stored settings and then looks for tabs in the loaded text. OK
 * gathers ViewLines() and Settings(), runs the import, keeps its result and closes. Settings are
 * stored at closing, with saved_ preventing a second write after OK.
 */
#include "exchange/points/Tfrmptxt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "core/store/Ttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

constexpr const char* kImportSection = "import_txt";
// The six drop-down lists under the column list, kept with the settings.
constexpr const char* kKeys[] = {"k1", "k2", "k3", "k4", "k5", "k6"};

// One line of the column list: the caption is what the user sees and the INI key of its tick, the
// field is the name handed to the import.
struct Item {
    std::string caption;
    std::string field;
};

}  // namespace

Tfrmptxt::Tfrmptxt(Ttabele& table, Inputs inputs, QWidget* parent)
    : QDialog(parent), table_(table), inputs_(std::move(inputs)) {
    setObjectName("frmptxt");
    setWindowTitle("Typ pliku tekstowego");
    auto* top = new QHBoxLayout(this);
    ed = new QPlainTextEdit(this);
    ed->setObjectName("ed");
    ed->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier("Courier New", 8);
    // Should the named font be missing, the hint asks for another typewriter face, so that columns
    // of text still line up.
    courier.setStyleHint(QFont::TypeWriter);
    ed->setFont(courier);
    top->addWidget(ed, 1);
    auto* side = new QVBoxLayout;
    top->addLayout(side);

    auto* order = new QGroupBox("Kolejność danych:", this);
    auto* orderLayout = new QHBoxLayout(order);
    lista = new QListWidget(order);
    lista->setObjectName("lista");
    orderLayout->addWidget(lista);
    auto* spin = new QVBoxLayout;
    spinUp = new QToolButton(order);
    spinUp->setObjectName("spinUp");
    spinUp->setArrowType(Qt::UpArrow);
    spinUp->setToolTip("Przesuń zadanie");
    spinDown = new QToolButton(order);
    spinDown->setObjectName("spinDown");
    spinDown->setArrowType(Qt::DownArrow);
    spinDown->setToolTip("Przesuń zadanie");
    spin->addWidget(spinUp);
    spin->addWidget(spinDown);
    spin->addStretch();
    orderLayout->addLayout(spin);
    side->addWidget(order);

    // The items, always in this order (FormCreate).
    std::vector<Item> items = {{"Numer", "numer"}, {"Kod", "kod"}, {"X", "x"},
                               {"Y", "y"},         {"H", "h"},     {"Stary Nr", "snum"}};
    const auto& fields = table_.Points.fields();
    // Fields of the points table from index 12 on are offered after the six fixed items; "wyb" is
    // left out in whatever case it is written. Without a Caption function the field name serves as
    // caption.
    for (std::size_t i = 12; i < fields.size(); ++i) {
        if (kavro::text::equalsNoCase(fields[i].name, "wyb")) continue;
        items.push_back({inputs_.Caption ? inputs_.Caption(fields[i].name) : fields[i].name, fields[i].name});
    }
    // The field name travels inside the item, so it stays with its caption when the item is moved.
    // Giving lista as parent also adds the item to the list.
    for (const Item& it : items) {
        auto* li = new QListWidgetItem(QString::fromStdString(it.caption), lista);
        li->setData(Qt::UserRole, QString::fromStdString(it.field));
        li->setFlags(li->flags() | Qt::ItemIsUserCheckable);
        li->setCheckState(Qt::Checked);
    }

    auto* separator = new QGroupBox("Separator", this);
    auto* sepLayout = new QVBoxLayout(separator);
    rt = new QRadioButton("&Tabulator", separator);
    rs = new QRadioButton("Spacja", separator);
    ri = new QRadioButton("&Inny", separator);
    eznak = new QLineEdit(separator);
    eznak->setObjectName("eznak");
    eznak->setMaxLength(1);
    for (QWidget* w : {static_cast<QWidget*>(rt), static_cast<QWidget*>(rs), static_cast<QWidget*>(ri),
                       static_cast<QWidget*>(eznak)})
        sepLayout->addWidget(w);
    side->addWidget(separator);
    kol = new QCheckBox("&W pierwszym wierszu tytuły kolumn", this);
    sep = new QCheckBox("Kolejne separatory traktuj jako jeden", this);
    side->addWidget(kol);
    side->addWidget(sep);
    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    side->addLayout(buttons);

    // The buttons react to the user's clicks; code that checks a radio button itself must also set
    // whether eznak is enabled.
    connect(spinUp, &QToolButton::clicked, this, [this] { move(-1); });
    connect(spinDown, &QToolButton::clicked, this, [this] { move(1); });
    connect(rt, &QRadioButton::clicked, this, [this] { eznak->setEnabled(false); });
    connect(rs, &QRadioButton::clicked, this, [this] { eznak->setEnabled(false); });
    connect(ri, &QRadioButton::clicked, this, [this] {
        eznak->setEnabled(true);
        eznak->setFocus();
    });
    connect(OKBtn, &QPushButton::clicked, this, [this] { okClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The title, path and view change only after the file has been read, so a failed load leaves the
// former text in place.
bool Tfrmptxt::LoadFile(const QString& path) {
    std::optional<std::string> bytes;
    try {
        // If this throws, bytes stays empty and the message below covers the failure.
        bytes = kavro::fs::readFile(path.toStdString());
    } catch (const kavro::fs::FsError&) {
    }
    if (!bytes) {
        kavro::ui::showError("Błąd odczytu pliku " + path.toStdString());
        return false;
    }
    path_ = path;
    setWindowTitle("Import z pliku : " + path);
    QString text;
    // Every line ends in a line feed, so the text closes with an empty line that ViewLines() takes
    // off again: lines "a" and "b" become "a", "b" and "" when split.
    for (const std::string& l : kavro::exchange::SplitTextLines(*bytes)) text += QString::fromStdString(l) + "\n";
    ed->setPlainText(text);  // the lines, then one empty line
    return true;
}

// Empty lines inside the text are kept. A file without lines gives an empty view, which splits
// into one empty piece; that piece is dropped and no line remains.
std::vector<std::string> Tfrmptxt::ViewLines() const {
    QStringList lines = ed->toPlainText().split('\n');
    if (!lines.isEmpty()) lines.removeLast();  // the view's closing empty line
    std::vector<std::string> out;
    for (const QString& l : lines) out.push_back(l.toStdString());
    return out;
}

// An unchecked item leaves no gap: with Numer and X checked and Kod unchecked between them, the
// result is "numer", "x", and X describes the second column.
std::vector<std::string> Tfrmptxt::CheckedColumns() const {
    std::vector<std::string> out;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->checkState() == Qt::Checked)
            out.push_back(lista->item(i)->data(Qt::UserRole).toString().toStdString());
    return out;
}

kavro::exchange::TextImportSettings Tfrmptxt::Settings() const {
    kavro::exchange::TextImportSettings s;
    // An empty eznak gives the zero byte, and a letter outside ASCII just the first byte of its
    // UTF-8 form; okClick() refuses both before it imports.
    s.Separator = rt->isChecked() ? '\t' : rs->isChecked() ? ' ' : eznak->text().toStdString().c_str()[0];
    s.TitleLine = kol->isChecked();
    s.MergeSeparators = sep->isChecked();
    s.Columns = CheckedColumns();
    return s;
}

// An error while reading is shown and goes no further, so the dialog still opens with whatever was
// set up to that point.
void Tfrmptxt::readSettings() {
    try {
        readSettingsFile();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Sets the ticks, the separator and the two boxes from the INI file. The order of the list is not
// stored, so it is left as it is.
void Tfrmptxt::readSettingsFile() {
    TIniFile ini(inputs_.IniPath);
    for (int i = 0; i < lista->count(); ++i) {
        const std::string caption = lista->item(i)->text().toStdString();
        // Only "no" clears a tick; a missing key or other text leaves the item checked, so a field
        // new to the table starts checked.
        lista->item(i)->setCheckState(ini.ReadString(kImportSection, caption, "") == "no" ? Qt::Unchecked : Qt::Checked);
    }
    // These numbers are carried through: read here, held in k_ and put back by writeSettings(). A
    // missing key gives the default 0 to 5 by position.
    for (int i = 0; i < 6; ++i) k_[i] = ini.ReadInteger(kImportSection, kKeys[i], i);
    // "1" is tab and "2" is space here, other text being the character itself. The export dialog
    // numbers its choices differently, "2" for tab and "3" for space, so the codes must not be
    // shared.
    const std::string separator = ini.ReadString(kImportSection, "separator", "1");
    if (separator == "1") {
        rt->setChecked(true);
        eznak->setEnabled(false);
    } else if (separator == "2") {
        rs->setChecked(true);
        eznak->setEnabled(false);
    } else {
        ri->setChecked(true);
        eznak->setEnabled(true);
        eznak->setText(QString::fromStdString(separator));
    }
    kol->setChecked(ini.ReadBool(kImportSection, "kol", false));
    sep->setChecked(ini.ReadBool(kImportSection, "sep", false));
}

// A tab anywhere in the view outweighs the stored separator; without one the stored choice stands.
void Tfrmptxt::detectTabSeparator() {
    if (ed->toPlainText().contains('\t')) {
        rt->setChecked(true);
        eznak->setEnabled(false);
    }
}

// The order matters: the stored separator is set first so that a tab found in the text can replace
// it. Ticks or a separator set before the dialog is shown are overwritten here.
void Tfrmptxt::showEvent(QShowEvent* e) {
    readSettings();
    detectTabSeparator();
    QDialog::showEvent(e);
}

// Reports a write error and returns, so that closing the dialog goes on.
void Tfrmptxt::SaveSettings() {
    try {
        writeSettings();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
    }
}

// Mirrors readSettingsFile(): the same captions as keys, the same "no" for an unchecked item and
// the same separator codes. A change on one side needs the same change on the other.
void Tfrmptxt::writeSettings() {
    TIniFile ini(inputs_.IniPath);
    for (int i = 0; i < lista->count(); ++i)
        ini.WriteString(kImportSection, lista->item(i)->text().toStdString(),
                        lista->item(i)->checkState() == Qt::Checked ? "ok" : "no");
    for (int i = 0; i < 6; ++i) ini.WriteInteger(kImportSection, kKeys[i], k_[i]);
    const std::string other = kavro::exchange::SeparatorIniValue(eznak->text().toStdString());
    ini.WriteString(kImportSection, "separator", rt->isChecked() ? "1" : rs->isChecked() ? "2" : other);
    ini.WriteBool(kImportSection, "kol", kol->isChecked());
    ini.WriteBool(kImportSection, "sep", sep->isChecked());
}

// Moves the current item by one place; without a current item, or at either end of the list, it
// does nothing.
void Tfrmptxt::move(int by) {
    const int row = lista->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lista->count()) return;
    // takeItem() hands the item over to the caller, so it must go back into the list. As it is
    // taken out first, "to" is its final place in both directions: item 2 moved down is inserted
    // at 3, behind the one that slid to 2.
    QListWidgetItem* item = lista->takeItem(row);
    lista->insertItem(to, item);
    lista->setCurrentRow(to);
}

void Tfrmptxt::okClick() {
    // The lines are cut at one byte: a letter outside ASCII cannot separate.
    if (ri->isChecked() && (eznak->text().isEmpty() || eznak->text().at(0).unicode() > 127)) {
        kavro::ui::showError("Brak ustawionego separatora");
        return;
    }
    // Taken from the view and not from the file, so the user's corrections are what gets imported.
    const std::vector<std::string> lines = ViewLines();
    try {
        // Declared inside the try block, so the progress display is gone before an error message
        // appears.
        std::optional<kavro::ui::ProgressScope> progress;
        const int count = static_cast<int>(lines.size()) + 1;
        // The count is one more than the lines, so progress shows from ten lines up: 10 lines give
        // 11, 9 give 10 and no display.
        if (count > 10) {
            progress.emplace(count);
            progress->caption("Proszę czekać");
        }
        // result_ changes only when the import returns; after a database error it holds what it
        // held before.
        result_ = kavro::exchange::ImportTextLines(lines, Settings(), table_, inputs_.Hooks, [&](std::size_t n) {
            if (progress) progress->set(static_cast<int>(n));
        });
    } catch (const kavro::db::DbError& e) {
        kavro::ui::showError(e.message());
    }
    SaveSettings();
    // accept() leads to done(), which would otherwise write the settings a second time.
    saved_ = true;
    accept();
}

void Tfrmptxt::done(int r) {
    // OK, Cancel and the close box all keep the settings.
    if (!saved_) SaveSettings();
    // Cleared again so that a dialog shown once more saves its settings at the next close.
    saved_ = false;
    QDialog::done(r);
}
