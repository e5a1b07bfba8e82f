/*
 * Drives a three-page modal import: split a text file into a grid, stage the grid's parcel blocks
 * in an editable list, then write the staged objects to one layer. ShowPage runs the work as a
 * side effect of changing page: entering the second page re-splits the text and rebuilds the
 * staging, entering the third stores it and closes the dialog. Text flows from Memo1 through
 * ParseLines into grid_, from there into the staging tables, and edits in the object list go
 * straight into those tables. The staging therefore has to be bound before the second page is
 * shown and kept until the store has finished. The splitting options are read from and written to
 * the user's registry.
 */
#include "exchange/ewmapa/window/Tfrmimport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "core/store/Ttabele.h"
#include "platform/ui/enterdelegate.h"
#include "platform/fs/fs.h"
#include "platform/registry/registry.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace kavro::exchange::ewmapa {

namespace {

// The std::strings handled here are UTF-8, which fromStdString expects; toStdString is the way
// back.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The constructor and SaveSettings must use the same value names under this key, or a setting is
// written and not found again.
constexpr const char* kKey = "SOFTWARE\\Kavro\\uframeimporttxt";
constexpr auto kHive = kavro::registry::Hive::CurrentUser;

}  // namespace

Tframeimporttxt::Tframeimporttxt(QWidget* parent) : QWidget(parent) {
    setObjectName("frameimporttxt");
    auto* layout = new QVBoxLayout(this);
    auto* pPlik = new QHBoxLayout;
    pPlik->addWidget(new QLabel("Wybierz plik : ", this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setReadOnly(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText("...");
    pPlik->addWidget(Edit1);
    pPlik->addWidget(SpeedButton1);
    layout->addLayout(pPlik);
    auto* options = new QGridLayout;
    rTab = new QRadioButton("Tabulator", this);
    rSpacja = new QRadioButton("Spacja", this);
    rInny = new QRadioButton("Inny", this);
    rTab->setObjectName("rTab");
    rSpacja->setObjectName("rSpacja");
    rInny->setObjectName("rInny");
    rTab->setChecked(true);
    eseparator = new QLineEdit(this);
    eseparator->setObjectName("eseparator");
    eseparator->setMaxLength(1);
    CheckBox1 = new QCheckBox("Nazwy kolumn w pierwszej  lini", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox2 = new QCheckBox("Kolejne separatory traktuj jako jeden", this);
    CheckBox2->setObjectName("CheckBox2");
    Button1 = new QPushButton(QString::fromUtf8("Pokaż"), this);
    Button1->setObjectName("Button1");
    options->addWidget(rTab, 0, 0);
    options->addWidget(rSpacja, 1, 0);
    options->addWidget(rInny, 2, 0);
    options->addWidget(eseparator, 2, 1);
    options->addWidget(CheckBox1, 0, 2);
    options->addWidget(CheckBox2, 1, 2);
    options->addWidget(Button1, 2, 2);
    layout->addLayout(options);
    auto* split = new QSplitter(Qt::Vertical, this);
    tree = new QTableWidget(split);
    tree->setObjectName("tree");
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Memo1 = new QPlainTextEdit(split);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(split);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        QFileDialog d(this);
        d.setFileMode(QFileDialog::ExistingFile);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) {
            LoadFile(d.selectedFiles().front().toStdString());
            ParseLines();
        }
    });
    // Splits the text already held in Memo1 again with the current options; the file is not
    // reread.
    connect(Button1, &QPushButton::clicked, this, &Tframeimporttxt::ParseLines);

    // Options are restored before the last file is loaded, so its first split already uses them. A
    // value that is absent leaves the default set above.
    const kavro::registry::Registry reg;
    if (reg.keyExists(kHive, kKey)) {
        auto flag = [&](const char* name, QAbstractButton* b) {
            if (reg.valueExists(kHive, kKey, name)) b->setChecked(reg.readBool(kHive, kKey, name));
        };
        if (reg.valueExists(kHive, kKey, "eseparator")) eseparator->setText(q(reg.readString(kHive, kKey, "eseparator")));
        flag("checkbox1", CheckBox1);
        flag("checkbox2", CheckBox2);
        // The three radio buttons share a parent and so exclude each other: Qt ignores unchecking
        // the checked one, and checking another clears it. With rTab stored false and rspacja
        // true, the first call changes nothing and the second moves the choice to rSpacja.
        flag("rTab", rTab);
        flag("rspacja", rSpacja);
        flag("rinny", rInny);
        const std::string last = reg.readString(kHive, kKey, "edit1");
        // The file is tried first, so one that has since gone leaves the page empty, with no
        // message at start.
        if (!last.empty() && kavro::fs::readFile(last)) {
            LoadFile(last);
            ParseLines();
        }
    }
}

// Memo1 becomes the only copy of the text that ParseLines works on, so loading has to come before
// splitting. When the file can't be read, both the path and the text are emptied, so that an older
// text doesn't stay under a failed choice. The bytes are decoded first because q takes UTF-8.
void Tframeimporttxt::LoadFile(const std::string& file) {
    const std::optional<std::string> bytes = kavro::fs::readFile(file);
    Edit1->setText(bytes ? q(file) : QString());
    Memo1->setPlainText(bytes ? q(kavro::text::decodeLegacyText(*bytes)) : QString());
}

void Tframeimporttxt::ParseLines() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With rInny checked and eseparator empty, the separator is empty and each line stays a single
    // field.
    const std::string sep = rTab->isChecked() ? "\t" : rSpacja->isChecked() ? " " : eseparator->text().toStdString();
    // The qualified name is needed: inside the class a plain ParseLines would find this method.
    // Memo1 hands its lines back ending in \n, whatever line ends the file had.
    grid_ = kavro::exchange::ewmapa::ParseLines(Memo1->toPlainText().toStdString(), sep, CheckBox2->isChecked(),
                                                CheckBox1->isChecked());
    tree->clear();
    // The column count comes before the labels and the hiding, since both apply only to columns
    // that exist.
    tree->setColumnCount(static_cast<int>(grid_.Captions.size()));
    QStringList captions;
    for (const std::string& c : grid_.Captions) captions << q(c);
    tree->setHorizontalHeaderLabels(captions);
    tree->setColumnHidden(0, true);
    tree->setRowCount(static_cast<int>(grid_.Rows.size()));
    // The inner bound is the row's own size, as a row may have fewer fields than there are
    // captions; the remaining cells get no item.
    for (int r = 0; r < tree->rowCount(); ++r)
        for (int c = 0; c < static_cast<int>(grid_.Rows[static_cast<std::size_t>(r)].size()); ++c)
            tree->setItem(r, c, new QTableWidgetItem(q(grid_.Rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
    // Lets the filled grid repaint under the wait cursor while keeping clicks and keys out, so no
    // button can start a second split from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
}

// The && chain stops at the first write that fails, so a user without rights gets one message;
// values after the failed one keep their former content.
void Tframeimporttxt::SaveSettings() {
    kavro::registry::Registry reg;
    const bool ok = reg.writeString(kHive, kKey, "edit1", Edit1->text().toStdString()) &&
                    reg.writeString(kHive, kKey, "eseparator", eseparator->text().toStdString()) &&
                    reg.writeBool(kHive, kKey, "checkbox1", CheckBox1->isChecked()) &&
                    reg.writeBool(kHive, kKey, "checkbox2", CheckBox2->isChecked()) &&
                    reg.writeBool(kHive, kKey, "rTab", rTab->isChecked()) &&
                    reg.writeBool(kHive, kKey, "rspacja", rSpacja->isChecked()) &&
                    reg.writeBool(kHive, kKey, "rinny", rInny->isChecked());
    if (!ok) kavro::ui::showError("Nie masz praw zapisu do rejestru");
}

TFrameobiekty::TFrameobiekty(QWidget* parent) : QWidget(parent) {
    setObjectName("Frameobiekty");
    auto* layout = new QVBoxLayout(this);
    // The column order is fixed: the edit handler and Show both address Numer as 0, x_etykiety as
    // 1 and y_etykiety as 2.
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setHorizontalHeaderLabels({"Numer", "X Etykiety", "Y Etykiety"});
    // Moves to the next cell, wrapping at the row's end: from row 2, column 2 the column becomes
    // 3, so the next cell is row 3, column 0. After the last cell the current one stays, and the
    // grid takes the focus back from the closed editor.
    DBGrid1->setItemDelegate(new kavro::ui::EnterDelegate(DBGrid1, [this] {
        int r = DBGrid1->currentRow(), c = DBGrid1->currentColumn() + 1;
        if (c >= DBGrid1->columnCount()) c = 0, ++r;
        if (r < DBGrid1->rowCount()) DBGrid1->setCurrentCell(r, c);
        DBGrid1->setFocus();
    }));
    // Writes one edited cell to its staged record. The filling_ test is essential: setItem also
    // emits cellChanged, so without it Show would post rounded coordinates back into the table it
    // is walking.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (filling_ || !staging_) return;
        kavro::db::Table& o = staging_->Objects;
        o.setIndex("");
        // The record is found by the Id_O kept in the row's first cell, not by row number; if it
        // no longer exists, the edit is dropped.
        if (!o.findKey({kavro::db::Value(DBGrid1->item(r, 0)->data(Qt::UserRole).toInt())})) return;
        const QString text = DBGrid1->item(r, c)->text().trimmed();
        o.edit();
        // The limit of 50 counts QString characters, before the conversion to UTF-8.
        if (c == 0) o.field("Numer").setString(text.left(50).toStdString());
        else {
            QString t = text;
            t.replace(',', '.');
            o.field(c == 1 ? "x_etykiety" : "y_etykiety").setFloat(t.toDouble());
        }
        o.post();
    });
    layout->addWidget(DBGrid1);
}

// Replaces any earlier staging. The table must outlive it, since StoreObjects is later called
// without being given one. After Release, edits are ignored and Show leaves an empty grid.
void TFrameobiekty::Bind(Ttabele& table) { staging_ = std::make_unique<TObjectsImportClass>(table); }
void TFrameobiekty::Release() { staging_.reset(); }

void TFrameobiekty::Show() {
    filling_ = true;
    DBGrid1->setRowCount(0);
    if (staging_) {
        kavro::db::Table& o = staging_->Objects;
        o.setIndex("");
        // Rows must exist before setItem, which doesn't place items outside the grid.
        DBGrid1->setRowCount(static_cast<int>(o.recordCount()));
        int r = 0;
        for (o.first(); o.hasCurrent() && !o.eof(); o.next(), ++r) {
            auto* number = new QTableWidgetItem(q(o["Numer"].asString()));
            number->setData(Qt::UserRole, static_cast<int>(o["Id_O"].asInteger()));
            DBGrid1->setItem(r, 0, number);
            // Two decimals are for display only: 12.3456 shows as 12.35, and the table keeps the
            // full value unless that cell is edited.
            DBGrid1->setItem(r, 1, new QTableWidgetItem(QString::number(o["x_etykiety"].asFloat(), 'f', 2)));
            DBGrid1->setItem(r, 2, new QTableWidgetItem(QString::number(o["y_etykiety"].asFloat(), 'f', 2)));
        }
    }
    filling_ = false;
}

Tfrmimport::Tfrmimport(Ttabele& table, std::int32_t layer, QWidget* parent)
    : QDialog(parent), table_(table), layer_(layer) {
    setObjectName("frmimport");
    setWindowTitle("Import");
    auto* layout = new QVBoxLayout(this);
    pg = new QStackedWidget(this);
    pg->setObjectName("pg");
    // Both frames start without a parent; the page layouts adopt them and pg adopts the pages, so
    // Qt deletes them with the dialog.
    frame = new Tframeimporttxt;
    objects = new TFrameobiekty;
    objects->Bind(table_);
    auto* t1 = new QWidget;
    auto* l1 = new QVBoxLayout(t1);
    l1->addWidget(new QLabel("Dane pliku importowanego", t1));
    l1->addWidget(frame);
    auto* t2 = new QWidget;
    auto* l2 = new QVBoxLayout(t2);
    l2->addWidget(new QLabel(QString::fromUtf8("Lista obiektów do zapisania"), t2));
    l2->addWidget(objects);
    auto* t3 = new QWidget;
    auto* l3 = new QVBoxLayout(t3);
    l3->addWidget(new QLabel("Podsumowanie", t3));
    l3->addWidget(new QLabel("Koniec", t3));
    pg->addWidget(t1);
    pg->addWidget(t2);
    pg->addWidget(t3);
    layout->addWidget(pg);
    auto* buttons = new QHBoxLayout;
    bprev = new QPushButton("<< Poprzedni", this);
    bnext = new QPushButton(QString::fromUtf8("Nstępny >>"), this);
    bzamknij = new QPushButton("Zamknij", this);
    bprev->setObjectName("bprev");
    bnext->setObjectName("bnext");
    bzamknij->setObjectName("bzamknij");
    bzamknij->hide();
    buttons->addStretch();
    buttons->addWidget(bprev);
    buttons->addWidget(bnext);
    buttons->addWidget(bzamknij);
    layout->addLayout(buttons);
    connect(bnext, &QPushButton::clicked, this, [this] { ShowPage(std::min(page_ + 1, 2)); });
    connect(bprev, &QPushButton::clicked, this, [this] { ShowPage(std::max(page_ - 1, 0)); });
    connect(bzamknij, &QPushButton::clicked, this, &QDialog::accept);
    // Comes after the buttons are made, because ShowPage enables and disables them.
    ShowPage(0);
    resize(760, 560);
}

// The staging goes first, explicitly; the frame that owns it is a child widget, deleted only later
// in the base class destructor.
Tfrmimport::~Tfrmimport() { objects->Release(); }

void Tfrmimport::ShowPage(int page) {
    const int from = page_;
    page_ = page;
    bprev->setEnabled(page_ > 0);
    bnext->setEnabled(page_ < 2);
    pg->setCurrentIndex(page_);
    // Testing the page left keeps a repeated call for page 1 from discarding edits. Coming from
    // page 0 always stages anew, so edits made before going back are replaced. The text is split
    // again here because options may have changed since the last split.
    if (page_ == 1 && from != 1) {
        frame->ParseLines();
        const std::vector<std::string> dropped = objects->Staging()->Rebuild(frame->Grid());
        objects->Show();
        if (!dropped.empty()) {
            std::string text = "Pominięto bloków: " + std::to_string(dropped.size());
            // The count covers all dropped blocks but at most ten are listed: with 14 dropped, the
            // text says 14 and shows the first ten.
            for (std::size_t i = 0; i < dropped.size() && i < 10; ++i) text += "\r\n" + dropped[i];
            kavro::ui::showWarning(text);
        }
    }
    // The editor has to be closed before StoreObjects, as its text reaches the staged record
    // through cellChanged. The store runs once per dialog: the navigation buttons are hidden and
    // accept ends the modal loop.
    if (page_ == 2 && from != 2) {
        objects->DBGrid1->setCurrentItem(nullptr);  // an open editor hands its text over
        QApplication::setOverrideCursor(Qt::WaitCursor);
        stored_ = objects->Staging()->StoreObjects(layer_, table_.Options.MapFontName, table_.Options.MapFontSize);
        QApplication::restoreOverrideCursor();
        if (!stored_.Done) kavro::ui::showError(stored_.Error);
        bprev->hide();
        bnext->hide();
        bzamknij->show();
        accept();
    }
}

int TEwMapaImportClass::Execute(QWidget* parent) {
    Tfrmimport d(table_, layer_, parent);
    d.exec();
    // The dialog object still exists after exec returns, so its result can be read. If the user
    // closed it before the last page, this is the count of a default StoreResult.
    return d.Stored().Objects;
}

}  // namespace kavro::exchange::ewmapa
