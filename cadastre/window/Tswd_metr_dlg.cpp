/*
 * Edits the raster scale, coordinate system and two dates of one centroid task. The constructor
 * finds the place names by the task's index and the editable data by its identifier, so both
 * arguments must belong to the same task. OK opens the ini file anew, writes the fields back and
 * closes the dialog only when that succeeds.
 */
#include "cadastre/window/Tswd_metr_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <exception>

#include "cadastre/window/dialogbuttons.h"
#include "cadastre/swdetasks.h"
#include "platform/ini/bigini.h"
#include "platform/ui/ui.h"

namespace {

// Dates are stored as day counts from this day: 1 is 31-12-1899 and 2 is 01-01-1900.
const QDate kDayZero(1899, 12, 30);
// Doubles as the fields' minimum and their "no date" mark, so this day itself cannot be entered as
// a real date.
const QDate kNoDate(1900, 1, 1);

QDateEdit* dateField(QWidget* parent, const char* name, const std::optional<double>& day) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat("dd-MM-yyyy");
    d->setMinimumDate(kNoDate);
    // Shown in place of the minimum date. It has to be a blank, since Qt takes an empty string as
    // switching the special text off.
    d->setSpecialValueText(" ");
    d->setCalendarPopup(true);
    // The cast drops a time of day: 45000.75 becomes day 45000, shown as 15-03-2023.
    d->setDate(day ? kDayZero.addDays(static_cast<qint64>(*day)) : kNoDate);
    return d;
}

// Reverses dateField: 15-03-2023 gives 45000.0 and the minimum date gives nothing.
std::optional<double> dayOf(const QDateEdit* d) {
    if (d->date() == kNoDate) return std::nullopt;
    return static_cast<double>(kDayZero.daysTo(d->date()));
}

QLineEdit* readOnly(QWidget* parent, const std::string& text) {
    auto* e = new QLineEdit(QString::fromStdString(text), parent);
    e->setReadOnly(true);
    return e;
}

}  // namespace

Tswd_metr_dlg::Tswd_metr_dlg(QWidget* owner, std::string projectDir, std::string task, int taskIndex)
    : QDialog(owner), projectDir_(std::move(projectDir)), task_(std::move(task)) {
    setObjectName("swd_metr_dlg");
    setWindowTitle(QStringLiteral("Metryka"));
    TBigIniFile ini(kavro::swde::SwdIniPath(projectDir_));
    const kavro::swde::SwdTask t = kavro::swde::TaskAt(ini, taskIndex);
    const kavro::swde::Metryka m = kavro::swde::ReadMetryka(ini, task_);
    auto* where = new QFormLayout;
    where->addRow(QStringLiteral("Województwo:"), readOnly(this, t.Voivodeship));
    where->addRow(QStringLiteral("Powiat:"), readOnly(this, t.County));
    where->addRow(QStringLiteral("Gmina:"), readOnly(this, t.Municipality));
    auto* district = new QGroupBox(QStringLiteral("Obręb:"), this);
    auto* dl = new QFormLayout(district);
    // Takes the four characters from position 9, so "ABCDEFGHIJKLMN" gives "JKLM". The length test
    // keeps substr from throwing on a shorter identifier.
    QLineEdit* ident = readOnly(district, task_.size() > 9 ? task_.substr(9, 4) : "");
    ident->setObjectName("eIdentyfikator");
    dl->addRow(QStringLiteral("Identyfikator:"), ident);
    dl->addRow(QStringLiteral("Nazwa:"), readOnly(district, t.District));
    auto* data = new QFormLayout;
    eSkala = new QLineEdit(QString::number(m.Skala), this);
    eSkala->setObjectName("eSkala");
    eSkala->setMaxLength(11);
    eSkala->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,10}"), eSkala));
    data->addRow(QStringLiteral("Skala mapy rastrowej: 1:"), eSkala);
    cbUklad = new QComboBox(this);
    cbUklad->setObjectName("cbUklad");
    // The items are added in the order of their codes, so the index is the stored Cb value. A Cb
    // of -1 selects nothing and is saved back as -1.
    for (int cb = 0; cb <= 8; ++cb) cbUklad->addItem(QString::fromStdString(kavro::swde::CoordinateSystemCaption(cb)));
    cbUklad->setCurrentIndex(m.Cb);
    data->addRow(QStringLiteral("Nazwa układu współrzędnych:"), cbUklad);
    auto* dates = new QGroupBox(QStringLiteral("Daty:"), this);
    auto* dd = new QFormLayout(dates);
    deSkan = dateField(dates, "deSkan", m.DataS);
    deKalib = dateField(dates, "deKalib", m.DataK);
    dd->addRow(QStringLiteral("Skanowania:"), deSkan);
    dd->addRow(QStringLiteral("Kalibracji:"), deKalib);
    QHBoxLayout* buttons = kavro::cadastre::OkCancelRow(this, [this] { OKBtnClick(); });
    auto* v = new QVBoxLayout(this);
    v->addLayout(where);
    v->addWidget(district);
    v->addLayout(data);
    v->addWidget(dates);
    v->addLayout(buttons);
}

void Tswd_metr_dlg::OKBtnClick() {
    kavro::swde::Metryka m;
    m.Skala = eSkala->text().toInt();
    m.Cb = cbUklad->currentIndex();
    m.DataS = dayOf(deSkan);
    m.DataK = dayOf(deKalib);
    // Both opening and updating the file are inside the try; after a failure the dialog stays open
    // with the entered values.
    try {
        TBigIniFile ini(kavro::swde::SwdIniPath(projectDir_));
        kavro::swde::WriteMetryka(ini, task_, m);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        kavro::ui::showError(e.what());
        return;
    }
    accept();
}
