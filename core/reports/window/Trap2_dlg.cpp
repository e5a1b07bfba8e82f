/*
 * Builds the modal dialog that edits the report parameters and the header and footer documents,
 * and stores them on OK. The constructor copies the loaded record into the widgets and reads the
 * two RTF files into editors; from then on the widgets hold the edits, and OKBtnClick gathers them
 * into a new record. One popup menu serves both editors, because InsertTarget is asked at the
 * moment an entry is chosen. ShowReportParametersDialog runs the dialog and hands the stored
 * record back to its caller.
 */
#include "core/reports/window/Trap2_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/reports/window/rtfdocument.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"

namespace {

// Sizes offered in the drop-down; the list is editable, so other sizes can be typed.
const int kHeights[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 30, 34, 40, 50, 60};

// caption is the menu text, field the name of the merge field, and shown the text passed along to
// stand for it in the editor.
struct FieldItem {
    const char* caption;
    const char* field;
    const char* shown;
};
const FieldItem kFields[] = {
    {"Opis projektu", "opis", "Opis projektu"},
    {"Nazwa firmy", "firma", "Nazwa firmy"},
    {"Data", "data", "Data"},
    {"Opis tabeli roboczej", "opist", "Opis tabeli"},
    {"Numer TERYT", "ini_nr_teryt", "TERYT"},
    {"Województwo", "ini_wojewodztwo", "Województwo"},
    {"Powiat", "ini_powiat", "Powiat"},
    {"Gmina", "ini_gmina", "Gmina"},
    {"Identyfikator obrębu", "ini_id_obreb", "Id obrębu"},
    {"Nazwa obrębu", "ini_nazwaobreb", "Obręb"},
    {"Karta mapy", "ini_karta_mapy", "Karta mapy"},
    {"Zleceniodawca", "ini_zleceniodawca", "Zleceniodawca"},
    {"Księga robót", "ini_ksiega_robot", "Księga robót"},
    {"KERG", "ini_kerg", "KERG"},
};

// Editable, so a stored font that is not installed here still appears and is written back
// unchanged on OK.
QComboBox* fontList(const std::string& current) {
    auto* c = new QComboBox;
    c->setEditable(true);
    c->addItems(QFontDatabase::families());
    c->setCurrentText(QString::fromStdString(current));
    return c;
}

// A stored height outside kHeights, such as 13, is kept as typed text.
QComboBox* heightList(int current) {
    auto* c = new QComboBox;
    c->setEditable(true);
    for (int h : kHeights) c->addItem(QString::number(h));
    c->setCurrentText(QString::number(current));
    return c;
}

// Margins are in centimetres with one decimal: a stored 2.54 is shown as 2.5, and OK then stores
// 2.5. Values outside 0 to 20 are pulled to the nearer end.
QDoubleSpinBox* marginEdit(double value) {
    auto* s = new QDoubleSpinBox;
    s->setDecimals(1);
    s->setSingleStep(0.1);
    s->setRange(0, 20);
    s->setValue(value);
    return s;
}

// The item index is the stored mode, so the order of the texts must not change. A mode beyond the
// list, such as 7, selects the last entry, 3.
QComboBox* printModeList(int mode) {
    auto* c = new QComboBox;
    c->addItems({"nigdy", "na wszystkich stronach", "nie na pierwszej stronie", "tylko na pierwszej stronie"});
    c->setCurrentIndex(std::clamp(mode, 0, 3));
    return c;
}

// Fills the editor from the file. When the file cannot be read, the editor stays empty and gets
// Arial 11 as its default font.
void loadDocument(QTextEdit* edit, const std::string& path) {
    std::optional<std::string> rtf;
    try {
        rtf = kavro::fs::readFile(path);
    } catch (const std::exception&) {
        rtf.reset();
    }
    if (rtf) {
        kavro::reports::LoadRtfDocument(*rtf, edit->document());
    } else {
        QFont f("Arial");
        f.setPointSize(11);
        edit->document()->setDefaultFont(f);
    }
}

}  // namespace

