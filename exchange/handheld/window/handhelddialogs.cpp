/*
 * Two modal dialogs connect the exchange file to the user: one picks layers and writes a map out,
 * the other maps a file's layers onto map layers and reads it in. On export, rows_ holds the state
 * and the grid is redrawn from it after each change; the ticked rows become an ExportRequest, and
 * the bytes that come back are written to the chosen path. On import, the layers are kept in the
 * in-memory table tmpImp_, edits in the grid are written back to it, and the file is read again
 * when the user confirms. The target names are passed by position, so their order has to stay that
 * of the file's layers.
 */
#include "exchange/handheld/window/handhelddialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <functional>

#include "core/edits/pointhooks.h"
#include "core/store/Ttabele.h"
#include "exchange/handheld/handheld.h"
#include "platform/ui/enterdelegate.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::handheld {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Ini section with one key per layer name. The value is "t" or "n", a type code, a bar and free
// text: "nP|abc" is an unticked row whose Second is "abc".
constexpr const char* kLayerSection = "warstwy_pocket_kavro";

}  // namespace

Tpocket_kavro_dlg::Tpocket_kavro_dlg(Ttabele& table, HandheldEnvironment env, QWidget* parent)
    : QDialog(parent), table_(table), env_(std::move(env)) {
    setObjectName("pocket_kavro_dlg");
    setWindowTitle("Eksport do formatu Pocket Kavro");
    // One row per layer in Kolej order, ticked unless the settings say not.
    if (table_.HasMapTables()) {
        kavro::db::Table opis = table_.Opis.openAnother(kavro::db::OpenMode::ReadOnly);
        std::vector<std::pair<std::int64_t, std::string>> layers;
        // Tables without a Kolej field are ordered by Nr instead.
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            layers.push_back({opis.hasField("Kolej") ? opis["Kolej"].asInteger() : opis["Nr"].asInteger(), opis["Nazwa"].asString()});
        // The sort is stable, so layers with equal order numbers keep the sequence of the table.
        std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& l : layers) rows_.push_back({true, l.second, "", ""});
    }
    if (!env_.ExportIni.empty()) {
        TBigIniFile ini(env_.ExportIni);
        for (HandheldLayerRow& r : rows_) {
            const std::string v = ini.ReadString(kLayerSection, r.Name, r.Second);
            const std::size_t bar = v.find('|');
            // A layer without an entry yields its default, which has no bar, and so stays ticked.
            // The bar is also what separates the codes from the text, so a value without one is
            // not taken apart.
            if (bar == std::string::npos) continue;
            r.Ticked = !v.empty() && v[0] == 't';
            r.TypeCode = "P";
            r.Second = v.substr(bar + 1);
        }
    }
    std::string file = env_.DefaultFile;
    if (!env_.ExportsIni.empty()) {
        // The last path comes from a different ini file than the layer ticks; either may be
        // missing without affecting the other.
        TBigIniFile ini(env_.ExportsIni);
        file = ini.ReadString("PocketKavro", "tvo_path", env_.DefaultFile);
    }

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    auto* war = new QWidget;
    auto* warLayout = new QVBoxLayout(war);
    grid = new QTableWidget(0, 2, war);
    grid->setObjectName("grid");
    grid->setHorizontalHeaderLabels({"", "Warstwa KAVRO"});
    grid->verticalHeader()->hide();
    grid->setColumnWidth(0, 33);
    grid->setColumnWidth(1, 450);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Both objects need the filter: keys arrive at the grid itself, mouse presses at its viewport.
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    warLayout->addWidget(grid);
    mnuzaz = new QMenu(this);
    mnuzaz->setObjectName("mnuzaz");
    QAction* one = mnuzaz->addAction("&Zaznacz");
    one->setShortcut(Qt::Key_F5);
    // With no current row currentRow gives -1, which becomes row 0; toggle ignores it when the
    // grid is empty.
    connect(one, &QAction::triggered, this, [this] { toggle(std::max(0, grid->currentRow())); });
    connect(mnuzaz->addAction("Zaznacz &wszystkie"), &QAction::triggered, this, [this] {
        for (auto& r : rows_) r.Ticked = true;
        fill();
    });
    connect(mnuzaz->addAction("&Odznacz wszystkie"), &QAction::triggered, this, [this] {
        for (auto& r : rows_) r.Ticked = false;
        fill();
    });
    connect(mnuzaz->addAction("Z&aznacz odwrotnie"), &QAction::triggered, this, [this] {
        for (auto& r : rows_) r.Ticked = !r.Ticked;
        fill();
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { mnuzaz->popup(grid->viewport()->mapToGlobal(p)); });
    pages->addTab(war, "Warstwy");

    auto* area = new QWidget;
    auto* areaLayout = new QVBoxLayout(area);
    auto* group = new QGroupBox("Eksportuj:", area);
    auto* g = new QVBoxLayout(group);
    rw = new QRadioButton("&wszystkie obiekty", group);
    rnw = new QRadioButton(QString::fromUtf8("&tylko zawartość okna mapy"), group);
    cale = new QCheckBox(QString::fromUtf8("tylko &obiekty mieszczące się w całości"), group);
    cz = new QCheckBox("tylko obiekty zaznaczone", group);
    CheckBox1 = new QCheckBox(QString::fromUtf8("Dodatkowo przyległe działki do zaznaczonych"), group);
    rw->setObjectName("rw");
    rnw->setObjectName("rnw");
    cale->setObjectName("cale");
    cz->setObjectName("cz");
    rw->setChecked(true);
    // rw is checked at the start, so cale begins disabled and then follows rnw.
    cale->setEnabled(false);
    connect(rnw, &QRadioButton::toggled, cale, &QWidget::setEnabled);
    rw->setEnabled(env_.HaveMapWindow && table_.HasMapTables());
    rnw->setEnabled(env_.HaveMapWindow && table_.HasMapTables());
    for (QWidget* w : std::initializer_list<QWidget*>{rw, rnw, cale, cz, CheckBox1}) g->addWidget(w);
    areaLayout->addWidget(group);
    areaLayout->addStretch();
    pages->addTab(area, "Obszar eksportu");
    layout->addWidget(pages);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel("Eksportuj do pliku:", this));
    lmd_dir = new QLineEdit(q(file), this);
    lmd_dir->setObjectName("lmd_dir");
    fileRow->addWidget(lmd_dir);
    auto* choose = new QPushButton("...", this);
    connect(choose, &QPushButton::clicked, this, [this] {
        QFileDialog d(this);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilter("Pliki Pocket Kavro (*.ptv)");
        d.setDefaultSuffix("ptv");
        d.selectFile(lmd_dir->text());
        // Choosing a file only fills the line; writing waits for BitBtn1Click. The default suffix
        // is added to names entered in the file dialog, not to text typed straight into lmd_dir.
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) lmd_dir->setText(d.selectedFiles().front());
    });
    fileRow->addWidget(choose);
    layout->addLayout(fileRow);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("&Eksportuj", this);
    BitBtn1->setObjectName("BitBtn1");
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &Tpocket_kavro_dlg::BitBtn1Click);
    // This button keeps the ticks although nothing is exported. Closing with Esc goes through
    // reject alone, so then done stores the path but the ticks are not saved.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        saveLayerSettings();
        reject();
    });
    // The grid can be filled only now that both it and rows_ exist. fill restores an earlier
    // current row, and there is none yet, so the first one is set here.
    fill();
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 1);
    resize(560, 480);
}

