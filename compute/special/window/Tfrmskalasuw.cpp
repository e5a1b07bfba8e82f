/*
 * Shows the crane-rail results and lets the user edit the chart scales, which change only after a
 * successful OK. The constructor fills the fields from the scales it is given; accept() reads them
 * into a working copy and stores that in scales_ once every field has passed. After Cancel or a
 * refused OK, Scales() therefore still returns the values passed in.
 */
#include "compute/special/window/Tfrmskalasuw.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "compute/special/cranetask.h"
#include "core/reports/markup.h"
#include "core/services/textformat.h"
#include "platform/ui/ui.h"

using namespace kavro::crane;

namespace {

// An absent value gives an empty text, so its label line ends after the equals sign.
QString Value(double v, int width, int decimals) {
    return Present(v) ? QString::fromStdString(PadLeft(FloatToText(decimals, v), width)) : QString();
}

}  // namespace

Tfrmskalasuw::Tfrmskalasuw(const CraneResults& res, const CraneScales& s, QWidget* parent)
    : QDialog(parent), scales_(s) {
    setWindowTitle(QStringLiteral("Skale przekrojów"));
    auto* box = new QVBoxLayout(this);
    auto* results = new QGroupBox(QStringLiteral("Wyniki obliczeń"), this);
    auto* rl = new QVBoxLayout(results);
    wyniki = new QLabel(results);
    // M0 is passed on only for valid results with dataKind 0; otherwise NoValue goes in and the
    // figure stays blank.
    wyniki->setText(QStringLiteral("a = ") + Value(res.alfa, 13, 8) + QStringLiteral("\nb = ") + Value(res.beta, 13, 8) +
                    QStringLiteral("\nM0 = ") + Value(res.valid && res.dataKind == 0 ? res.m0 : NoValue, 6, 3) +
                    QStringLiteral("\nR-opt = ") + Value(res.ROpt, 8, 4));
    rl->addWidget(wyniki);
    box->addWidget(results);

    auto* scales = new QGroupBox(QStringLiteral("Skale przekrojów"), this);
    auto* g = new QGridLayout(scales);
    // The widget parameters are references to pointers, so one call builds a row and sets the
    // members that accept() reads later. A value of 0 leaves both fields greyed out.
    auto pair = [&](int row, const QString& text, double value, QCheckBox*& check, QLineEdit*& a, QLineEdit*& b) {
        check = new QCheckBox(text, scales);
        check->setChecked(true);
        a = new QLineEdit(scales);
        b = new QLineEdit(scales);
        a->setToolTip(QStringLiteral("Zwiększanie rozmiarów rysunku"));
        b->setToolTip(QStringLiteral("Zmniejszanie rozmiarów rysunku"));
        const auto [s1, s2] = ScaleFields(value);
        a->setText(QString::fromStdString(s1));
        b->setText(QString::fromStdString(s2));
        a->setEnabled(value > 0);
        b->setEnabled(value > 0);
        g->addWidget(check, row, 0);
        g->addWidget(a, row, 1);
        g->addWidget(new QLabel(QStringLiteral(":"), scales), row, 2);
        g->addWidget(b, row, 3);
    };
    pair(0, QStringLiteral("pionowego"), s.VertScale, pionowego, pion1, pion2);
    pair(1, QStringLiteral("poziomego "), s.HorScale, poziomego, poz1, poz2);
    g->addWidget(new QLabel(QStringLiteral("Skala pozioma      1 :"), scales), 2, 0);
    odl = new QLineEdit(scales);
    // Stored as a factor but shown as its reciprocal: 0.002 appears as 500. The test also keeps a
    // zero scale out of the division.
    odl->setText(s.AlongScale > 0 ? QString::fromStdString(FloatToText(0, 1.0 / s.AlongScale)) : QString());
    g->addWidget(odl, 2, 1);
    box->addWidget(scales);

    auto* fit = new QGroupBox(QStringLiteral("Wpasowanie pionowe:"), this);
    auto* fl = new QVBoxLayout(fit);
    odDolu = new QRadioButton(QStringLiteral("od dołu"), fit);
    odDolu->setToolTip(QStringLiteral("Wpasowanie od dołu"));
    odGory = new QRadioButton(QStringLiteral("od góry"), fit);
    odGory->setToolTip(QStringLiteral("Wpasowanie od góry"));
    odDolu->setChecked(true);
    fl->addWidget(odDolu);
    fl->addWidget(odGory);
    box->addWidget(fit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // QDialog::accept is virtual, so OK arrives in the override below and is checked before the
    // dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
}

void Tfrmskalasuw::accept() {
    CraneScales s = scales_;
    auto read = [](QCheckBox* on, QLineEdit* a, QLineEdit* b, double& out) {
        // An unticked chart gets scale 0 and passes, whatever its fields hold.
        if (!on->isChecked()) {
            out = 0;
            return true;
        }
        return ReadScaleFields(a->text().trimmed().toStdString(), b->text().trimmed().toStdString(), out);
    };
    double along = NoValue;
    const bool ok = read(pionowego, pion1, pion2, s.VertScale) && read(poziomego, poz1, poz2, s.HorScale) &&
                    ParseTaskFloat(odl->text().trimmed().toStdString(), along) && Present(along) && along > 0;
    // Returning without QDialog::accept() keeps the dialog open with the typed texts; the partly
    // filled copy is dropped.
    if (!ok) {
        kavro::ui::showError("Nieprawidłowa skala.");
        return;
    }
    s.AlongScale = 1.0 / along;
    s.FitFromBottom = odDolu->isChecked();
    // Stored before the base call, so the caller finds the new scales when exec() returns.
    scales_ = s;
    QDialog::accept();
}