// projectDir_ and record_ are set before any widget is built, since each widget takes its first
// value from record_.
Trap2_dlg::Trap2_dlg(const std::string& projectDir, QWidget* parent)
    : QDialog(parent), projectDir_(projectDir), record_(LoadReportParameters(projectDir)) {
    setObjectName("Trap2_dlg");
    setWindowTitle("Parametry  raportu");
    auto* root = new QVBoxLayout(this);
    PageControl1 = new QTabWidget;
    root->addWidget(PageControl1);

    auto* tab1 = new QWidget;
    tab1->setObjectName("tab1");
    auto* t1 = new QVBoxLayout(tab1);
    auto* fonts = new QGroupBox("Czcionka");
    auto* ff = new QFormLayout(fonts);
    font_nagl = fontList(record_.font_nagl);
    font_nagl_h = heightList(record_.font_nagl_h);
    font_rap = fontList(record_.font_rap);
    font_rap_h = heightList(record_.font_rap_h);
    // Puts font and height on one form row; the font list takes all the spare width.
    auto pair = [](QWidget* a, QWidget* b) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };
    ff->addRow("Tytuł zadania:", pair(font_nagl, font_nagl_h));
    ff->addRow("Treść zadania:", pair(font_rap, font_rap_h));
    t1->addWidget(fonts);
    auto* margins = new QGroupBox("Marginesy [cm]");
    auto* mf = new QFormLayout(margins);
    gorny = marginEdit(record_.gorny);
    dolny = marginEdit(record_.dolny);
    lewy = marginEdit(record_.lewy);
    prawy = marginEdit(record_.prawy);
    mf->addRow("Górny:", gorny);
    mf->addRow("Dolny:", dolny);
    mf->addRow("Lewy:", lewy);
    mf->addRow("Prawy:", prawy);
    cb_marg_fiz = new QCheckBox("respektuj marginesy fizyczne drukarki");
    cb_marg_fiz->setChecked(record_.marg_fiz);
    mf->addRow(cb_marg_fiz);
    t1->addWidget(margins);
    auto* opts = new QGroupBox("Opcje");
    auto* of = new QFormLayout(opts);
    gr_linii = new QSpinBox;
    gr_linii->setRange(0, 100);
    gr_linii->setValue(record_.gr_linii);
    of->addRow("grubość linii tabelek:", gr_linii);
    cb_ods = new QCheckBox("odsunięcie liczb od pionowych linii tabelek");
    cb_ods->setChecked(record_.ods);
    cb_dr_uk = new QCheckBox("drukuj informację o układzie odwzorowawczym");
    cb_dr_uk->setChecked(record_.dr_uk);
    cb_tab_rob = new QCheckBox("drukuj przy każdym zadaniu nazwę tabeli roboczej");
    cb_tab_rob->setChecked(record_.tab_rob);
    of->addRow(cb_ods);
    of->addRow(cb_dr_uk);
    of->addRow(cb_tab_rob);
    t1->addWidget(opts);
    PageControl1->addTab(tab1, "Parametry");

    buildMenu();
    // Builds one document page and sets the editor and mode members through the reference
    // parameters, so wp1 and wp2 are null until their page has been built.
    auto documentPage = [&](const char* name, QTextEdit*& edit, QComboBox*& mode, int value) {
        auto* page = new QWidget;
        page->setObjectName(name);
        auto* l = new QVBoxLayout(page);
        auto* bar = new QHBoxLayout;
        auto* insert = new QToolButton;
        insert->setText("Wstaw ");
        insert->setObjectName(QString(name) + "_ins");
        connect(insert, &QToolButton::clicked, this, [this, insert] {
            PopupMenu1->popup(insert->mapToGlobal(QPoint(insert->width(), 0)));
        });
        mode = printModeList(value);
        bar->addWidget(insert);
        bar->addStretch(1);
        bar->addWidget(mode);
        l->addLayout(bar);
        edit = new QTextEdit;
        edit->setAcceptRichText(true);
        l->addWidget(edit, 1);
        return page;
    };
    // InsertTarget relies on this order: the parameters are tab 0, the header tab 1 and the footer
    // tab 2.
    PageControl1->addTab(documentPage("tab2", wp1, combo1, record_.nag_stopka), "Nagłówek");
    PageControl1->addTab(documentPage("tab3", wp2, combo2, record_.nag_stopka2), "Stopka");
    loadDocument(wp1, ReportHeaderFile());
    loadDocument(wp2, ReportFooterFile());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    buttons->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    // OK goes through OKBtnClick instead of accept(), so the dialog closes after a successful save
    // and stays open after a failed one.
    connect(buttons, &QDialogButtonBox::accepted, this, &Trap2_dlg::OKBtnClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
    PageControl1->setCurrentIndex(0);
}

