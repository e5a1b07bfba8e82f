/*
 * Lets the user pick a font, a size and a style, and hands them back only when they pass the
 * checks. The constructor turns the style letter into flags and the flags into check boxes;
 * OKBtnClick goes the other way and stores name_, size_ and flags_ just before it accepts.
 * ShowFontDialog wraps this in one modal call that writes to the caller's variables on OK. A font
 * is looked up in fonts_, whose order the combo box shares.
 */
#include "shell/dialogs/Tfontfrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include "map/fonts/vectorfont.h"
#include "shell/dialogs/fontchoice.h"
#include "shell/dialogs/smalldialogs.h"

namespace fd = kavro::fontdialog;

namespace {

// A font list entry: its name, and at the right "Abc" in that face.
class FontSampleDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString name = index.data(Qt::DisplayRole).toString();
        // Names with '@' are the program's vector fonts, not faces that QFont could draw a sample
        // in, so they get the name alone.
        if (name.startsWith('@')) return;
        // The view uses the same painter for the next entries, so the font and pen must be put
        // back.
        painter->save();
        QFont sample(name);
        sample.setPointSizeF(option.font.pointSizeF());
        painter->setFont(sample);
        // The sample follows the selection colours, or it could vanish against the highlight.
        painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, "Abc");
        painter->restore();
    }
};

}  // namespace