void Tpocket_kavro_dlg::CreateForMap(Ttabele& table, HandheldEnvironment env, QWidget* parent) {
    Tpocket_kavro_dlg d(table, std::move(env), parent);
    d.exec();
}

// Rebuilds the cells from rows_, so a change of ticks goes into rows_ first and is followed by
// this call. setItem deletes the item it replaces. The current row is kept, with the column set to
// 1.
void Tpocket_kavro_dlg::fill() {
    const int current = grid->currentRow();
    grid->setRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        auto* tick = new QTableWidgetItem;
        // Without ItemIsUserCheckable Qt does not flip the box by itself, which would leave rows_
        // behind; clicks are handled in eventFilter.
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        tick->setCheckState(rows_[static_cast<std::size_t>(r)].Ticked ? Qt::Checked : Qt::Unchecked);
        if (!rows_[static_cast<std::size_t>(r)].Ticked) tick->setBackground(palette().button());
        grid->setItem(r, 0, tick);
        auto* name = new QTableWidgetItem(q(rows_[static_cast<std::size_t>(r)].Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(r, 1, name);
    }
    if (current >= 0 && current < grid->rowCount()) grid->setCurrentCell(current, 1);
}

void Tpocket_kavro_dlg::toggle(int row) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(row)].Ticked = !rows_[static_cast<std::size_t>(row)].Ticked;
    fill();
}

