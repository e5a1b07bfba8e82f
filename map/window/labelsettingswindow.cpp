/*
 * Shows two modal settings dialogs, one for point labels and one for panels, each over a model
 * that holds the rules. In the label dialog the content boxes, the colour and the preview choice
 * write to the model at once, and the last two then call enable, which reads the model to grey out
 * widgets and colour the sample. The other fields reach the model through toModel on OK. The two
 * Show functions build the model from the caller's values, run the dialog and hand the results
 * back only after it was accepted.
 */
#include "map/window/labelsettingswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "map/fonts/vectorfont.h"
#include "map/window/textdialogwindow.h"

namespace kavro::mapwindow {

namespace {

// The lowest byte is red and the third blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor colourOf(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QHBoxLayout* okCancel(QDialog* d) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton("&OK", d);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Anuluj", d);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // QDialog::accept is virtual, so in Topisyfrm this click runs its own accept with the checks,
    // while TPanel_set simply closes. The returned row has no parent until the caller adds it to a
    // layout.
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}

}  // namespace

Topisyfrm::Topisyfrm(PointLabelModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("opisyfrm");
    setWindowTitle("Opis punktu");
    auto* l = new QVBoxLayout(this);
    auto* modes = new QHBoxLayout;
    // Radio buttons exclude each other within one parent widget. This pair belongs to the dialog
    // and the later ones each to their own group box, so the choices stay independent; moving a
    // button to another parent would break that.
    preview_ = new QRadioButton(QString::fromUtf8("podgląd opisu"), this);
    asText_ = new QRadioButton("opis jako tekst", this);
    preview_->setChecked(true);
    modes->addWidget(preview_);
    modes->addWidget(asText_);
    l->addLayout(modes);

    auto* content = new QGroupBox("Opis", this);
    auto* cl = new QHBoxLayout(content);
    const char* names[] = {"numer", "kod", "wsp. X", "wsp. Y", "wysokość H"};
    for (int i = 0; i < 5; ++i) {
        content_[i] = new QCheckBox(QString::fromUtf8(names[i]), content);
        // Box i stands for bit i of Content: number and height together are 1 + 16 = 17. The state
        // is set before the connection, so filling the box does not write to the model.
        content_[i]->setChecked(model_.Content & (1 << i));
        cl->addWidget(content_[i]);
        connect(content_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            if (on) model_.Content |= static_cast<std::uint8_t>(1 << i);
            else model_.Content &= static_cast<std::uint8_t>(~(1 << i));
        });
    }
    l->addWidget(content);

    auto* display = new QGroupBox(QString::fromUtf8("Wyświetlanie"), this);
    auto* dl = new QGridLayout(display);
    dl->addWidget(new QLabel(QString::fromUtf8("Wielkość:")), 0, 0);
    labelSize_ = new QDoubleSpinBox(display);
    // Decimals and range come before the value, because the spin box rounds and clamps a value to
    // the settings in force when it is set.
    labelSize_->setDecimals(1);
    labelSize_->setSingleStep(0.2);
    labelSize_->setRange(0, 100);
    labelSize_->setValue(model_.LabelSize);
    dl->addWidget(labelSize_, 0, 1);
    on_ = new QRadioButton(QString::fromUtf8("włączony"), display);
    off_ = new QRadioButton(QString::fromUtf8("wyłączony"), display);
    (model_.Shown ? on_ : off_)->setChecked(true);
    dl->addWidget(on_, 1, 0);
    dl->addWidget(off_, 1, 1);
    colour_ = new ColourSwatch(display);
    colour_->setText("Kolor opisu");
    colour_->setColour(model_.Colour);
    dl->addWidget(colour_, 2, 0);
    sample_ = new QLabel("nr123", display);
    sample_->setObjectName("nr123");
    sample_->setAutoFillBackground(true);
    dl->addWidget(sample_, 2, 1);
    allNumbers_ = new QCheckBox("Wszystkie numery", display);
    allNumbers_->setChecked(model_.AllNumbers);
    dl->addWidget(allNumbers_, 3, 0, 1, 2);
    l->addWidget(display);

    auto* text = new QGroupBox("Tekst", this);
    auto* tl = new QGridLayout(text);
    tl->addWidget(new QLabel("Czcionka :"), 0, 0);
    font_ = new QComboBox(text);
    for (const std::string& f : model_.Fonts) font_->addItem(QString::fromStdString(f));
    font_->setCurrentIndex(model_.FontIndex);
    tl->addWidget(font_, 0, 1);
    tl->addWidget(new QLabel("Rozmiar :"), 1, 0);
    size_ = new QComboBox(text);
    // Must precede setCurrentText: an editable box takes a size that is not in the list, while a
    // fixed one would ignore it. What the user types is judged only by the model's Accept.
    size_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) size_->addItem(h);
    size_->setCurrentText(QString::fromStdString(model_.SizeText));
    tl->addWidget(size_, 1, 1);
    italic_ = new QCheckBox("Kursywa", text);
    bold_ = new QCheckBox("Pogrubiony", text);
    underline_ = new QCheckBox(QString::fromUtf8("Podkreślony"), text);
    masking_ = new QCheckBox(QString::fromUtf8("Przesłaniać"), text);
    italic_->setChecked(model_.Italic);
    bold_->setChecked(model_.Bold);
    underline_->setChecked(model_.Underline);
    masking_->setChecked(model_.Masking);
    tl->addWidget(italic_, 2, 0);
    tl->addWidget(bold_, 2, 1);
    tl->addWidget(underline_, 3, 0);
    tl->addWidget(masking_, 3, 1);
    tl->addWidget(new QLabel("Pozycja :"), 4, 0);
    position_ = new QComboBox(text);
    position_->addItems({"Stara", "Automatyczna", "Kasuj"});
    // The box opens on the first entry whatever Position the model holds; toModel then stores the
    // index chosen here.
    position_->setCurrentIndex(0);
    tl->addWidget(position_, 4, 1);
    grid_ = new QRadioButton("siatki", text);
    frame_ = new QRadioButton("ramki", text);
    (model_.AgainstGrid ? grid_ : frame_)->setChecked(true);
    tl->addWidget(grid_, 5, 0);
    tl->addWidget(frame_, 5, 1);
    l->addWidget(text);

    auto* numbers = new QGroupBox("Numer", this);
    auto* nl = new QGridLayout(numbers);
    const char* modesText[] = {"wstaw cały numer", "wstaw część przed separatorem", "wstaw część za separatorem",
                               "usuń "};
    for (int i = 0; i < 4; ++i) {
        numberModes_[i] = new QRadioButton(QString::fromUtf8(modesText[i]), numbers);
        nl->addWidget(numberModes_[i], i, 0);
    }
    // The clamp keeps a mode outside 0 to 3 from indexing past the four buttons: 7 ticks the last
    // one.
    numberModes_[std::clamp(model_.NumberMode, 0, 3)]->setChecked(true);
    nl->addWidget(new QLabel("separator:"), 1, 1);
    separator_ = new QLineEdit(QString::fromStdString(model_.SeparatorText), numbers);
    separator_->setMaxLength(1);
    nl->addWidget(separator_, 1, 2);
    characters_ = new QSpinBox(numbers);
    characters_->setRange(0, 100);
    characters_->setValue(model_.Characters);
    // Placed in row 3 so that the fourth mode reads as one sentence with the count and the words
    // after it; the separator likewise stands beside the second mode.
    nl->addWidget(characters_, 3, 1);
    nl->addWidget(new QLabel("pierwszych znaków"), 3, 2);
    l->addWidget(numbers);

    auto* acc = new QGroupBox(QString::fromUtf8("Dokładności"), this);
    auto* al = new QHBoxLayout(acc);
    al->addWidget(new QLabel("X,Y"));
    xy_ = new QSpinBox(acc);
    xy_->setRange(0, 9);
    xy_->setValue(model_.XYDecimals);
    al->addWidget(xy_);
    al->addWidget(new QLabel("H"));
    h_ = new QSpinBox(acc);
    h_->setRange(0, 9);
    h_->setValue(model_.HDecimals);
    al->addWidget(h_);
    l->addWidget(acc);
    l->addLayout(okCancel(this));

    // One connection is enough for the pair, because ticking either button toggles this one too.
    connect(preview_, &QRadioButton::toggled, this, [this] {
        model_.Preview = preview_->isChecked();
        enable();
    });
    connect(colour_, &ColourSwatch::colourChanged, this, [this](std::int32_t c) {
        // A negative colour is not taken, and the swatch is set back to the colour the model still
        // holds.
        if (c >= 0) model_.Colour = c;
        colour_->setColour(model_.Colour);
        enable();
    });
    // The buttons were set before the connections were made, so the first enabling has to be asked
    // for.
    enable();
}

