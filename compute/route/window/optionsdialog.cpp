/*
 * Edits the route options on two tabs, working on the copy o_. OK stores the parameter tab through
 * takeParameters(). The renumber button stores the numbering tab instead, sets RenumberRequested
 * and closes the dialog, so that the caller can do the renumbering. The offsets of up to ten edges
 * share one field, which edgeSpin() reloads each time the edge number changes. ShowOptionsDialog()
 * copies o_ back to the caller.
 */
#include "compute/route/window/optionsdialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <string>

#include "compute/route/routerows.h"
#include "compute/route/window/routefields.h"
#include "platform/ui/ui.h"

using namespace kavro::route;

namespace {

QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool on) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(name);
    c->setChecked(on);
    return c;
}

// The validator still lets through unfinished text such as an empty field or a lone minus sign, so
// the fields are read with intOf().
QLineEdit* intField(QWidget* parent, const char* name, int value) {
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(name);
    e->setValidator(new QIntValidator(INT_MIN, INT_MAX, e));
    e->setMaximumWidth(90);
    return e;
}

QLineEdit* prefixField(QWidget* parent, const char* name, const std::string& value) {
    auto* e = new QLineEdit(QString::fromStdString(value), parent);
    e->setObjectName(name);
    // This also cuts a longer stored prefix: ABCD is shown as ABC.
    e->setMaxLength(3);
    e->setMaximumWidth(60);
    return e;
}

// A spinner: up and down buttons beside its field.
void spinner(QWidget* parent, QHBoxLayout* row, QToolButton*& up, QToolButton*& down, const char* name) {
    // up and down are references to the caller's members, which the constructor connects once all
    // fields exist.
    up = new QToolButton(parent);
    up->setObjectName(QString(name) + "Up");
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(parent);
    down->setObjectName(QString(name) + "Down");
    down->setArrowType(Qt::DownArrow);
    row->addWidget(up);
    row->addWidget(down);
}

// The number in the field, or keep when there is none. Surrounding spaces are dropped; an empty
// text, a lone minus sign or a value beyond int such as 3000000000 gives keep.
int intOf(const QLineEdit* e, int keep) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok ? v : keep;
}

}  // namespace