// The list is moved into fonts_, so the body must read that member and not the emptied parameter.
Tfontfrm::Tfontfrm(QWidget* owner, std::vector<std::string> fonts, const std::string& fontName, char styleLetter,
                   double size)
    : QDialog(owner), fonts_(std::move(fonts)) {
    setWindowTitle("Czcionka");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(314, 204);

    auto* fontLabel = new QLabel("C&zcionka :", this);
    fontLabel->setGeometry(8, 6, 180, 16);
    Czc_ComboBox = new QComboBox(this);
    Czc_ComboBox->setObjectName("Czc_ComboBox");
    Czc_ComboBox->setEditable(true);
    // Typed text must not become an entry: the indexes of the box have to stay those of fonts_.
    Czc_ComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The box does not take over a delegate by itself; making it the parent gets the delegate
    // deleted with it.
    Czc_ComboBox->setItemDelegate(new FontSampleDelegate(Czc_ComboBox));
    for (const std::string& f : fonts_) Czc_ComboBox->addItem(QString::fromStdString(f));
    Czc_ComboBox->setGeometry(8, 24, 190, 22);
    fontLabel->setBuddy(Czc_ComboBox);

    auto* sizeLabel = new QLabel("&Rozmiar :", this);
    sizeLabel->setGeometry(206, 6, 100, 16);
    Roz_Edit = new QComboBox(this);
    Roz_Edit->setObjectName("Roz_Edit");
    Roz_Edit->setEditable(true);
    Roz_Edit->setInsertPolicy(QComboBox::NoInsert);
    Roz_Edit->addItems({"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"});
    Roz_Edit->setGeometry(206, 24, 100, 22);
    sizeLabel->setBuddy(Roz_Edit);

    StyleGroup = new QGroupBox("Styl :", this);
    StyleGroup->setGeometry(8, 54, 298, 104);
    sKu_CheckBox = new QCheckBox("Kursywa", StyleGroup);
    sKu_CheckBox->setGeometry(10, 20, 130, 22);
    sPo_CheckBox = new QCheckBox("Pogrubiony", StyleGroup);
    sPo_CheckBox->setGeometry(10, 46, 130, 22);
    sPd_CheckBox = new QCheckBox("Podkreślony", StyleGroup);
    sPd_CheckBox->setGeometry(10, 72, 130, 22);
    sPr_CheckBox = new QCheckBox("Przesłaniać", StyleGroup);
    sPr_CheckBox->setGeometry(150, 20, 140, 22);
    // The two radio buttons exclude each other because they share StyleGroup as their parent.
    RadioButton1 = new QRadioButton("---------", StyleGroup);
    RadioButton1->setGeometry(150, 46, 140, 22);
    RadioButton2 = new QRadioButton("=====", StyleGroup);
    RadioButton2->setGeometry(150, 72, 140, 22);

    OKBtn = new QPushButton("&OK", this);
    OKBtn->setDefault(true);
    OKBtn->setGeometry(148, 168, 75, 25);
    CancelBtn = new QPushButton("&Anuluj", this);
    CancelBtn->setGeometry(231, 168, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &Tfontfrm::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(sPd_CheckBox, &QCheckBox::toggled, this, &Tfontfrm::underlineChanged);

    // The starting values.
    original_ = FontStyleFlags(styleLetter);
    // original_ keeps the starting flags for OKBtnClick, which passes them to FlagsFromChoice
    // together with the new choice.
    const fd::StyleChoice c = fd::ChoiceFromFlags(original_);
    sPo_CheckBox->setChecked(c.Bold);
    sKu_CheckBox->setChecked(c.Italic);
    sPd_CheckBox->setChecked(c.Underline);
    sPr_CheckBox->setChecked(c.Opaque);
    (c.DoubleUnderline ? RadioButton2 : RadioButton1)->setChecked(true);
    // toggled fires only on a change. A text without underline leaves the box as it was created,
    // so the radio buttons would stay enabled without this call.
    underlineChanged();
    Roz_Edit->setEditText(QString::fromStdString(fd::FontSizeText(size)));
    // A font that is not in the list is still shown by name, but OK refuses it until a listed one
    // is chosen.
    const int index = fd::FindFont(fonts_, fontName);
    if (index >= 0)
        Czc_ComboBox->setCurrentIndex(index);
    else
        Czc_ComboBox->setEditText(QString::fromStdString(fontName));
}

// Derived from flags_, which stays 0 until OK has passed its checks.
char Tfontfrm::StyleLetter() const { return FontStyleLetter(flags_); }

// Single or double matters only with underline on. Disabling keeps the chosen radio button, so it
// is back when underline is switched on again.
void Tfontfrm::underlineChanged() {
    const bool on = sPd_CheckBox->isChecked();
    RadioButton1->setEnabled(on);
    RadioButton2->setEnabled(on);
}

// Checks the name, then the size. The first that fails gets the focus and the dialog stays open
// with no message. The members are written only after both checks, so a refused OK leaves them as
// they were.
void Tfontfrm::OKBtnClick() {
    const std::string name = Czc_ComboBox->currentText().toStdString();
    if (fd::FindFont(fonts_, name) < 0) {
        Czc_ComboBox->setFocus();
        return;
    }
    double size = 0;
    // Spaces around the size are dropped before parsing, so " 2.5 " is read as "2.5".
    if (!fd::ParseFontSize(Roz_Edit->currentText().trimmed().toStdString(), size)) {
        Roz_Edit->setFocus();
        return;
    }
    fd::StyleChoice c;
    c.Bold = sPo_CheckBox->isChecked();
    c.Italic = sKu_CheckBox->isChecked();
    c.Underline = sPd_CheckBox->isChecked();
    // RadioButton2 can stay checked while underline is off, so it counts only when enabled.
    c.DoubleUnderline = RadioButton2->isEnabled() && RadioButton2->isChecked();
    c.Opaque = sPr_CheckBox->isChecked();
    name_ = name;
    size_ = size;
    flags_ = fd::FlagsFromChoice(c, original_);
    accept();
}

// Collects the scalable system faces first and then has ListVectorFonts add to the same list.
// Bitmap-only families are left out.
std::vector<std::string> Tfontfrm::AvailableFonts() {
    std::vector<std::string> fonts;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isScalable(family)) fonts.push_back(family.toStdString());
    ListVectorFonts(fonts);
    return fonts;
}

// Blocks until the dialog closes. On a cancel only accepted is written; the font name, style
// letter and size keep the caller's values.
void ShowFontDialog(QWidget* owner, std::string& fontName, char& styleLetter, bool& accepted, double& size) {
    Tfontfrm dialog(owner, Tfontfrm::AvailableFonts(), fontName, styleLetter, size);
    accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) return;
    fontName = dialog.FontName();
    styleLetter = dialog.StyleLetter();
    size = dialog.FontSize();
}