// Works from the model alone, so a handler must update the model before it calls this. The code
// box has a rule of its own, apart from the two groups.
void Topisyfrm::enable() {
    const bool display = model_.DisplayEnabled(), text = model_.TextEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{labelSize_, on_, off_, colour_, allNumbers_}) w->setEnabled(display);
    for (QWidget* w : std::initializer_list<QWidget*>{font_, size_, italic_, bold_, underline_, masking_, position_,
                                                      grid_, frame_})
        w->setEnabled(text);
    content_[1]->setEnabled(model_.CodeEnabled());
    // The background shows only because the label was told to fill itself; the sample then appears
    // in the model's own two colours.
    QPalette p = sample_->palette();
    p.setColor(QPalette::Window, colourOf(model_.SampleBackground()));
    p.setColor(QPalette::WindowText, colourOf(model_.SampleColour()));
    sample_->setPalette(p);
}

// Content and Colour are left out since their handlers keep the model current. Of the number modes
// exactly one is ticked, so the loop stores one index.
void Topisyfrm::toModel() {
    PointLabelModel& m = model_;
    m.LabelSize = labelSize_->value();
    m.Shown = on_->isChecked();
    m.AllNumbers = allNumbers_->isChecked();
    m.FontIndex = font_->currentIndex();
    m.SizeText = size_->currentText().toStdString();
    m.Italic = italic_->isChecked();
    m.Bold = bold_->isChecked();
    m.Underline = underline_->isChecked();
    m.Masking = masking_->isChecked();
    m.Position = position_->currentIndex();
    m.AgainstGrid = grid_->isChecked();
    for (int i = 0; i < 4; ++i)
        if (numberModes_[i]->isChecked()) m.NumberMode = i;
    m.SeparatorText = separator_->text().toStdString();
    m.Characters = characters_->value();
    m.XYDecimals = xy_->value();
    m.HDecimals = h_->value();
    m.Preview = preview_->isChecked();
}

