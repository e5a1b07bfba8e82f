/*
 * Lets the user edit a text element's record, and holds the per-scale size field helpers that the
 * line element dialog uses too. MakeScaleSizeFields builds four edits from numbers through
 * SizeFieldText, and each dialog's Record() turns them back with SizeFieldValue. As in the line
 * dialog, Record() starts from the stored copy, so members without a field keep their values.
 */
#include "map/templates/Tdod_el_txt_dlg.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "map/templates/templateeditor.h"

namespace tp = kavro::templates;

namespace kavro::templates {

// Trims the text and turns commas into points before parsing, so "2,5" and "2.5" both give 2.5.
// Text with two separators, such as "1.234,5", becomes "1.234.5", fails to parse and gives 0.
double SizeFieldValue(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);  // QString::toDouble reads the C locale
    // v - v is 0 for finite numbers only; for infinity and NaN it is NaN, so "inf" and "nan" also
    // end as 0.
    return ok && v - v == 0 ? v : 0;
}

// Twelve significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3. Digits beyond the
// twelfth are lost once the field is read back.
QString SizeFieldText(double v) { return QString::number(v, 'g', 12); }

const char* ScaleCaption(int k) {
    static const char* const names[4] = {"1:500", "1:1000", "1:2000", "1:5000"};
    // The mask keeps the index inside the table: 5 wraps to 1 and gives "1:1000".
    return names[k & 3];
}

// Row k pairs the caption of scale k with values[k] and fields[k]. The edits belong to the group
// box, and the caller's array only points at them, so it must not be used after the box is gone.
QWidget* MakeScaleSizeFields(QWidget* parent, const QString& caption, const std::array<double, 4>& values,
                             std::array<QLineEdit*, 4>& fields) {
    auto* sizes = new QGroupBox(caption, parent);
    auto* sg = new QGridLayout(sizes);
    for (int k = 0; k < 4; ++k) {
        auto* e = new QLineEdit(SizeFieldText(values[static_cast<std::size_t>(k)]), sizes);
        e->setObjectName(QStringLiteral("f%1").arg(k + 1));
        sg->addWidget(new QLabel(QString::fromLatin1(ScaleCaption(k)), sizes), k, 0);
        sg->addWidget(e, k, 1);
        fields[static_cast<std::size_t>(k)] = e;
    }
    return sizes;
}

}  // namespace kavro::templates

Tdod_el_txt_dlg::Tdod_el_txt_dlg(QWidget* parent, int /*mode*/, tp::ElementRecord record)
    : QDialog(parent), record_(std::move(record)) {
    setObjectName("dod_el_txt_dlg");
    setWindowTitle(QStringLiteral("Element: tekst"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    nazwa = new QLineEdit(QString::fromStdString(record_.Nazwa), this);
    nazwa->setObjectName("nazwa");
    nazwa->setMaxLength(150);
    form->addRow(QStringLiteral("Nazwa"), nazwa);
    layout->addLayout(form);
    layout->addWidget(tp::MakeScaleSizeFields(this, QStringLiteral("Wysokość tekstu w mm:"), record_.F, f));
    auto* flags = new QGroupBox(QStringLiteral("Parametry:"), this);
    auto* fl = new QVBoxLayout(flags);
    static const char* const captions[5] = {"kursywa", "podkreślenie", "edycja napisu", "ustaw pod kątem ",
                                            "kąt względem siatki kwadratów"};
    const bool values[5] = {record_.B1, record_.B2, record_.B3, record_.B4, record_.B5};
    // Captions, values and boxes share one index: k = 2 shows "edycja napisu", holds B3 and is
    // named b3. Record() reads the boxes back by the same positions, so a change of order has to
    // be made in both places.
    for (int k = 0; k < 5; ++k) {
        auto* c = new QCheckBox(QString::fromUtf8(captions[k]), flags);
        c->setObjectName(QStringLiteral("b%1").arg(k + 1));
        c->setChecked(values[k]);
        fl->addWidget(c);
        b[static_cast<std::size_t>(k)] = c;
    }
    layout->addWidget(flags);
    auto* rest = new QFormLayout;
    s1 = new QLineEdit(QString::fromStdString(record_.S1), this);
    s1->setObjectName("s1");
    s1->setMaxLength(100);
    rest->addRow(QStringLiteral("Domyślny tekst:"), s1);
    cb_kolor = tp::MakeColourBox(this);
    cb_kolor.Widget->setObjectName("cb_kolor");
    cb_kolor.Widget->setFixedWidth(60);
    cb_kolor.Set(tp::ComboColour(record_.Kolor));
    rest->addRow(QStringLiteral("Kolor:"), cb_kolor.Widget);
    layout->addLayout(rest);
    layout->addWidget(tp::MakeOkCancel(this));
}

tp::ElementRecord Tdod_el_txt_dlg::Record() const {
    tp::ElementRecord r = record_;
    r.Nazwa = nazwa->text().toStdString();
    for (std::size_t k = 0; k < 4; ++k) r.F[k] = tp::SizeFieldValue(f[k]->text());
    r.B1 = b[0]->isChecked();
    r.B2 = b[1]->isChecked();
    r.B3 = b[2]->isChecked();
    r.B4 = b[3]->isChecked();
    r.B5 = b[4]->isChecked();
    r.S1 = s1->text().toStdString();
    r.Kolor = tp::RecordColour(cb_kolor.Get());
    return r;
}
