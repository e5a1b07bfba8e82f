/*
 * Shows two alternative groups of number fields and passes what was typed to the TiffGeorefForm
 * kept in form_. The radio buttons decide which group is enabled and, through take(), which kind
 * of file the form is told to use. Pressing "Wczytaj" copies the widgets into form_ and calls its
 * Accept; a RasterError leaves the dialog open for another try, otherwise it closes as accepted.
 * The function at the end registers a callback with the raster chain, so it has to run before the
 * chain first needs to ask.
 */
#include "raster/window/Trej_tif_dlg.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "raster/rasterchain.h"
#include "raster/rcf.h"

namespace {
// The validator is a child of the field and is deleted with it. Its C locale makes the dot the
// decimal sign whatever the system language is, and the standard notation refuses exponents such
// as 1e5. The field starts at "0", so one left untouched reads as zero.
QLineEdit* numberField(const char* name, int decimals, int maxLength, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    auto* v = new QDoubleValidator(e);
    v->setLocale(QLocale::c());
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setDecimals(decimals);
    e->setValidator(v);
    e->setText("0");
    return e;
}

// Text that is no number counts as 0 and no error is raised here. A comma is taken as the decimal
// sign: "12,5" gives 12.5, while "1,234.5" turns into "1.234.5", does not parse and gives 0.
double number(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0;
}

QString text(double v, int decimals) {
    QString s = QString::number(v, 'f', decimals);
    // Zeros are cut only behind a decimal point; without this test 100 printed with 0 decimals
    // would shrink to "1".
    if (s.contains('.')) {
        while (s.endsWith('0')) s.chop(1);
        if (s.endsWith('.')) s.chop(1);
    }
    // A tiny negative value that rounds to zero is left as "-0" after the trimming.
    return s == "-0" ? "0" : s;
}
}  // namespace