void Topisyfrm::accept() {
    toModel();
    // The model is tried on a scratch object, so a refusal leaves the caller's values alone. A
    // result of 0 keeps the dialog open with the focus on the size.
    PointLabelValues probe;
    result_ = model_.Accept(probe);
    if (result_ == 0) {
        size_->setFocus();
        return;
    }
    QDialog::accept();
}

int ShowPointLabelDialog(QWidget* owner, PointLabelValues& values, bool darkBackground) {
    std::vector<std::string> fonts;
    ListVectorFonts(fonts);
    PointLabelModel model(values, fonts, darkBackground);
    Topisyfrm d(model, owner);
    // Cancel returns 0, the same number Accept uses for a refusal. After OK the model's Accept
    // runs a second time, now on the caller's values, and its result is passed on.
    if (d.exec() != QDialog::Accepted) return 0;
    return model.Accept(values);
}

TPanel_set::TPanel_set(PanelSettingsModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName("Panel_set");
    setWindowTitle("Panele");
    auto* l = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        boxes_[i] = new QCheckBox(QString("Panel %1").arg(i + 1), this);
        boxes_[i]->setChecked(model_.Panels[i]);
        l->addWidget(boxes_[i]);
        // The model decides whether a click holds, and the box is then set to what the model says.
        // `clicked` is used because setChecked does not emit it; with `toggled`, the correction
        // would call this handler again.
        connect(boxes_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            model_.Click(i, on);
            boxes_[i]->setChecked(model_.Panels[i]);
        });
    }
    l->addLayout(okCancel(this));
}

// `changed` stands between the second and third panel, and all four are bool references, so the
// compiler does not notice arguments in the wrong order.
void ShowPanelSettings(QWidget* owner, bool& panel1, bool& panel2, bool& changed, bool& panel3) {
    PanelSettingsModel model(panel1, panel2, panel3);
    TPanel_set d(model, owner);
    // Cleared before the dialog runs, so that Cancel reports no change and skips the assignments
    // below.
    changed = false;
    if (d.exec() != QDialog::Accepted) return;
    changed = model.Changed();
    panel1 = model.Panels[0];
    panel2 = model.Panels[1];
    panel3 = model.Panels[2];
}

}  // namespace kavro::mapwindow