Tlukiod_dlg::Tlukiod_dlg(const RouteOptions& options, int xyDecimals, QWidget* parent)
    : QDialog(parent), o_(options), xy_(xyDecimals) {
    setWindowTitle("Opcje");
    auto* box = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    box->addWidget(Pages);

    // "Parametry"
    auto* params = new QWidget(Pages);
    auto* paramsBox = new QVBoxLayout(params);
    auto* spacing = new QGroupBox("Odstęp między punktami pośrednimi:", params);
    auto* spacingRow = new QHBoxLayout(spacing);
    op = NumberField(spacing, 0, 1e30, xy_, "op");
    spacingRow->addWidget(op);
    spacingRow->addWidget(new QLabel("m", spacing));
    spacingRow->addStretch(1);
    paramsBox->addWidget(spacing);

    auto* opts = new QGroupBox("Opcje", params);
    auto* optsBox = new QVBoxLayout(opts);
    auto* dokRow = new QHBoxLayout;
    dok = new QLineEdit(QString::number(o_.DOK), opts);
    dok->setObjectName("dok");
    dok->setMaxLength(1);
    dok->setMaximumWidth(30);
    // One digit from 1 to 9. The field can still be empty, and then intOf() falls back to o_.DOK.
    dok->setValidator(new QRegularExpressionValidator(QRegularExpression("[1-9]"), dok));
    dokRow->addWidget(dok);
    spinner(opts, dokRow, OvcSpinner2Up, OvcSpinner2Down, "OvcSpinner2");
    dokRow->addWidget(new QLabel("Dokładność dla danych długości", opts));
    dokRow->addStretch(1);
    optsBox->addLayout(dokRow);
    auto* angles = new QFormLayout;
    auto* przelRow = new QHBoxLayout;
    sf_przel = NumberField(opts, -1e30, 1e30, 4, "sf_przel");
    przelRow->addWidget(sf_przel);
    przelRow->addWidget(new QLabel("g", opts));
    angles->addRow("Kąt graniczny dla przełomów:", przelRow);
    sf_przes = NumberField(opts, -1e30, 1e30, 3, "sf_przes");
    angles->addRow("Przesunięcie niwelety względem osi trasy:", sf_przes);
    optsBox->addLayout(angles);
    glp = check(opts, "glp", "umieszczaj punkty główne w pośrednich", o_.GL_POSR);
    cb_nr = check(opts, "cb_nr", "numer punktu na krawędzi = hektometr", o_.nr_hekt);
    cb_o = check(opts, "cb_o", "punkty pośrednie na \"okrągłym\" hektometrażu", o_.okr);
    cb_nr_posr = check(opts, "cb_nr_posr", "numer punktu pośredniego = hektometr", o_.nr_hekt_posr);
    cb_nr_gl = check(opts, "cb_nr_gl", "numer punktu głównego = hektometr", o_.nr_hekt_gl);
    cb_nrk = check(opts, "cb_nrk", "kolejna numeracja pkt głównych w obrębie łuku", o_.ArcConsecutiveNumbering);
    cb_hm = check(opts, "cb_hm", "edycja hektometrażu w postaci hektometr i metr", o_.hekt_metr);
    for (QCheckBox* c : {glp, cb_nr, cb_o, cb_nr_posr, cb_nr_gl, cb_nrk, cb_hm}) optsBox->addWidget(c);
    auto* radios = new QHBoxLayout;
    // The two buttons share a parent, so Qt lets only one be on. Reading nrd1 alone is therefore
    // enough to get nr_dok back.
    nrd1 = new QRadioButton("nr z dokł. do cm", opts);
    nrd1->setObjectName("nrd1");
    nrd2 = new QRadioButton("nr z dokł. do m", opts);
    nrd2->setObjectName("nrd2");
    (o_.nr_dok ? nrd1 : nrd2)->setChecked(true);
    radios->addWidget(nrd1);
    radios->addWidget(nrd2);
    radios->addStretch(1);
    optsBox->addLayout(radios);
    paramsBox->addWidget(opts);

    auto* edges = new QGroupBox("Krawędzie", params);
    auto* edgeRow = new QHBoxLayout(edges);
    edgeRow->addWidget(new QLabel("Nr krawędzi:", edges));
    // Starts at edge 1, matching the offset ODS_K[0] loaded into od_k below. The field is
    // read-only, so the number changes only through the spinner.
    nr_k = new QLineEdit("1", edges);
    nr_k->setObjectName("nr_k");
    nr_k->setReadOnly(true);
    nr_k->setMaximumWidth(30);
    edgeRow->addWidget(nr_k);
    spinner(edges, edgeRow, OvcSpinner1Up, OvcSpinner1Down, "OvcSpinner1");
    edgeRow->addWidget(new QLabel("Odsunięcie:", edges));
    od_k = NumberField(edges, -1e30, 1e30, xy_, "od_k");
    edgeRow->addWidget(od_k);
    edgeRow->addWidget(new QLabel("m", edges));
    edgeRow->addStretch(1);
    paramsBox->addWidget(edges);
    Pages->addTab(params, "Parametry");

    // "Przenumerowanie"
    auto* renum = new QWidget(Pages);
    auto* renumBox = new QVBoxLayout(renum);
    // Each row points to the member that receives the new field and refers to its rule in o_, so
    // one loop builds the three groups and fills p1 to p3 and s1 to s3.
    struct Group {
        const char* caption;
        QLineEdit** prefix;
        QLineEdit** start;
        const NumberingRule& rule;
        const char* pname;
        const char* sname;
    } groups[] = {{"Prosta", &p1, &s1, o_.NumberingStraight, "p1", "s1"},
                  {"Łuk kołowy", &p2, &s2, o_.NumberingArc, "p2", "s2"},
                  {"Klotoida", &p3, &s3, o_.NumberingClothoid, "p3", "s3"}};
    for (const Group& g : groups) {
        auto* gb = new QGroupBox(QString::fromUtf8(g.caption), renum);
        auto* form = new QFormLayout(gb);
        *g.prefix = prefixField(gb, g.pname, g.rule.prefix);
        *g.start = intField(gb, g.sname, g.rule.start);
        form->addRow("Przedrostek:", *g.prefix);
        form->addRow("Start:", *g.start);
        renumBox->addWidget(gb);
    }
    auto* contRow = new QHBoxLayout;
    cb1 = check(renum, "cb1", "numeracja ciągła od ", o_.ContinuousNumbering);
    s4 = intField(renum, "s4", o_.ContinuousStart);
    contRow->addWidget(cb1);
    contRow->addWidget(s4);
    contRow->addStretch(1);
    renumBox->addLayout(contRow);
    SpeedButton1 = new QPushButton("Przenumeruj punkty", renum);
    SpeedButton1->setObjectName("SpeedButton1");
    renumBox->addWidget(SpeedButton1);
    renumBox->addStretch(1);
    Pages->addTab(renum, "Przenumerowanie");

    auto* buttons = new QHBoxLayout;
    OKBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Anuluj", this);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    box->addLayout(buttons);

    // The decimals here are the same as those given to NumberField() for each field; change them
    // together.
    ShowNumber(op, o_.OD_PROSTA, xy_);
    ShowNumber(sf_przel, o_.PRZELOMY, 4);
    ShowNumber(sf_przes, o_.PRZES_NIW, 3);
    ShowNumber(od_k, o_.ODS_K[0], xy_);

    connect(OvcSpinner1Up, &QToolButton::clicked, this, [this] { edgeSpin(true); });
    connect(OvcSpinner1Down, &QToolButton::clicked, this, [this] { edgeSpin(false); });
    connect(OvcSpinner2Up, &QToolButton::clicked, this, [this] { decimalsSpin(true); });
    connect(OvcSpinner2Down, &QToolButton::clicked, this, [this] { decimalsSpin(false); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        takeParameters();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { renumber(); });
}

// The edge on show, from 1 to 10. Text that is no number reads as 0 and so gives 1, which keeps
// edge() - 1 a valid index from 0 to 9.
int Tlukiod_dlg::edge() const {
    const int n = nr_k->text().toInt();
    return n >= 1 && n <= 10 ? n : 1;
}

// Moves to the next or previous edge. The offset must be read before nr_k changes, because od_k
// belongs to the edge shown there. At edge 3 the typed value is passed on with ODS_K[2] as its
// second argument; if the step leads to 4, the field is reloaded from ODS_K[3].
void Tlukiod_dlg::edgeSpin(bool up) {
    const int e = edge();
    const int next = EdgeSpin(o_, e, FieldValue(od_k, o_.ODS_K[e - 1]), up);
    nr_k->setText(QString::number(next));
    ShowNumber(od_k, o_.ODS_K[next - 1], xy_);
}

// Changes only the field; o_.DOK follows when OK is pressed. With an empty field the step starts
// from the stored value.
void Tlukiod_dlg::decimalsSpin(bool up) { dok->setText(QString::number(DecimalsSpin(intOf(dok, o_.DOK), up))); }

// Copies the parameter tab into o_. The prefixes, start numbers and continuous numbering of the
// other tab are not read here; renumber() takes them.
void Tlukiod_dlg::takeParameters() {
    // Drops a request that came in with the options, so that closing with OK does not ask for a
    // renumbering.
    o_.RenumberRequested = false;
    o_.OD_PROSTA = FieldValue(op, o_.OD_PROSTA);
    o_.GL_POSR = glp->isChecked();
    o_.hekt_metr = cb_hm->isChecked();
    o_.nr_hekt = cb_nr->isChecked();
    o_.nr_hekt_posr = cb_nr_posr->isChecked();
    o_.nr_hekt_gl = cb_nr_gl->isChecked();
    o_.okr = cb_o->isChecked();
    o_.nr_dok = nrd1->isChecked();
    o_.ArcConsecutiveNumbering = cb_nrk->isChecked();
    o_.PRZELOMY = FieldValue(sf_przel, o_.PRZELOMY);
    // Only the edge on show is read from the field. The offsets of edges left earlier went through
    // edgeSpin().
    o_.ODS_K[edge() - 1] = FieldValue(od_k, o_.ODS_K[edge() - 1]);
    o_.DOK = intOf(dok, o_.DOK);
    o_.PRZES_NIW = FieldValue(sf_przes, o_.PRZES_NIW);
}

// Takes the numbering tab and closes the dialog with a request to renumber. The parameter tab is
// not read on this way out.
void Tlukiod_dlg::renumber() {
    // The rules are stored before the check because RenumberNeedsQuestion() gets them through o_.
    // They stay in o_ when the answer is No.
    o_.NumberingStraight = {p1->text().left(3).toStdString(), intOf(s1, o_.NumberingStraight.start)};
    o_.NumberingArc = {p2->text().left(3).toStdString(), intOf(s2, o_.NumberingArc.start)};
    o_.NumberingClothoid = {p3->text().left(3).toStdString(), intOf(s3, o_.NumberingClothoid.start)};
    // The check box is passed directly, since o_.ContinuousNumbering is not updated until the
    // question is settled.
    if (RenumberNeedsQuestion(o_, cb1->isChecked())) {
        kavro::ui::Message m;
        m.caption = "Opcje";
        m.text = MsgSamePrefixes;
        m.icon = kavro::ui::Icon::Question;
        m.buttons = {kavro::ui::Button::Yes, kavro::ui::Button::No};
        // Escape counts as No. Any answer but Yes returns to the open dialog, where the prefixes
        // can be changed.
        m.escapeAnswer = kavro::ui::Button::No;
        if (kavro::ui::current().message(m) != kavro::ui::Button::Yes) return;
    }
    o_.RenumberRequested = true;
    o_.ContinuousNumbering = cb1->isChecked();
    // Stored even when continuous numbering is off, so the start number is kept for the next time.
    o_.ContinuousStart = intOf(s4, o_.ContinuousStart);
    accept();
}

namespace kavro::route {

// Runs the dialog modally and copies its options back however it was closed. The caller tells a
// renumbering by RenumberRequested, since nothing is returned. After Cancel the parameter fields
// have not been taken over by takeParameters().
void ShowOptionsDialog(RouteOptions& options, int xyDecimals, QWidget* parent) {
    Tlukiod_dlg dlg(options, xyDecimals, parent);
    dlg.exec();
    options = dlg.Options();
}

}  // namespace kavro::route
