/*
 * Lays out the line, text and sheet-size dialogs and turns what the user picked back into plain
 * settings. Each constructor copies the given value, fills its widgets from it and routes OK to
 * its own okClick, which reads the widgets, updates the copy and calls accept(). Cancel goes
 * straight to reject, so the copy then keeps its first value. In the size dialog the paper list,
 * the orientation buttons and the number boxes describe one sheet; the boxes are the source, and
 * the other two are derived from them.
 */
#include "tools/druczek/druczekdialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace kavro::druczek;

// Colour number n is entry n - 1, so number 4 is "czerwony". The order is part of what the
// settings mean: moving an entry would give a stored number another name.
const char* const kColourNames[7] = {"czarny", "biały", "żółty", "czerwony", "zielony", "błekitny", "niebieski"};

namespace druczekdialogs_detail {

QString u(const char* s) { return QString::fromUtf8(s); }

// The row is the colour number less one: 7 selects row 6. A number outside 1 to 7 selects the
// first row.
QComboBox* colourBox(QWidget* parent, int index) {
    auto* box = new QComboBox(parent);
    for (const char* c : kColourNames) box->addItem(u(c));
    box->setCurrentIndex(index >= 1 && index <= 7 ? index - 1 : 0);
    return box;
}

// The value need not be among the items, since the text field holds it. It is written with one
// decimal, so 0.74 shows as 0.7, and that text is what okClick reads back.
QComboBox* editableList(QWidget* parent, std::initializer_list<const char*> items, double value) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    for (const char* i : items) box->addItem(u(i));
    // Comes after the items, because the first item added to an empty editable box puts its own
    // text into the field.
    box->setEditText(QString::number(value, 'f', 1));
    return box;
}

