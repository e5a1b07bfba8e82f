/*
 * Lets the user edit a set of export settings and hands back a changed copy. The origin is kept as
 * offsets but shown in the fields as text rounded to `decimals_`, so Settings() reads the fields
 * back just when something was typed and otherwise returns the offsets it was given.
 * `centreShown_` remembers which corner the fields currently refer to. The constructor fills every
 * field before connecting signals, so the setup counts neither as typing nor as a change of mode.
 */
#include "exchange/dgn/Texport_dgn_p.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "exchange/dgn/Texport_dgn_cz.h"

namespace texport_dgn_p_detail {

// The result means something just when `ok` is true; both callers test it before they use the
// number.
double fieldValue(const QLineEdit* e, bool& ok) {
    double v = 0;
    ok = kavro::dgn::DgnParseNumber(e->text().toStdString(), v);
    return v;
}

}  // namespace texport_dgn_p_detail



Texport_dgn_p::Texport_dgn_p(const kavro::dgn::DgnExportSettings& settings, kavro::dgn::DgnFontList fonts,
                             int decimals, QWidget* parent)
    : QDialog(parent), fonts_(std::move(fonts)), decimals_(decimals), initial_(settings) {
    setWindowTitle("Eksport do MicroStation (dgn)");
    setObjectName("Texport_dgn_p");
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    file_name = new QLineEdit(QString::fromStdString(settings.fileName), this);
    file_name->setObjectName("file_name");
    file_name->setMinimumWidth(360);
    przegladaj = new QPushButton("przeglądaj", this);
    przegladaj->setObjectName("przegladaj");
    przegladaj->setAutoDefault(false);
    fileRow->addWidget(file_name);
    fileRow->addWidget(przegladaj);
    layout->addLayout(fileRow);

    auto* origin = new QGroupBox("Początek układu wsp. (Global Origin)", this);
    auto* og = new QGridLayout(origin);
    RadioButton1 = new QRadioButton("Środek", origin);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton2 = new QRadioButton("Lewy-dolny róg", origin);
    RadioButton2->setObjectName("RadioButton2");
    og->addWidget(RadioButton1, 0, 0);
    og->addWidget(RadioButton2, 0, 1);
    // Every part of the pattern is optional, so an empty field or a lone sign passes too and the
    // text must still be parsed with a check. Spaces may group the digits; an exponent cannot be
    // typed.
    const auto* numbers = new QRegularExpressionValidator(QRegularExpression("[-+]?[0-9 ]*[,.]?[0-9]*"), this);
    go_x = new QLineEdit(origin);
    go_x->setObjectName("go_x");
    go_x->setValidator(numbers);
    go_y = new QLineEdit(origin);
    go_y->setObjectName("go_y");
    go_y->setValidator(numbers);
    og->addWidget(new QLabel("X:", origin), 1, 0);
    og->addWidget(go_x, 1, 1);
    og->addWidget(new QLabel("Y:", origin), 2, 0);
    og->addWidget(go_y, 2, 1);
    layout->addWidget(origin);

    auto* units = new QGroupBox("Jednostki robocze (Working Units)", this);
    auto* ug = new QGridLayout(units);
    mu_per_su = new QLineEdit("1000", units);
    mu_per_su->setObjectName("mu_per_su");
    mu_per_su->setEnabled(false);
    su_per_pu = new QSpinBox(units);
    su_per_pu->setObjectName("su_per_pu");
    su_per_pu->setRange(1, 9999);
    // The range is set first, so a stored value outside it is clamped: 20000 shows as 9999, and
    // Settings() returns 9999. showOrigin() reads this box, so it must be filled before that call.
    su_per_pu->setValue(settings.uorPerSubUnit);
    ug->addWidget(mu_per_su, 0, 0);
    ug->addWidget(new QLabel("milimetr na metr", units), 0, 1);
    ug->addWidget(su_per_pu, 1, 0);
    ug->addWidget(new QLabel("Pos Units na mm", units), 1, 1);
    layout->addWidget(units);

    auto* buttons = new QHBoxLayout;
    Czcionki = new QPushButton("Czcionki", this);
    Czcionki->setObjectName("Czcionki");
    Czcionki->setAutoDefault(false);
    OK = new QPushButton("OK", this);
    OK->setObjectName("OK");
    // Enter in a field presses this button. The others give up autoDefault so that none of them
    // becomes the default on getting the focus.
    OK->setDefault(true);
    Anuluj = new QPushButton("Anuluj", this);
    Anuluj->setObjectName("Anuluj");
    Anuluj->setAutoDefault(false);
    buttons->addWidget(Czcionki);
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Anuluj);
    layout->addLayout(buttons);

    centreShown_ = settings.centre;
    (settings.centre ? RadioButton1 : RadioButton2)->setChecked(true);
    showOrigin(settings.offsetX, settings.offsetY, settings.centre);

    // textEdited fires for the user's typing but not for setText(), so filling or shifting the
    // fields from code leaves `edited_` alone.
    connect(go_x, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    connect(go_y, &QLineEdit::textEdited, this, [this] { edited_ = true; });
    // The two radio buttons exclude each other, so each switch toggles this one exactly once and
    // one connection is enough.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { modeChanged(on); });
    connect(przegladaj, &QPushButton::clicked, this, &Texport_dgn_p::browse);
    // The table works on this form's own list; the caller gets the result through Fonts().
    connect(Czcionki, &QPushButton::clicked, this, [this] {
        Texport_dgn_cz table(fonts_, this);
        table.exec();
    });
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Anuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void Texport_dgn_p::showOrigin(double offsetX, double offsetY, bool centre) {
    const int su = su_per_pu->value();
    go_x->setText(QString::fromStdString(kavro::dgn::DgnFormatNumber(kavro::dgn::DgnShownOrigin(offsetX, centre, su), decimals_)));
    go_y->setText(QString::fromStdString(kavro::dgn::DgnFormatNumber(kavro::dgn::DgnShownOrigin(offsetY, centre, su), decimals_)));
}

// Shifts the text in the fields, not the stored offsets, so typed values survive a switch. If the
// half plane were 2000, 500 at the corner would become 2500 at the centre, and 500 again on the
// way back. A field that does not parse stays as it is while the other still moves.
void Texport_dgn_p::modeChanged(bool centre) {
    if (centre == centreShown_) return;
    centreShown_ = centre;
    // The same origin seen from the other corner: the fields move by half
    // the plane.
    const double h = kavro::dgn::DgnHalfPlane(su_per_pu->value()) * (centre ? 1 : -1);
    for (QLineEdit* e : {go_x, go_y}) {
        bool ok = false;
        const double v = texport_dgn_p_detail::fieldValue(e, ok);
        if (ok) e->setText(QString::fromStdString(kavro::dgn::DgnFormatNumber(v + h, decimals_)));
    }
}

void Texport_dgn_p::browse() {
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilter("MicroStation (*.dgn)");
    d.setDefaultSuffix("dgn");
    d.selectFile(file_name->text());
    if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) file_name->setText(d.selectedFiles().front());
}

// Starts from the initial settings, so members the form does not show pass through unchanged.
kavro::dgn::DgnExportSettings Texport_dgn_p::Settings() const {
    kavro::dgn::DgnExportSettings s = initial_;
    s.fileName = file_name->text().trimmed().toStdString();
    s.centre = RadioButton1->isChecked();
    s.uorPerSubUnit = su_per_pu->value();
    // Without typing, the exact initial offsets are kept instead of their rounded text, even after
    // a change of mode.
    if (edited_) {
        bool okX = false, okY = false;
        const double x = texport_dgn_p_detail::fieldValue(go_x, okX), y = texport_dgn_p_detail::fieldValue(go_y, okY);
        // Both fields must parse; if one is empty, both offsets stay at their initial values, so a
        // new X is never paired with an old Y.
        if (okX && okY) {
            s.offsetX = kavro::dgn::DgnOffsetOfShown(x, s.centre, s.uorPerSubUnit);
            s.offsetY = kavro::dgn::DgnOffsetOfShown(y, s.centre, s.uorPerSubUnit);
        }
    }
    return s;
}
