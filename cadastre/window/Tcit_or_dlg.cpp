/*
 * Lets the user confirm or correct the origin and pixel size from a CIT file, along with the
 * centre shifts and the UOR value kept for the project. The first four fields start from the
 * caller's values, while the shifts and UOR come from the project's ini file. OK parses all seven
 * fields, stores the shifts and UOR in the ini, and only then accepts; Ask copies the result back
 * to the caller.
 */
#include "cadastre/window/Tcit_or_dlg.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "cadastre/window/dialogbuttons.h"
#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace {

// QString::number writes a decimal point whatever the system locale, so the validator is set to
// the C locale to accept the same form. With 3 decimals and a length of 14, ten characters remain
// for the sign and whole digits.
QLineEdit* realField(QWidget* parent, const char* name, double v, int decimals, int length) {
    auto* e = new QLineEdit(QString::number(v, 'f', decimals), parent);
    e->setObjectName(name);
    e->setMaxLength(length);
    auto* valid = new QDoubleValidator(e);
    valid->setLocale(QLocale::c());
    valid->setNotation(QDoubleValidator::StandardNotation);
    e->setValidator(valid);
    return e;
}

// Empty or unreadable text returns false and leaves v at 0, so v counts only when the result is
// true.
bool realOf(const QLineEdit* e, double& v) {
    bool ok = false;
    v = QLocale::c().toDouble(e->text().trimmed(), &ok);
    return ok;
}

}  // namespace

Tcit_or_dlg::Tcit_or_dlg(QWidget* owner, std::string projectDir, const CitOrigin& start)
    : QDialog(owner), projectDir_(std::move(projectDir)), values_(start) {
    setObjectName("cit_or_dlg");
    setWindowTitle(QStringLiteral("Wprowadź"));
    kavro::swde::CitShifts kept;
    {
        TBigIniFile ini(kavro::swde::SwdIniPath(projectDir_));
        kept = kavro::swde::ReadCitShifts(ini);
    }
    auto* read = new QGroupBox(QStringLiteral("Parametry odczytane z pliku CIT"), this);
    auto* rf = new QFormLayout(read);
    eX = realField(read, "eX", start.X, 10, 20);
    eY = realField(read, "eY", start.Y, 10, 20);
    ePx = realField(read, "ePx", start.PixelX, 10, 20);
    ePy = realField(read, "ePy", start.PixelY, 10, 20);
    rf->addRow(QStringLiteral("Punkt wstawienia X:"), eX);
    rf->addRow(QStringLiteral("Punkt wstawienia Y:"), eY);
    rf->addRow(QStringLiteral("Rozmiar piksela w osi X:"), ePx);
    rf->addRow(QStringLiteral("Rozmiar piksela w osi Y:"), ePy);
    auto* shift = new QGroupBox(QStringLiteral("Wartości przesunięcia środka układu współrzędnych"), this);
    auto* sf = new QFormLayout(shift);
    eXo = realField(shift, "eXo", kept.Xo, 3, 14);
    eYo = realField(shift, "eYo", kept.Yo, 3, 14);
    sf->addRow(QStringLiteral("po osi X:"), eXo);
    sf->addRow(QStringLiteral("po osi Y:"), eYo);
    eUor = new QLineEdit(QString::number(kept.Uor), this);
    eUor->setObjectName("eUor");
    eUor->setMaxLength(6);
    // Both limits fill the six characters allowed: "-99999" and "999999".
    eUor->setValidator(new QIntValidator(-99999, 999999, eUor));
    auto* uor = new QFormLayout;
    uor->addRow(QStringLiteral("UOR per SU:"), eUor);
    QHBoxLayout* buttons = kavro::cadastre::OkCancelRow(this, [this] { OKBtnClick(); });
    auto* v = new QVBoxLayout(this);
    v->addWidget(read);
    v->addWidget(shift);
    v->addLayout(uor);
    v->addLayout(buttons);
}

void Tcit_or_dlg::OKBtnClick() {
    CitOrigin v;
    bool uorOk = false;
    v.Uor = eUor->text().trimmed().toInt(&uorOk);
    // A validator does not stop a click on OK, so an empty field or a lone "-" can still get here.
    // Values are gathered in a local, and one bad field leaves the dialog open with nothing
    // stored.
    if (!realOf(eX, v.X) || !realOf(eY, v.Y) || !realOf(ePx, v.PixelX) || !realOf(ePy, v.PixelY) ||
        !realOf(eXo, v.Xo) || !realOf(eYo, v.Yo) || !uorOk) {
        kavro::ui::showError("Niewłaściwa wartość");
        return;
    }
    // Saving comes before accepting: if it throws, the message is shown, the dialog stays open and
    // values_ is unchanged.
    try {
        TBigIniFile ini(kavro::swde::SwdIniPath(projectDir_));
        kavro::swde::WriteCitShifts(ini, {v.Xo, v.Yo, v.Uor});
        ini.UpdateFile();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    values_ = v;
    accept();
}

// On cancel the caller's values are left as they were.
bool Tcit_or_dlg::Ask(QWidget* owner, const std::string& projectDir, CitOrigin& values) {
    Tcit_or_dlg d(owner, projectDir, values);
    if (d.exec() != QDialog::Accepted) return false;
    values = d.Values();
    return true;
}