Trej_tif_dlg::Trej_tif_dlg(const std::string& name, const std::string& folder, QWidget* parent) : QDialog(parent) {
    form_.name = name;
    form_.folder = folder;
    setWindowTitle("Połozenie pliku tiff");
    auto* top = new QVBoxLayout(this);
    auto* memo = new QLabel(QString::fromUtf8(kavro::raster::kTiffGeorefMemo[0]) + "\n" +
                                QString::fromUtf8(kavro::raster::kTiffGeorefMemo[1]) + "\n" +
                                QString::fromUtf8(kavro::raster::kTiffGeorefMemo[2]),
                            this);
    memo->setObjectName("Memo1");
    memo->setAlignment(Qt::AlignCenter);
    top->addWidget(memo);

    // Both radio buttons have the dialog as their parent, which is what makes Qt treat them as one
    // exclusive pair. They must not be moved into the group boxes, or both could be checked at
    // once.
    rb_tfw_ = new QRadioButton("plik tfw", this);
    rb_tfw_->setObjectName("rb_tfw");
    rb_tfw_->setChecked(true);
    top->addWidget(rb_tfw_);
    gb_tfw_ = new QGroupBox("Dane do pliku tfw", this);
    gb_tfw_->setObjectName("gb_tfw");
    auto* g1 = new QGridLayout(gb_tfw_);
    tfw_x_ = numberField("tfw_x", 3, 14, gb_tfw_);
    tfw_y_ = numberField("tfw_y", 3, 14, gb_tfw_);
    tfw_roz_x_ = numberField("tfw_roz_x", 15, 20, gb_tfw_);
    tfw_roz_y_ = numberField("tfw_roz_y", 15, 20, gb_tfw_);
    g1->addWidget(new QLabel("Współrzędne terenowe górnego lewego rogu wstawienia rastra:", gb_tfw_), 0, 0, 1, 4);
    g1->addWidget(new QLabel("X", gb_tfw_), 1, 0);
    g1->addWidget(tfw_x_, 1, 1);
    g1->addWidget(new QLabel("Y", gb_tfw_), 1, 2);
    g1->addWidget(tfw_y_, 1, 3);
    g1->addWidget(new QLabel("Terenowy rozmiar piksela [m] w osi:", gb_tfw_), 2, 0, 1, 4);
    g1->addWidget(new QLabel("X", gb_tfw_), 3, 0);
    g1->addWidget(tfw_roz_x_, 3, 1);
    g1->addWidget(new QLabel("Y", gb_tfw_), 3, 2);
    g1->addWidget(tfw_roz_y_, 3, 3);
    top->addWidget(gb_tfw_);

    RadioButton2_ = new QRadioButton("plik geo", this);
    RadioButton2_->setObjectName("RadioButton2");
    top->addWidget(RadioButton2_);
    gb_geo_ = new QGroupBox("Dane do pliku geo", this);
    gb_geo_->setObjectName("gb_geo");
    // Matches the "plik tfw" button checked above. setChecked does not emit clicked, so no handler
    // runs during construction and the starting state is set by hand.
    gb_geo_->setEnabled(false);
    auto* g2 = new QGridLayout(gb_geo_);
    geo_x1_ = numberField("geo_x1", 3, 14, gb_geo_);
    geo_y1_ = numberField("geo_y1", 3, 14, gb_geo_);
    geo_x2_ = numberField("geo_x2", 3, 14, gb_geo_);
    geo_y2_ = numberField("geo_y2", 3, 14, gb_geo_);
    g2->addWidget(new QLabel("Współrzędne terenowe lewego dolnego rogu rastra:", gb_geo_), 0, 0, 1, 4);
    g2->addWidget(new QLabel("X", gb_geo_), 1, 0);
    g2->addWidget(geo_x1_, 1, 1);
    g2->addWidget(new QLabel("Y", gb_geo_), 1, 2);
    g2->addWidget(geo_y1_, 1, 3);
    g2->addWidget(new QLabel("Współrzędne terenowe prawego górnego rogu rastra:", gb_geo_), 2, 0, 1, 4);
    g2->addWidget(new QLabel("X", gb_geo_), 3, 0);
    g2->addWidget(geo_x2_, 3, 1);
    g2->addWidget(new QLabel("Y", gb_geo_), 3, 2);
    g2->addWidget(geo_y2_, 3, 3);
    top->addWidget(gb_geo_);

    auto* buttons = new QHBoxLayout;
    auto* load = new QPushButton("Wczytaj", this);
    load->setObjectName("BitBtn1");
    load->setDefault(true);
    auto* cancel = new QPushButton("Anuluj", this);
    cancel->setObjectName("BitBtn2");
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    // The handlers hang on clicked and not on toggled, so the setChecked calls inside them do not
    // start them again.
    connect(rb_tfw_, &QRadioButton::clicked, this, [this] { rb_tfwClick(); });
    connect(RadioButton2_, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(load, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Checks the button itself as well, so a direct call has the same effect as a click; take() later
// reads the choice from the button.
void Trej_tif_dlg::rb_tfwClick() {
    rb_tfw_->setChecked(true);
    gb_tfw_->setEnabled(true);
    gb_geo_->setEnabled(false);
}

void Trej_tif_dlg::RadioButton2Click() {
    RadioButton2_->setChecked(true);
    gb_tfw_->setEnabled(false);
    gb_geo_->setEnabled(true);
}

// Reads both groups, the disabled one included; worldFile tells the form which of them was chosen.
void Trej_tif_dlg::take() {
    form_.worldFile = rb_tfw_->isChecked();
    form_.tfw_x = number(tfw_x_);
    form_.tfw_y = number(tfw_y_);
    form_.tfw_roz_x = number(tfw_roz_x_);
    form_.tfw_roz_y = number(tfw_roz_y_);
    form_.geo_x1 = number(geo_x1_);
    form_.geo_y1 = number(geo_y1_);
    form_.geo_x2 = number(geo_x2_);
    form_.geo_y2 = number(geo_y2_);
}

// Puts back just the two pixel sizes, as form_ holds them after Accept. The other fields keep the
// text that was typed.
void Trej_tif_dlg::show_() {
    tfw_roz_x_->setText(text(form_.tfw_roz_x, 15));
    tfw_roz_y_->setText(text(form_.tfw_roz_y, 15));
}

// The order matters: Accept works on form_, so take() has to fill it first. show_() runs on both
// paths, which keeps the pixel sizes on screen equal to those in form_ even after a failure. An
// exception other than RasterError is not caught here.
void Trej_tif_dlg::BitBtn1Click() {
    take();
    try {
        form_.Accept();
    } catch (const kavro::RasterError& e) {
        show_();
        kavro::ui::showError(e.what());
        return;  // stays open
    }
    show_();
    // This is QDialog's accept, which ends exec(); the Accept above belongs to the form.
    accept();
}

namespace kavro::rasterwindow {
void InstallTiffGeorefDialog() {
    // A new dialog is built for each question, so nothing typed carries over to the next TIFF. The
    // result is the form's Kind(), read while the dialog still exists, or 0 when the user cancels.
    kavro::raster::SetTiffGeorefDialog([](const std::string& name, const std::string& folder) {
        Trej_tif_dlg d(name, folder, QApplication::activeWindow());
        return d.exec() == QDialog::Accepted ? d.Form().Kind() : 0;
    });
}
}  // namespace kavro::rasterwindow