// Connects Cancel only. The accepted signal is left to the caller, whose okClick can refuse the
// input and keep the dialog open.
QDialogButtonBox* okCancel(QDialog* d, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, d);
    buttons->button(QDialogButtonBox::Ok)->setText("OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    QObject::connect(buttons, &QDialogButtonBox::rejected, d, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

// A word drawn turned, as the orientation's sample.
class TurnedSample : public QWidget {
public:
    // A turned word needs its width and height exchanged, which is right for quarter turns only; 4
    // pixels are added as a margin.
    TurnedSample(const QString& text, int angle, QWidget* parent) : QWidget(parent), text_(text), angle_(angle) {
        const QFontMetrics fm(font());
        setFixedSize(angle ? fm.height() + 4 : fm.horizontalAdvance(text) + 4,
                     angle ? fm.horizontalAdvance(text) + 4 : fm.height() + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // With the origin in the middle of the widget, the rotation turns the word about its own
        // centre.
        p.translate(width() / 2, height() / 2);
        p.rotate(angle_);
        const QFontMetrics fm(font());
        // The baseline lies one ascent below the top of the text, and the top half a text height
        // above the origin, so the word is centred both ways.
        p.drawText(-fm.horizontalAdvance(text_) / 2, fm.ascent() - fm.height() / 2, text_);
    }

private:
    QString text_;
    int angle_;
};

// A sheet outline, upright or lying.
QLabel* pagePicture(bool portrait, QWidget* parent) {
    QPixmap pix(portrait ? 24 : 34, portrait ? 34 : 24);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A one-pixel outline covers one pixel more than the given width and height, hence the - 1 to
    // stay inside the pixmap.
    p.drawRect(0, 0, pix.width() - 1, pix.height() - 1);
    // The painter has to let go of the pixmap before the label takes it.
    p.end();
    auto* l = new QLabel(parent);
    l->setPixmap(pix);
    return l;
}

}  // namespace druczekdialogs_detail

using namespace druczekdialogs_detail;

// ---------------------------------------------------------------- line

TLineParamsDialog::TLineParamsDialog(const FormLineSettings& s, QWidget* parent) : QDialog(parent), settings_(s) {
    setWindowTitle(u("Parametry lini"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(u("Typ lini :"), this), 0, 0);
    TypeBox = new QComboBox(this);
    // The row number is the LineType itself: 0 solid, 1 dotted, 2 dashed, as DrawSheet draws them.
    for (const char* t : {"---------------------------", "-   -   -   -   -   -   -", "--- --- --- --- --- --- ---"})
        TypeBox->addItem(u(t));
    TypeBox->setCurrentIndex(s.LineType >= 0 && s.LineType <= 2 ? s.LineType : 0);
    grid->addWidget(TypeBox, 0, 1);
    grid->addWidget(new QLabel(u("Kolor :"), this), 1, 0);
    ColourBox = colourBox(this, s.ColourIndex);
    grid->addWidget(ColourBox, 1, 1);
    grid->addWidget(new QLabel(u("Szerokość :"), this), 2, 0);
    WidthBox = editableList(this, {"0.1", "0.2", "0.5", "0.7", "1.0", "1.5", "2.0"}, s.Width);
    grid->addWidget(WidthBox, 2, 1);
    auto* buttons = okCancel(this, layout);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
}

// The width is read before anything is stored, so an unreadable one leaves settings_ untouched,
// puts the cursor in its box and keeps the dialog open.
void TLineParamsDialog::okClick() {
    const auto width = ReadNumber(WidthBox->currentText().toStdString());
    if (!width) {
        WidthBox->setFocus();
        return;
    }
    settings_.LineType = TypeBox->currentIndex() >= 0 && TypeBox->currentIndex() <= 2 ? TypeBox->currentIndex() : 0;
    const int colour = ColourBox->currentIndex() + 1;
    // With no row selected currentIndex() is -1, which gives colour 0 here and falls back to 1.
    settings_.ColourIndex = colour >= 1 && colour <= 7 ? colour : 1;
    settings_.Width = *width;
    accept();
}

// ---------------------------------------------------------------- text

TTextParamsDialog::TTextParamsDialog(const FormTextSettings& s, QWidget* parent) : QDialog(parent), settings_(s) {
    setWindowTitle(u("Parametry napisów"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    grid->addWidget(new QLabel(u("Kolor :"), this), 0, 0);
    ColourBox = colourBox(this, s.ColourIndex);
    grid->addWidget(ColourBox, 0, 1);
    grid->addWidget(new QLabel(u("Wysokość :"), this), 1, 0);
    HeightBox = editableList(this, {"2.5", "3.5", "5.0", "7.0", "10.0"}, s.Height);
    grid->addWidget(HeightBox, 1, 1);

    auto* styles = new QHBoxLayout;
    Italic = new QCheckBox(u("Kursywa"), this);
    Bold = new QCheckBox(u("Pogrubiony"), this);
    Underline = new QCheckBox(u("Podkreślony"), this);
    // The bits are 1 for italic, 2 for bold and 4 for underline; okClick and DrawSheet use the
    // same ones.
    Italic->setChecked(s.Flags & 1);
    Bold->setChecked(s.Flags & 2);
    Underline->setChecked(s.Flags & 4);
    styles->addWidget(Italic);
    styles->addWidget(Bold);
    styles->addWidget(Underline);
    layout->addLayout(styles);

    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    auto* orient = new QGroupBox(this);
    auto* ol = new QHBoxLayout(orient);
    Orientation[0] = new QRadioButton(u("Poziomo"), orient);
    // The two vertical choices have no caption of their own; a turned sample beside each shows the
    // direction, and the accessible name says it in words.
    Orientation[1] = new QRadioButton(orient);
    Orientation[2] = new QRadioButton(orient);
    Orientation[1]->setAccessibleName(u("Pionowo w górę"));
    Orientation[2]->setAccessibleName(u("Pionowo w dół"));
    ol->addWidget(Orientation[0]);
    ol->addWidget(Orientation[1]);
    ol->addWidget(new TurnedSample(u("Pionowo"), -90, orient));
    ol->addWidget(Orientation[2]);
    ol->addWidget(new TurnedSample(u("Pionowo"), 90, orient));
    // Bit 8 means vertical, and bit 16 counts only together with it: 8 is upward, 24 downward, and
    // 16 alone still horizontal.
    const int o = !(s.Flags & 8) ? 0 : (s.Flags & 16) ? 2 : 1;
    Orientation[static_cast<std::size_t>(o)]->setChecked(true);
    row->addWidget(orient);

    auto* align = new QGroupBox(u("Wyrównanie"), this);
    auto* al = new QGridLayout(align);
    auto* alignGroup = new QButtonGroup(this);
    for (int i = 0; i < 9; ++i) {
        Alignment[static_cast<std::size_t>(i)] = new QRadioButton(align);
        alignGroup->addButton(Alignment[static_cast<std::size_t>(i)], i);
        al->addWidget(Alignment[static_cast<std::size_t>(i)], i / 3, i % 3);
    }
    // The buttons are numbered row by row, so VAlign 1 with HAlign 2 gives 1 * 3 + 2 = 5, middle
    // row at the right. Values above 2 count as 2.
    const int a = std::min(s.VAlign, std::uint8_t{2}) * 3 + std::min(s.HAlign, std::uint8_t{2});
    Alignment[static_cast<std::size_t>(a)]->setChecked(true);
    row->addWidget(align);

    AskText = new QCheckBox(u("Pytaj o tekst"), this);
    AskText->setChecked(s.AskText);
    layout->addWidget(AskText);
    auto* buttons = okCancel(this, layout);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
}

void TTextParamsDialog::okClick() {
    settings_.ColourIndex = ColourBox->currentIndex() + 1;
    // An unreadable height keeps the previous one and the dialog still closes, unlike the width in
    // the line dialog.
    if (const auto h = ReadNumber(HeightBox->currentText().toStdString())) settings_.Height = *h;
    std::uint8_t flags = 0;
    if (Italic->isChecked()) flags |= 1;
    if (Bold->isChecked()) flags |= 2;
    if (Underline->isChecked()) flags |= 4;
    if (Orientation[1]->isChecked()) flags |= 8;
    // Downward needs both bits, as 16 has no effect without 8.
    if (Orientation[2]->isChecked()) flags |= 8 | 16;
    settings_.Flags = flags;
    for (int i = 0; i < 9; ++i)
        if (Alignment[static_cast<std::size_t>(i)]->isChecked()) {
            // Undoes the numbering of the constructor: button 5 gives row 5 / 3 = 1 and column 5 %
            // 3 = 2.
            settings_.VAlign = static_cast<std::uint8_t>(i / 3);
            settings_.HAlign = static_cast<std::uint8_t>(i % 3);
        }
    settings_.AskText = AskText->isChecked();
    accept();
}

// ---------------------------------------------------------------- size

TSizeDialog::TSizeDialog(const SheetExtent& e, QWidget* parent) : QDialog(parent), extent_(e) {
    setWindowTitle(u("Rozmiar"));
    auto* layout = new QVBoxLayout(this);
    PaperBox = new QComboBox(this);
    // The rows follow the order of Papers(), so a row number serves directly as the paper index in
    // paperChosen and boxEdited.
    for (const Paper& p : Papers()) PaperBox->addItem(u(p.Caption));
    PaperBox->addItem(u("Inny"));
    layout->addWidget(PaperBox);

    auto* orient = new QHBoxLayout;
    Portrait = new QRadioButton(u("pionowo"), this);
    Landscape = new QRadioButton(u("poziomo"), this);
    orient->addWidget(pagePicture(true, this));
    orient->addWidget(Portrait);
    orient->addWidget(pagePicture(false, this));
    orient->addWidget(Landscape);
    layout->addLayout(orient);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u("Minimum"), this), 0, 1);
    grid->addWidget(new QLabel(u("Maksimum"), this), 0, 2);
    grid->addWidget(new QLabel(u("X"), this), 1, 0);
    grid->addWidget(new QLabel(u("Y"), this), 2, 0);
    XMin = new QLineEdit(this);
    XMax = new QLineEdit(this);
    YMin = new QLineEdit(this);
    YMax = new QLineEdit(this);
    grid->addWidget(XMin, 1, 1);
    grid->addWidget(XMax, 1, 2);
    grid->addWidget(YMin, 2, 1);
    grid->addWidget(YMax, 2, 2);
    layout->addLayout(grid);
    auto* buttons = okCancel(this, layout);

    // The boxes start with whole millimetres: 296.6 is shown as 297, and OK without an edit then
    // returns 297.
    const auto whole = [](double v) { return QString::number(v, 'f', 0).toStdString(); };
    setBoxes({whole(e.XMin), whole(e.XMax), whole(e.YMin), whole(e.YMax)});
    boxEdited();

    connect(buttons, &QDialogButtonBox::accepted, this, [this] { okClick(); });
    // The signals activated, textEdited and clicked come from the user's actions only. The
    // handlers change one another's widgets by code, and with currentIndexChanged, textChanged or
    // toggled they would set each other off.
    connect(PaperBox, &QComboBox::activated, this, [this](int i) { paperChosen(i); });
    for (QLineEdit* box : {XMin, XMax, YMin, YMax})
        connect(box, &QLineEdit::textEdited, this, [this] { boxEdited(); });
    connect(Portrait, &QRadioButton::clicked, this, [this] { orientationChosen(true); });
    connect(Landscape, &QRadioButton::clicked, this, [this] { orientationChosen(false); });
}

SizeBoxes TSizeDialog::boxes() const {
    return {XMin->text().toStdString(), XMax->text().toStdString(), YMin->text().toStdString(),
            YMax->text().toStdString()};
}

void TSizeDialog::setBoxes(const SizeBoxes& b) {
    XMin->setText(QString::fromStdString(b.XMin));
    XMax->setText(QString::fromStdString(b.XMax));
    YMin->setText(QString::fromStdString(b.YMin));
    YMax->setText(QString::fromStdString(b.YMax));
}

void TSizeDialog::paperChosen(int index) {
    if (index < 0 || index >= kOtherPaper) return;
    // Keeps the chosen orientation; with neither button checked the sheet is taken as upright.
    setBoxes(BoxesForPaper(index, Portrait->isChecked() || !Landscape->isChecked()));
    boxEdited();
}

// While a box is unreadable, for instance half typed, the paper and the orientation stay as they
// were.
void TSizeDialog::boxEdited() {
    const auto c = ChoiceForBoxes(boxes());
    if (!c) return;
    (c->Portrait ? Portrait : Landscape)->setChecked(true);
    PaperBox->setCurrentIndex(c->Paper);
}

// The buttons are set again from the resulting boxes. A 100 by 100 sheet has nothing to exchange
// and counts as upright, so choosing "poziomo" there springs back to "pionowo".
void TSizeDialog::orientationChosen(bool portrait) {
    setBoxes(BoxesForOrientation(boxes(), portrait));
    boxEdited();
}

void TSizeDialog::okClick() {
    const SizeBoxes b = boxes();
    // Same order as in FirstBadBox, whose result is used as an index here.
    QLineEdit* const edits[] = {XMin, XMax, YMin, YMax};
    if (const int bad = FirstBadBox(b); bad >= 0) {
        edits[bad]->setFocus();
        return;
    }
    // Every box was found readable above, so the optionals hold values. The extent takes both
    // minima first and then both maxima, unlike the order of the boxes.
    extent_ = {*ReadNumber(b.XMin), *ReadNumber(b.YMin), *ReadNumber(b.XMax), *ReadNumber(b.YMax)};
    accept();
}
