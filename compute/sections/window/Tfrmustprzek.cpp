/*
 * Shows the cross-section settings on three tabs, computes the areas between two layers and
 * collects the height and distance increments per layer. The constructor copies the values from
 * the frame's Task and the window's flags into the controls, and writeBack copies them back when
 * done runs. In between, edits live only in the controls, so code called from the buttons still
 * sees the old settings in Task. The area results are shown and reported but not stored by this
 * dialog.
 */
#include "compute/sections/window/Tfrmustprzek.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "compute/sections/sectionframe.h"
#include "compute/sections/sectionreports.h"
#include "compute/sections/window/sectionearthworks.h"
#include "core/reports/window/TEditForm.h"
#include "core/services/textformat.h"

namespace kavro::sections {

namespace {

// The object name lets the control be looked up by name. `on` sets the state before any signal is
// connected.
QRadioButton* optRadio(QWidget* parent, QLayout* l, const char* name, const QString& text, bool on) {
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setChecked(on);
    l->addWidget(r);
    return r;
}

QCheckBox* optCheck(QWidget* parent, QLayout* l, const char* name, const QString& text, bool on) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setChecked(on);
    l->addWidget(c);
    return c;
}

// The stored value goes in last: adding items to an empty combo box selects the first one and
// would overwrite the text. Since the box is editable, a height that is not in the list is shown
// and kept as well.
QComboBox* optHeights(QWidget* parent, const char* name, const QStringList& items, const std::string& value) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->addItems(items);
    c->setEditText(QString::fromStdString(value));
    return c;
}

// Setting the layout moves its widgets from the page into the group box. Radio buttons exclude
// each other per parent, so this is what makes each set independent. A set must be wrapped before
// the next one is created on the same page; otherwise checking "m" would clear the "Odległości"
// choice.
QGroupBox* optGroup(QWidget* parent, const QString& title, QLayout* l) {
    auto* g = new QGroupBox(title, parent);
    g->setLayout(l);
    return g;
}

// NoValue shows as an empty cell and writeBack turns an empty cell into NoValue again. A 0 is a
// set increment and is shown as a number.
QString optIncrementText(double v) { return v == NoValue ? QString() : QString::fromStdString(FloatToText(3, v)); }

}  // namespace