// Fills the menu shared by both "Wstaw " buttons: the table above, a submenu of numbered
// description fields, and the page fields.
void Trap2_dlg::buildMenu() {
    PopupMenu1 = new QMenu(this);
    auto add = [this](QMenu* menu, const char* caption, const std::string& field, const std::string& shown) {
        // field and shown are captured by value, because the strings passed in are gone by the
        // time the user picks an entry.
        menu->addAction(QString::fromUtf8(caption), this, [this, field, shown] {
            // textCursor() returns a copy, so the cursor has to be set back for the editor's own
            // cursor to follow the insertion.
            QTextCursor c = InsertTarget()->textCursor();
            kavro::reports::InsertMergeField(c, field, shown);
            InsertTarget()->setTextCursor(c);
        });
    };
    for (const FieldItem& f : kFields) add(PopupMenu1, f.caption, f.field, f.shown);
    // The loop gives captions Opis1 to Opis5 for the fields init_opis1 to init_opis5.
    QMenu* opis = PopupMenu1->addMenu("Pole \"Opis_\" z opisu tabeli");
    for (int i = 1; i <= 5; ++i)
        add(opis, ("Opis" + std::to_string(i)).c_str(), "init_opis" + std::to_string(i), "Opis" + std::to_string(i));
    add(PopupMenu1, "Numer strony", "PAGE", "#");
    add(PopupMenu1, "Ilość stron", "NUMPAGES", "#");
}

QTextEdit* Trap2_dlg::InsertTarget() const { return PageControl1->currentIndex() == 1 ? wp1 : wp2; }

void Trap2_dlg::OKBtnClick() {
    // Starts from the loaded record, so a member without a widget here keeps its value.
    par_wptools_t p = record_;
    p.font_nagl = font_nagl->currentText().toStdString();
    p.font_rap = font_rap->currentText().toStdString();
    // Text that is not a number converts to 0 and becomes 1; 5000 becomes 1638. The bounds also
    // keep the value within 16 bits.
    p.font_nagl_h = static_cast<std::int16_t>(std::clamp(font_nagl_h->currentText().toInt(), 1, 1638));
    p.font_rap_h = static_cast<std::int16_t>(std::clamp(font_rap_h->currentText().toInt(), 1, 1638));
    p.gorny = gorny->value();
    p.dolny = dolny->value();
    p.lewy = lewy->value();
    p.prawy = prawy->value();
    p.marg_fiz = cb_marg_fiz->isChecked();
    p.ods = cb_ods->isChecked();
    p.dr_uk = cb_dr_uk->isChecked();
    p.tab_rob = cb_tab_rob->isChecked();
    // The reverse of printModeList: the index 0 to 3 is the mode.
    p.nag_stopka = static_cast<std::uint8_t>(combo1->currentIndex());
    p.nag_stopka2 = static_cast<std::uint8_t>(combo2->currentIndex());
    p.gr_linii = gr_linii->value();
    // Stored in the order parameters, header, footer; the first failure skips the rest, shows its
    // message and leaves the dialog open with the edits.
    try {
        SaveReportParameters(p, projectDir_);
        kavro::fs::writeFileAtomic(ReportHeaderFile(), kavro::reports::DocumentToRtf(*wp1->document()));
        kavro::fs::writeFileAtomic(ReportFooterFile(), kavro::reports::DocumentToRtf(*wp2->document()));
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    // Read back so that Record() gives what was stored, not what was typed.
    record_ = LoadReportParameters(projectDir_);
    accept();
}

bool ShowReportParametersDialog(QWidget* owner, const std::string& projectDir, par_wptools_t& record) {
    Trap2_dlg dlg(projectDir, owner);
    const bool ok = dlg.exec() == QDialog::Accepted;
    // After Cancel the parameters are loaded afresh, so the caller's record matches the stored
    // state either way.
    record = ok ? dlg.Record() : LoadReportParameters(projectDir);
    return ok;
}
