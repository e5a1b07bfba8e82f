/*
 * Builds two modal dialogs for point labels, one for font, size, style and position, the other for
 * the values to insert and their decimals. The Show functions create a dialog from the caller's
 * values, run it and write the choices back only after OK. The font dialog works on its own copy
 * of the settings, which accept fills once font and size have passed its checks. The other dialog
 * keeps its state in its widgets.
 */
#include "map/window/labeltextswindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "map/fonts/vectorfont.h"
#include "map/graphics/graphics.h"
#include "map/control/sidelabels.h"

namespace kavro::mapwindow {

namespace {

// Both buttons go to virtual QDialog slots, so OK on a TNap2Map runs its own accept with the
// checks. The row has no owner until the caller adds it to a layout.
QHBoxLayout* okCancel(QDialog* d) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", d);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj", d);
    cancel->setObjectName("CancelBtn");
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

}  // namespace

TNap2Map::TNap2Map(const LabelTextParameters& values, const std::vector<std::string>& fonts, bool positionEnabled,
                   QWidget* parent)
    : QDialog(parent), values_(values), positionEnabled_(positionEnabled) {
    setObjectName("Nap2Map");
    setWindowTitle("Czcionka");
    auto* l = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel("Czcionka :"), 0, 0);
    font_ = new QComboBox(this);
    font_->setObjectName("Czc_ComboBox");
    for (const std::string& f : fonts) font_->addItem(QString::fromStdString(f));
    font_->setCurrentIndex(IndexOfTextCI(fonts, values.FontName));
    g->addWidget(font_, 0, 1);
    g->addWidget(new QLabel("Rozmiar :"), 1, 0);
    size_ = new QComboBox(this);
    size_->setObjectName("Roz_Edit");
    size_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) size_->addItem(h);
    size_->setCurrentText(QString::fromStdString(FloatToStrDot(values.Height)));
    g->addWidget(size_, 1, 1);
    italic_ = new QCheckBox("Kursywa", this);
    bold_ = new QCheckBox("Pogrubiony", this);
    underline_ = new QCheckBox(QString::fromUtf8("Podkreślony"), this);
    masking_ = new QCheckBox(QString::fromUtf8("Przesłaniać"), this);
    // Style is a bit set packed again in accept, so both places must change together. A Style of 6
    // is 2 + 4 and checks italic and underline.
    italic_->setChecked(values.Style & 2);
    bold_->setChecked(values.Style & 1);
    underline_->setChecked(values.Style & 4);
    masking_->setChecked(values.Style & 16);
    g->addWidget(italic_, 2, 0);
    g->addWidget(bold_, 2, 1);
    g->addWidget(underline_, 3, 0);
    g->addWidget(masking_, 3, 1);
    l->addLayout(g);
    auto* position = new QGroupBox("Pozycja :", this);
    auto* pl = new QVBoxLayout(position);
    positions_ = new QButtonGroup(this);
    const char* captions[] = {"Stara", "Automatyczna", "Kasuj", "Dodaj \"obok\"", "Dodaj \"pod\""};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(captions[i]), position);
        // The id given here is what checkedId returns in accept, so the order of the captions
        // fixes the meaning of the number.
        positions_->addButton(b, i);
        pl->addWidget(b);
    }
    positions_->button(0)->setChecked(true);
    position->setEnabled(positionEnabled);
    l->addWidget(position);
    l->addLayout(okCancel(this));
}

void TNap2Map::accept() {
    if (font_->currentIndex() < 0 && font_->currentText().isEmpty()) {
        font_->setFocus();
        return;
    }
    const std::optional<double> size = SideLabelSize(size_->currentText().toStdString());
    if (!size) {
        size_->setFocus();
        return;
    }
    // Nothing is written to values_ before this point, so a refused OK leaves the copy unchanged
    // and the dialog open.
    values_.FontName = font_->currentText().toStdString();
    values_.Height = *size;
    values_.Set = true;
    values_.Style = static_cast<std::uint8_t>((italic_->isChecked() ? 2 : 0) | (bold_->isChecked() ? 1 : 0) |
                                              (underline_->isChecked() ? 4 : 0) | (masking_->isChecked() ? 16 : 0));
    const int chosen = positions_->checkedId();
    // Buttons 3 and 4 share Position 3 and differ in Beside: id 3 gives true, id 4 gives false. A
    // disabled group is reported as Position 4, and a checkedId of -1 falls back to 0.
    values_.Position = static_cast<std::uint8_t>(!positionEnabled_ ? 4 : chosen >= 3 ? 3 : std::max(chosen, 0));
    values_.Beside = chosen == 3;
    QDialog::accept();
}

bool ShowNap2MapDialog(QWidget* owner, LabelTextParameters& values, bool positionEnabled) {
    std::vector<std::string> fonts;
    for (const QString& f : QFontDatabase::families()) fonts.push_back(f.toStdString());
    ListVectorFonts(fonts);
    TNap2Map d(values, fonts, positionEnabled, owner);
    if (d.exec() != QDialog::Accepted) {
        // On cancel only Set changes; the other fields stay as the caller passed them.
        values.Set = false;
        return false;
    }
    values = d.Values();
    return true;
}

Twys_XYH::Twys_XYH(int flags, const int* xyDecimals, const int* hDecimals, QWidget* parent) : QDialog(parent) {
    setObjectName("wys_XYH");
    setWindowTitle("Wstaw...");
    auto* l = new QVBoxLayout(this);
    const char* names[] = {"Numer", "Kod", "X", "Y", "H"};
    for (int i = 0; i < 5; ++i) {
        boxes_[i] = new QCheckBox(names[i], this);
        // Bit i belongs to box i, as in Flags: 20 is 4 + 16 and checks X and H.
        boxes_[i]->setChecked(flags & (1 << i));
        l->addWidget(boxes_[i]);
    }
    // Unless both pointers are given, the spin boxes stay null and the getters return 0. A spin
    // box clamps to its range, so 8 decimals passed in appear as 6.
    if (xyDecimals && hDecimals) {
        auto* d = new QGroupBox(QString::fromUtf8("Dokładności"), this);
        auto* dl = new QGridLayout(d);
        dl->addWidget(new QLabel("X, Y:"), 0, 0);
        xy_ = new QSpinBox(d);
        xy_->setRange(0, 6);
        xy_->setValue(*xyDecimals);
        dl->addWidget(xy_, 0, 1);
        dl->addWidget(new QLabel("H:"), 1, 0);
        h_ = new QSpinBox(d);
        h_->setRange(0, 6);
        h_->setValue(*hDecimals);
        dl->addWidget(h_, 1, 1);
        l->addWidget(d);
    }
    l->addLayout(okCancel(this));
}

int Twys_XYH::Flags() const {
    int f = 0;
    for (int i = 0; i < 5; ++i)
        if (boxes_[i]->isChecked()) f |= 1 << i;
    return f;
}
int Twys_XYH::XYDecimals() const { return xy_ ? xy_->value() : 0; }
int Twys_XYH::HDecimals() const { return h_ ? h_->value() : 0; }

int ShowXyhLabelDialog(QWidget* owner, int flags, int* xyDecimals, int* hDecimals) {
    Twys_XYH d(flags, xyDecimals, hDecimals, owner);
    if (d.exec() != QDialog::Accepted) return 0;
    if (xyDecimals && hDecimals) {
        *xyDecimals = d.XYDecimals();
        *hDecimals = d.HDecimals();
    }
    // This is also 0 when OK is pressed with no box checked; the decimals have been written by
    // then.
    return d.Flags();
}

}  // namespace kavro::mapwindow