// Keeps references to the frame and the window without owning them; both must outlive the dialog,
// because writeBack uses them at closing time.
Tfrmustprzek::Tfrmustprzek(SectionFrame& frame, SectionEarthworks& window, QWidget* parent)
    : QDialog(parent), frame_(frame), window_(window) {
    setWindowTitle(QStringLiteral("Opcje"));
    setObjectName("frmustprzek");
    const SectionTask& t = frame_.Task;
    auto* box = new QVBoxLayout(this);
    TabbedNotebook1 = new QTabWidget(this);
    box->addWidget(TabbedNotebook1);

    auto* p0 = new QWidget;
    auto* g0 = new QGridLayout(p0);
    auto* dist = new QVBoxLayout;
    // The three buttons mirror one enum value, so exactly the matching one starts checked.
    rb_sasiednie = optRadio(p0, dist, "rb_sasiednie", "&Sąsiednie", t.tableDistances == TableDistances::Adjacent);
    rb_skumulowane = optRadio(p0, dist, "rb_skumulowane", "&Skumulowane", t.tableDistances == TableDistances::Cumulative);
    rb_hektometr = optRadio(p0, dist, "rb_hektometr", "Od &hektometrów", t.tableDistances == TableDistances::Hectometre);
    g0->addWidget(optGroup(p0, "Odległości", dist), 0, 0);
    auto* du = new QVBoxLayout;
    rb_ometry = optRadio(p0, du, "rb_ometry", "m", t.distanceUnit == DistanceUnit::M);
    rb_ocentymetry = optRadio(p0, du, "rb_ocentymetry", "cm", t.distanceUnit == DistanceUnit::Cm);
    rb_omilimetry = optRadio(p0, du, "rb_omilimetry", "mm", t.distanceUnit == DistanceUnit::Mm);
    g0->addWidget(optGroup(p0, "Jednostki - Odległości", du), 0, 1);
    auto* hu = new QVBoxLayout;
    rb_wmetry = optRadio(p0, hu, "rb_wmetry", "m", t.heightUnit == HeightUnit::M);
    rb_wcentymetry = optRadio(p0, hu, "rb_wcentymetry", "cm", t.heightUnit == HeightUnit::Cm);
    rb_wmilimetry = optRadio(p0, hu, "rb_wmilimetry", "mm", t.heightUnit == HeightUnit::Mm);
    g0->addWidget(optGroup(p0, "Wysokości", hu), 0, 2);
    auto* su = new QVBoxLayout;
    // Two buttons stand for one bool; writeBack reads only rb_promile.
    rb_procenty = optRadio(p0, su, "rb_procenty", "%", !t.slopePerMille);
    rb_promile = optRadio(p0, su, "rb_promile", "%%", t.slopePerMille);
    g0->addWidget(optGroup(p0, "Spadki", su), 0, 3);
    auto* lh = new QFormLayout;
    cb_h_tyt = optHeights(p0, "cb_h_tyt", {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}, t.hLitTytulow);
    cb_h = optHeights(p0, "cb_h", {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0", "12.0", "15.0", "20.0"}, t.htp);
    lh->addRow("- opis w tabelce:", cb_h_tyt);
    lh->addRow("- tytuł przekroju:", cb_h);
    g0->addWidget(optGroup(p0, "Wysokości liter [mm]:", lh), 1, 0, 1, 2);
    auto* sw = new QVBoxLayout;
    siatka = optCheck(p0, sw, "siatka", "rysuj siatkę milimetrową", t.siatkaMm);
    cb_minus = optCheck(p0, sw, "cb_minus", "opis odległości zawsze dodatni", t.minus);
    // This box and cb_form are backed by the window object, not by Task, unlike the other boxes
    // here.
    cb_skale = optCheck(p0, sw, "cb_skale", "umieszczaj skale na rysunku", window_.ScalesOnDrawing);
    cb_form = optCheck(p0, sw, "cb_form", "generuj formularz", window_.Form);
    hsp = optCheck(p0, sw, "hsp", "wyznacz wysokości ze spadków", t.hsp);
    cb_pkt = optCheck(p0, sw, "cb_pkt", "zaczynaj warstwy w tym samym punkcie", t.wPkt);
    cb_sort = optCheck(p0, sw, "cb_sort", "sortuj punkty przekroju wg odległości", t.sort);
    cb_hekt = optCheck(p0, sw, "cb_hekt", "hektometraż w postaci 30 + 125", t.hekt);
    cb_tyt_hekt = optCheck(p0, sw, "cb_tyt_hekt", "umieść hektometr w tytule przekroju", t.tytHekt);
    g0->addLayout(sw, 1, 2, 2, 2);
    auto* ml = new QVBoxLayout;
    Memo1 = new QPlainTextEdit(p0);
    Memo1->setObjectName("Memo1");
    // One title string per memo line: {"A", "B"} shows as two lines, and writeBack splits them at
    // the same newline.
    QStringList title;
    for (const std::string& s : t.title) title << QString::fromStdString(s);
    Memo1->setPlainText(title.join('\n'));
    ml->addWidget(Memo1);
    g0->addWidget(optGroup(p0, "Tytuł przekroju:", ml), 2, 0, 1, 2);
    TabbedNotebook1->addTab(p0, "  &Ustawienia ");

    auto* p1 = new QWidget;
    auto* f1 = new QFormLayout;
    et_ob1 = new QLineEdit("1", p1);
    et_ob1->setObjectName("et_ob1");
    et_ob2 = new QLineEdit("2", p1);
    et_ob2->setObjectName("et_ob2");
    // The mask admits at most two digits, enough for layer numbers up to 15, and a single digit is
    // also accepted. The defaults are set again below so that they are entered under the mask.
    for (QLineEdit* e : {et_ob1, et_ob2}) {
        e->setMaxLength(2);
        e->setInputMask("00");
    }
    et_ob1->setText("1");
    et_ob2->setText("2");
    et_nad = new QLineEdit(p1);
    et_nad->setObjectName("et_nad");
    et_pod = new QLineEdit(p1);
    et_pod->setObjectName("et_pod");
    et_bilans = new QLineEdit(p1);
    et_bilans->setObjectName("et_bilans");
    // Only Compute fills these three, so they cannot be typed over before a report takes their
    // text.
    for (QLineEdit* e : {et_nad, et_pod, et_bilans}) e->setReadOnly(true);
    f1->addRow("Przekrój I", et_ob1);
    f1->addRow("Przekrój II", et_ob2);
    f1->addRow("Ponad przekrojem I [m2]", et_nad);
    f1->addRow("Pod przekrojem I [m2]", et_pod);
    f1->addRow("Bilans: [m2]", et_bilans);
    auto* bl = new QHBoxLayout;
    // Adds the new button to the row at once, so the order of the calls below is the order on
    // screen.
    auto mk = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(p1);
        b->setObjectName(name);
        b->setText(text);
        bl->addWidget(b);
        return b;
    };
    BitBtn2 = mk("BitBtn2", "Oblicz");
    rap_btn = mk("rap_btn", "Raport");
    druk_btn = mk("druk_btn", "Drukuj");
    f1->addRow(bl);
    auto* v1 = new QVBoxLayout(p1);
    v1->addWidget(optGroup(p1, "Obliczanie powierzchni pod przekrojami", f1));
    v1->addStretch(1);
    TabbedNotebook1->addTab(p1, "  &Obliczenia  ");
    connect(BitBtn2, &QToolButton::clicked, this, [this] { Compute(); });
    // Computes again first, since the layer numbers may have been edited after the last "Oblicz";
    // the report then gets areas that belong to the numbers printed with them. Nothing is reported
    // when the computation fails.
    connect(rap_btn, &QToolButton::clicked, this, [this] {
        if (Compute())
            AreasReport(frame_, true, et_ob1->text().toStdString(), et_ob2->text().toStdString(),
                        et_nad->text().toStdString(), et_pod->text().toStdString(), et_bilans->text().toStdString());
    });
    // As for "Raport", but with false as the second argument. The results window opens only if
    // AreasReport returns true, while the dialog closes in both cases once the areas were
    // computed. Closing goes through done and so stores the settings.
    connect(druk_btn, &QToolButton::clicked, this, [this] {
        if (!Compute()) return;
        if (AreasReport(frame_, false, et_ob1->text().toStdString(), et_ob2->text().toStdString(),
                        et_nad->text().toStdString(), et_pod->text().toStdString(), et_bilans->text().toStdString()))
            ShowResultsWindow();
        close();
    });

    auto* p2 = new QWidget;
    auto* v2 = new QVBoxLayout;
    OvcTable1 = new QTableWidget(LayerCount, 2, p2);
    OvcTable1->setObjectName("OvcTable1");
    OvcTable1->setHorizontalHeaderLabels({"Przyrost wysokości [m]", "Przyrost odległości [m]"});
    // Layers count from 1 and table rows from 0: layer 15 is in row 14. Column 0 is the height
    // increment, column 1 the distance increment, as writeBack expects.
    for (int L = 1; L <= LayerCount; ++L) {
        OvcTable1->setVerticalHeaderItem(L - 1, new QTableWidgetItem(QString::number(L)));
        OvcTable1->setItem(L - 1, 0, new QTableWidgetItem(optIncrementText(t.layer(L).incH)));
        OvcTable1->setItem(L - 1, 1, new QTableWidgetItem(optIncrementText(t.layer(L).incD)));
    }
    OvcTable1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v2->addWidget(OvcTable1);
    auto* p2l = new QVBoxLayout(p2);
    p2l->addWidget(optGroup(p2, "Dodanie do wysokości lub odległości zadanej wartości", v2));
    TabbedNotebook1->addTab(p2, "  &Przyrosty  ");

    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName("BitBtn1");
    BitBtn1->setText("&Zamknij");
    box->addWidget(BitBtn1, 0, Qt::AlignRight);
    // Moves the focus off an open cell editor first, so that the increment being typed is in its
    // cell when accept leads to writeBack.
    connect(BitBtn1, &QToolButton::clicked, this, [this] {
        if (QWidget* ed = OvcTable1->focusWidget(); ed && ed != OvcTable1) OvcTable1->setFocus();
        accept();
    });
    TabbedNotebook1->setCurrentIndex(0);
}

// An empty layer number is passed on as 0. On a status other than Ok the result fields keep their
// earlier text, so callers must check the return value before using them. The balance is fill
// minus cut: 12.5 above and 4 below give 8.5, and a negative balance means more cut than fill.
bool Tfrmustprzek::Compute() {
    const LayerAreas a = AreasWithMessage(frame_, et_ob1->text().toInt(), et_ob2->text().toInt());
    if (a.status != AreaStatus::Ok) return false;
    et_nad->setText(QString::fromStdString(FloatToText(3, a.fill)));
    et_pod->setText(QString::fromStdString(FloatToText(3, a.cut)));
    et_bilans->setText(QString::fromStdString(FloatToText(3, a.fill - a.cut)));
    return true;
}

// Moves the state of all controls into Task and the window, then marks the frame as modified if
// the settings differ or an increment is set.
void Tfrmustprzek::writeBack() {
    SectionTask& t = frame_.Task;
    // A full copy, taken before the first assignment, since `t` refers to the live task.
    const SectionTask before = t;
    t.title.clear();
    const QString memo = Memo1->toPlainText();
    // Splitting an empty text would yield one empty line; the check keeps an empty memo as a title
    // without lines.
    if (!memo.isEmpty())
        for (const QString& l : memo.split('\n')) t.title.push_back(l.toStdString());
    // Free text is possible here, so it is cut to 6 characters; it is stored as text and not
    // checked as a number.
    t.hLitTytulow = cb_h_tyt->currentText().left(6).toStdString();
    t.htp = cb_h->currentText().left(6).toStdString();
    // The last value of each chain is the fallback when neither of the tested buttons is checked.
    t.tableDistances = rb_hektometr->isChecked()     ? TableDistances::Hectometre
                       : rb_skumulowane->isChecked() ? TableDistances::Cumulative
                                                     : TableDistances::Adjacent;
    t.distanceUnit = rb_omilimetry->isChecked()    ? DistanceUnit::Mm
                     : rb_ocentymetry->isChecked() ? DistanceUnit::Cm
                                                   : DistanceUnit::M;
    t.heightUnit = rb_wmilimetry->isChecked()    ? HeightUnit::Mm
                   : rb_wcentymetry->isChecked() ? HeightUnit::Cm
                                                 : HeightUnit::M;
    t.slopePerMille = rb_promile->isChecked();
    t.siatkaMm = siatka->isChecked();
    t.minus = cb_minus->isChecked();
    t.hsp = hsp->isChecked();
    t.wPkt = cb_pkt->isChecked();
    t.sort = cb_sort->isChecked();
    t.hekt = cb_hekt->isChecked();
    t.tytHekt = cb_tyt_hekt->isChecked();
    // These two flags take no part in the comparison below, so changing them alone does not mark
    // the frame as modified.
    window_.ScalesOnDrawing = cb_skale->isChecked();
    window_.Form = cb_form->isChecked();
    bool increments = false;
    for (int L = 1; L <= LayerCount; ++L) {
        // An empty or missing cell means no increment. NoValue is also what the parser is given as
        // its default, so 0 stays distinct from "not set".
        auto value = [&](int c) {
            const QTableWidgetItem* it = OvcTable1->item(L - 1, c);
            const std::string s = it ? it->text().trimmed().toStdString() : std::string();
            return s.empty() ? NoValue : ParseTaskNumber(s, NoValue);
        };
        t.layer(L).incH = value(0);
        t.layer(L).incD = value(1);
        // One set increment in any layer is enough, even if it was there before: it is still to be
        // added to the points after the dialog.
        increments = increments || t.layer(L).incH != NoValue || t.layer(L).incD != NoValue;
    }
    // Compares with the copy, so closing the dialog without a change or an increment does not mark
    // the frame.
    if (increments || t.title != before.title || t.hLitTytulow != before.hLitTytulow || t.htp != before.htp ||
        t.tableDistances != before.tableDistances || t.distanceUnit != before.distanceUnit ||
        t.heightUnit != before.heightUnit || t.slopePerMille != before.slopePerMille || t.siatkaMm != before.siatkaMm ||
        t.minus != before.minus || t.hsp != before.hsp || t.wPkt != before.wPkt || t.sort != before.sort ||
        t.hekt != before.hekt || t.tytHekt != before.tytHekt)
        frame_.MarkModified();
}

// Accept, reject and the window's close button all end here, which is why even Escape keeps the
// edits. The controls are read before the base class finishes the dialog.
void Tfrmustprzek::done(int r) {
    writeBack();
    QDialog::done(r);
}

// The result of exec can be ignored, because writeBack has already run inside done whichever way
// the dialog was closed.
void ShowSectionOptions(SectionFrame& frame, SectionEarthworks& window, QWidget* parent) {
    Tfrmustprzek d(frame, window, parent);
    d.exec();
}

}  // namespace kavro::sections