// Turns clicks on the tick column and the marking keys into changes of rows_. Returning true keeps
// the event from the grid, so it does not act on it a second time; the rest goes on to the base
// class.
bool Tpocket_kavro_dlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        const int row = grid->rowAt(e->position().toPoint().y());
        // rowAt gives -1 below the last row. The limit of 26 lies inside the first column, which
        // is created 33 wide.
        if (row >= 0 && e->button() == Qt::LeftButton && e->position().x() < 26) {
            toggle(row);
            return true;
        }
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        // The marking signs count only from the numeric keypad; the same characters on the main
        // keys are left to the grid.
        const bool keypad = e->modifiers() & Qt::KeypadModifier;
        if (e->key() == Qt::Key_F5) {
            const int row = std::max(0, grid->currentRow());
            toggle(row);
            // F5 moves on to the next row so that it can be pressed repeatedly. With three rows,
            // row 1 leads to row 2, and row 2 stays where it is.
            grid->setCurrentCell(row + 1 < grid->rowCount() ? row + 1 : row, 1);
            return true;
        }
        if (keypad && (e->key() == Qt::Key_Asterisk || e->key() == Qt::Key_Plus || e->key() == Qt::Key_Minus)) {
            // Asterisk inverts each tick. Otherwise the comparison with plus gives the new state:
            // true for plus, false for minus.
            for (auto& r : rows_) r.Ticked = e->key() == Qt::Key_Asterisk ? !r.Ticked : e->key() == Qt::Key_Plus;
            fill();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Writes the form that the constructor reads: an unticked row with type code "P" and no further
// text becomes "nP|". A row that had no entry before has an empty type code and is written as "t|"
// or "n|".
void Tpocket_kavro_dlg::saveLayerSettings() {
    if (env_.ExportIni.empty()) return;
    TBigIniFile ini(env_.ExportIni);
    for (const HandheldLayerRow& r : rows_) ini.WriteString(kLayerSection, r.Name, std::string(r.Ticked ? "t" : "n") + r.TypeCode + "|" + r.Second);
    ini.UpdateFile();
}

// QDialog's accept and reject both end here, so the path is remembered after a cancelled export
// too.
void Tpocket_kavro_dlg::done(int result) {
    if (!env_.ExportsIni.empty()) {
        TBigIniFile ini(env_.ExportsIni);
        ini.WriteString("PocketKavro", "tvo_path", lmd_dir->text().toStdString());
        ini.UpdateFile();
    }
    QDialog::done(result);
}

// Builds the request from the dialog, has the bytes made and writes them to the file. The dialog
// closes only when both steps succeed, so after an error the user can correct the path and try
// again.
void Tpocket_kavro_dlg::BitBtn1Click() {
    ExportRequest req;
    // The names go out in grid order, and that order decides the layer indexes in the file.
    for (const HandheldLayerRow& r : rows_)
        if (r.Ticked) req.Layers.push_back(r.Name);
    req.OnlyMarked = cz->isChecked();
    req.Projection = env_.Projection;
    const std::string file = lmd_dir->text().trimmed().toStdString();
    if (file.empty() || std::filesystem::is_directory(file)) {
        kavro::ui::showError("Podaj nazwę pliku, do którego ma trafić eksport.");
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExportResult r = HandheldFileBytes(table_, req);
    if (r.Done) {
        // A failed write is turned into a failed result, so both kinds of error are reported at
        // one place below. The wait cursor is taken off before any message opens.
        try {
            kavro::fs::writeFileAtomic(file, r.Bytes);
        } catch (const kavro::fs::FsError& e) {
            r.Done = false;
            r.Error = "Błąd pliku " + file + ": " + e.what();
        }
    }
    QApplication::restoreOverrideCursor();
    if (!r.Done) {
        // The dialog stays open and the settings as they were.
        kavro::ui::showError(r.Error);
        return;
    }
    saveLayerSettings();
    // The count is of fields, not of characters. The file has been written by then, so this is a
    // warning and not an error.
    if (r.Replaced > 0)
        kavro::ui::showWarning("W " + std::to_string(r.Replaced) +
                               " polach znaki \";\" i cudzysłów zastąpiono znakami \",\" i \"'\" (plik nie może ich zawierać).");
    kavro::ui::showInformation("Eksport zakończony!");
    accept();
}

// ---- import ----

Timp_pocket_dlg::Timp_pocket_dlg(Ttabele& table, std::string file, std::string textFont, QWidget* parent)
    : QDialog(parent), table_(table), file_(std::move(file)), font_(std::move(textFont)) {
    setObjectName("imp_pocket_dlg");
    setWindowTitle("Import pliku formacie Pocket Kavro");
    session_.Hooks = kavro::edits::MapPointHooks();
    kavro::db::TableDef def;
    using kavro::db::FieldType;
    def.fields = {{"id", FieldType::AutoInc},   {"zaz", FieldType::Bool},       {"nazwa", FieldType::Text, 100},
                  {"nr", FieldType::Int32},     {"typ", FieldType::Int32},      {"wyb", FieldType::Bool},
                  {"wid", FieldType::Bool},     {"kolor", FieldType::Int32},    {"kolor_wyp", FieldType::Int32},
                  {"styl_l", FieldType::Int32}, {"grub_l", FieldType::Float},   {"nr_cg", FieldType::Int32},
                  {"nazwa_cg", FieldType::Text, 100}};
    def.indexes = {kavro::db::primaryIndex("id", "id")};
    tmpImp_ = kavro::db::Table::createInMemory(def);
    // If the file cannot be read the grid stays empty, and the error is shown when the user
    // confirms.
    const std::optional<std::string> bytes = kavro::fs::readFile(file_);
    if (bytes)
        for (const FileLayer& l : ReadHandheldFile(*bytes).Layers) {
            tmpImp_.append();
            tmpImp_.field("zaz").setBool(true);
            tmpImp_.field("nazwa").setString(l.Name);
            tmpImp_.field("nr").setInteger(l.Index);
            tmpImp_.field("typ").setInteger(l.Kind);
            tmpImp_.field("wyb").setBool(l.Selectable);
            tmpImp_.field("wid").setBool(l.Visible);
            tmpImp_.field("kolor").setInteger(l.Colour);
            tmpImp_.field("kolor_wyp").setInteger(l.Fill);
            tmpImp_.field("styl_l").setInteger(l.Style);
            tmpImp_.field("grub_l").setFloat(l.Width);
            // The target starts as the layer's own name, so without edits a layer goes to the map
            // layer of that name, which is added if the map has none.
            tmpImp_.field("nazwa_cg").setString(l.Name);
            tmpImp_.post();
        }

    auto* layout = new QVBoxLayout(this);
    XDBGrid1 = new QTableWidget(0, 3, this);
    XDBGrid1->setObjectName("XDBGrid1");
    XDBGrid1->setHorizontalHeaderLabels({"X", "Nazwa warstwy", "Nazwa warstwy w Kavro"});
    XDBGrid1->verticalHeader()->hide();
    XDBGrid1->setColumnWidth(0, 30);
    XDBGrid1->setColumnWidth(1, 150);
    XDBGrid1->setColumnWidth(2, 150);
    // The callback goes to the target name one row down and stays put on the last row. The focus
    // is then handed back to the grid.
    XDBGrid1->setItemDelegate(new kavro::ui::EnterDelegate(XDBGrid1, [this] {
        const int r = XDBGrid1->currentRow() + 1;
        if (r < XDBGrid1->rowCount()) XDBGrid1->setCurrentCell(r, 2);
        XDBGrid1->setFocus();
    }));
    connect(XDBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        // fillGrid triggers this signal as well. Without the check, setting column 0 of a new row
        // would get here while column 1 has no item yet, and item(r, 1) would be null.
        if (filling_) return;
        tmpImp_.setIndex("");
        // The record is found by the id kept in column 1, not by the row number.
        if (!tmpImp_.findKey({kavro::db::Value(XDBGrid1->item(r, 1)->data(Qt::UserRole).toLongLong())})) return;
        tmpImp_.edit();
        if (c == 0) tmpImp_.field("zaz").setBool(XDBGrid1->item(r, 0)->checkState() == Qt::Checked);
        if (c == 2) tmpImp_.field("nazwa_cg").setString(XDBGrid1->item(r, 2)->text().trimmed().toStdString());
        tmpImp_.post();
    });
    layout->addWidget(XDBGrid1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton("&OK", this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn2 = new QPushButton("&Anuluj", this);
    BitBtn2->setObjectName("BitBtn2");
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &Timp_pocket_dlg::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    fillGrid();
    resize(420, 360);
}

// Shows tmpImp_ in the grid, one row per record. filling_ has to be set for the whole run, so that
// the cells being created are not written back to the table.
void Timp_pocket_dlg::fillGrid() {
    filling_ = true;
    tmpImp_.setIndex("");
    XDBGrid1->setRowCount(static_cast<int>(tmpImp_.recordCount()));
    int r = 0;
    for (tmpImp_.first(); tmpImp_.hasCurrent() && !tmpImp_.eof(); tmpImp_.next(), ++r) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(tmpImp_["zaz"].asBool() ? Qt::Checked : Qt::Unchecked);
        XDBGrid1->setItem(r, 0, tick);
        auto* name = new QTableWidgetItem(q(tmpImp_["nazwa"].asString()));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The hidden id ties the row to its record for the cellChanged handler.
        name->setData(Qt::UserRole, static_cast<qlonglong>(tmpImp_["id"].asInteger()));
        XDBGrid1->setItem(r, 1, name);
        XDBGrid1->setItem(r, 2, new QTableWidgetItem(q(tmpImp_["nazwa_cg"].asString())));
    }
    filling_ = false;
}

// Gives one target name per record in the order of the ids. They were assigned as the file's
// layers were appended, so entry k belongs to file layer k, as ImportHandheld expects. A cursor of
// its own leaves the position of tmpImp_ alone.
std::vector<std::string> Timp_pocket_dlg::Targets() const {
    std::vector<std::string> out;
    kavro::db::Table t = tmpImp_.openAnother(kavro::db::OpenMode::ReadOnly);
    t.setIndex("");
    for (t.first(); t.hasCurrent() && !t.eof(); t.next()) out.push_back(t["nazwa_cg"].asString());
    return out;
}

void Timp_pocket_dlg::BitBtn1Click() {
    XDBGrid1->setCurrentItem(nullptr);  // an open editor hands its text over
    const std::optional<std::string> bytes = kavro::fs::readFile(file_);
    if (!bytes) {
        kavro::ui::showError("Błąd pliku " + file_);
        return;
    }
    // The dialog takes no input while the import runs, and both settings are undone before any
    // result is shown.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportResult r = ImportHandheld(table_, ReadHandheldFile(*bytes), Targets(), session_, font_);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // Added up before the checks below, so an import that stopped halfway counts too. If 12 points
    // were stored before the stop and the user then cancels, Stored is 12 and Run still reports a
    // change. A further attempt adds to it and uses the same session_.
    Stored += r.Points + r.Objects + r.Circles + r.Texts;
    if (r.Aborted) return;  // the dialog stays open
    if (!r.Done) {
        kavro::ui::showError(r.Error);
        return;
    }
    if (r.Skipped > 0) {
        std::string text = "Pominięto rekordów: " + std::to_string(r.Skipped);
        // At most ten reasons are listed: with 14 there are ten lines and "...", while the first
        // line gives the full count.
        for (std::size_t i = 0; i < r.SkippedWhat.size() && i < 10; ++i) text += "\r\n" + r.SkippedWhat[i];
        if (r.SkippedWhat.size() > 10) text += "\r\n...";
        kavro::ui::showWarning(text);
    }
    accept();
}

// Tells whether anything was stored in the table, not how the dialog was closed. Giving up in the
// file selection returns false.
bool Timp_pocket_dlg::Run(Ttabele& table, const std::string& textFont, QWidget* parent) {
    QFileDialog d(parent);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilter("Formaty Pocket Kavro (*.ptv)");
    d.setDefaultSuffix("ptv");
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
    Timp_pocket_dlg dlg(table, d.selectedFiles().front().toStdString(), textFont, parent);
    dlg.exec();
    return dlg.Stored > 0;
}

}  // namespace kavro::exchange::handheld
