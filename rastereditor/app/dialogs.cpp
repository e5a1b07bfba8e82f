/*
 * Builds the modal dialogs in their constructors and leaves the input widgets as public members,
 * to be read once the dialog has closed. Widgets are children of their dialog or of a group box in
 * it, so Qt deletes them with the dialog. Most OK buttons lead straight to accept() without
 * looking at the input; the fitting dialog instead parses and checks its texts first and stores
 * the result before it accepts. The capture window has no buttons and closes when the mouse is
 * released.
 */
#include "rastereditor/app/dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/ui.h"
#include "rastereditor/app/config.h"

namespace kavro::gridell {

namespace dialogs_detail {

QString u8(const char* s) { return QString::fromUtf8(s); }

// Creates the buttons, stores them through the reference and pointer arguments, and wires them to
// accept and reject. A null cancel leaves that button out, and cancelText is then not read. The
// returned layout has no parent until the caller adds it to its own.
QHBoxLayout* buttonRow(QDialog* d, QPushButton*& ok, QPushButton** cancel, const char* cancelText) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    ok = new QPushButton(u8("OK"), d);
    ok->setDefault(true);
    row->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    if (cancel) {
        *cancel = new QPushButton(u8(cancelText), d);
        row->addWidget(*cancel);
        QObject::connect(*cancel, &QPushButton::clicked, d, &QDialog::reject);
    }
    return row;
}

}  // namespace dialogs_detail

using namespace dialogs_detail;

QString FittingText(double v) { return QString::fromStdString(FittingNumber(v)); }

TfrmNew::TfrmNew(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8("Nowy"));
    auto* top = new QVBoxLayout(this);
    auto* size = new QFormLayout;
    Width = new QLineEdit(this);
    Height = new QLineEdit(this);
    size->addRow(u8("&Szer.:"), Width);
    size->addRow(u8("&Wysok.:"), Height);
    top->addLayout(size);

    auto* units = new QGroupBox(u8("&Jednostki"), this);
    auto* ul = new QHBoxLayout(units);
    const char* unitNames[] = {"&Piksele", "&Cale", "&Cm"};
    for (int i = 0; i < 3; ++i) {
        Units[i] = new QRadioButton(u8(unitNames[i]), units);
        ul->addWidget(Units[i]);
    }
    // Radio buttons exclude each other within one parent, so units and formats, each in its own
    // group box, keep separate choices.
    Units[0]->setChecked(true);
    top->addWidget(units);

    auto* formats = new QGroupBox(u8("&Format"), this);
    auto* fl = new QVBoxLayout(formats);
    const char* formatNames[] = {"1 bit (czarno & biały)", "4 bit (16 kolorów)", "8 bit (256 kolorów)", "15 bit ",
                                 "16 bit",                 "24 bit (True Color)", "32 bit (True Color)"};
    for (int i = 0; i < 7; ++i) {
        // A caption's "&" is a mnemonic; the format's name shows it as written.
        Formats[i] = new QRadioButton(u8(formatNames[i]).replace('&', "&&"), formats);
        fl->addWidget(Formats[i]);
    }
    Formats[5]->setChecked(true);
    top->addWidget(formats);

    auto* colourRow = new QHBoxLayout;
    auto* colourLabel = new QLabel(u8("&Kolor tła:"), this);
    Swatch = new QLabel(this);
    Swatch->setFixedSize(40, 20);
    // Without this the label would not paint the palette's Window colour, which is how SetColour
    // shows the choice.
    Swatch->setAutoFillBackground(true);
    ColourButton = new QPushButton(u8("..."), this);
    // Alt with the label's mnemonic letter moves the focus to the button, as a label cannot take
    // the input itself.
    colourLabel->setBuddy(ColourButton);
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(Swatch);
    colourRow->addWidget(ColourButton);
    colourRow->addStretch();
    top->addLayout(colourRow);
    // Has to follow the creation of Swatch, whose palette SetColour changes.
    SetColour(Qt::white);
    connect(ColourButton, &QPushButton::clicked, this, [this] {
        QColorDialog d(colour_, this);
        d.setOption(QColorDialog::DontUseNativeDialog);
        // Cancelling the colour dialog keeps the previous colour.
        if (d.exec() == QDialog::Accepted) SetColour(d.selectedColor());
    });

    Stretch = new QCheckBox(u8("&rozciągnij"), this);
    top->addWidget(Stretch);
    top->addLayout(buttonRow(this, OkButton, &CancelButton, "Anuluj"));
    // Comes last because the size hint depends on everything already placed in the layout; a row
    // added later would be squeezed into the fixed size.
    setFixedSize(sizeHint());
}

void TfrmNew::SetColour(const QColor& c) {
    colour_ = c;
    QPalette p = Swatch->palette();
    p.setColor(QPalette::Window, c);
    Swatch->setPalette(p);
}

// The index follows the order of the buttons and matches the units argument of NewImageSize: 0
// pixels, 1 inches, 2 centimetres.
int TfrmNew::UnitIndex() const {
    for (int i = 0; i < 3; ++i)
        if (Units[i]->isChecked()) return i;
    return 0;
}

int TfrmNew::FormatIndex() const {
    for (int i = 0; i < 7; ++i)
        if (Formats[i]->isChecked()) return i;
    // The same format that the constructor checks at the start.
    return 5;
}

void TfrmNew::SetFormatIndex(int i) {
    // An index outside 0 to 6 leaves the selection as it is; a valid one also unchecks the other
    // formats, as the buttons are exclusive.
    if (i >= 0 && i < 7) Formats[i]->setChecked(true);
}

TfrmCapture::TfrmCapture(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(u8("Przechwyć"));
    setCursor(Qt::CrossCursor);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect all = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    // Grabbed in the constructor, before this window is shown, so the picture does not contain the
    // window itself.
    if (screen) snapshot_ = screen->grabWindow(0);
    // The window covers the screen exactly, so mouse positions in it are offsets from the screen's
    // top left corner and fit the snapshot.
    setGeometry(all);
}

void TfrmCapture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!snapshot_.isNull()) p.drawPixmap(0, 0, snapshot_);
    if (Dragging) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // Only this temporary rectangle is normalised, so that a drag up or to the left draws
        // properly; the four members keep the order of the drag.
        p.drawRect(QRect(QPoint(Left, Top), QPoint(Right, Bottom)).normalized());
    }
}

void TfrmCapture::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    Dragging = true;
    // Both corners start at the press point, so a click without movement leaves Left equal to
    // Right and Top equal to Bottom.
    Left = Right = e->position().toPoint().x();
    Top = Bottom = e->position().toPoint().y();
    update();
}

void TfrmCapture::mouseMoveEvent(QMouseEvent* e) {
    if (!Dragging) return;
    Right = e->position().toPoint().x();
    Bottom = e->position().toPoint().y();
    update();
}

// Does not read the release position: Right and Bottom stay as the last move left them. Accepting
// ends the modal loop, and the corners can then be read from the members.
void TfrmCapture::mouseReleaseEvent(QMouseEvent*) {
    Dragging = false;
    update();
    accept();
}

TfrmDefineSel::TfrmDefineSel(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8("Definiowanie selekcji"));
    auto* top = new QVBoxLayout(this);
    // ea and eb are references to the member pointers, so each call fills two of the four fields
    // while building its group box.
    auto group = [this, top](const char* title, const char* a, const char* b, QLineEdit*& ea, QLineEdit*& eb) {
        auto* g = new QGroupBox(u8(title), this);
        auto* f = new QFormLayout(g);
        ea = new QLineEdit(g);
        eb = new QLineEdit(g);
        f->addRow(u8(a), ea);
        f->addRow(u8(b), eb);
        top->addWidget(g);
    };
    group("Lewy górny narożnik:", "X1 :", "Y1 :", X1, Y1);
    group("Prawy dolny narożnik:", "X2 :", "Y2 :", X2, Y2);
    // The button needs no member, because buttonRow has already connected it to reject.
    QPushButton* cancel = nullptr;
    top->addLayout(buttonRow(this, OkButton, &cancel, "Cancel"));
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8("O programie ..."));
    auto* top = new QVBoxLayout(this);
    auto* panel = new QLabel(this);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    panel->setAlignment(Qt::AlignCenter);
    panel->setText(u8("Gridell - edytor plików graficznych"));
    panel->setMinimumSize(300, 120);
    top->addWidget(panel);
    Link = new QLabel(u8("<a href=\"https://kavro.example/\" style=\"color: navy\">kavro.example</a>"), this);
    // The label opens the address itself, so no slot for a link click is needed.
    Link->setOpenExternalLinks(true);
    Link->setAlignment(Qt::AlignCenter);
    top->addWidget(Link);
    // The null pointer means no cancel button; Escape still closes the window, as in any QDialog.
    top->addLayout(buttonRow(this, OkButton, nullptr, ""));
}

// values_ starts as a copy of g, so Values() returns the parameters passed in until Ok() has
// accepted new ones.
Twpas_dlg::Twpas_dlg(const rastereditor::EditorGeoref& g, QWidget* parent) : QDialog(parent), values_(g) {
    setWindowTitle(u8("Parametry wpasowania"));
    auto* top = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto box = [this, f](const char* label, double v) {
        auto* e = new QLineEdit(FittingText(v), this);
        // Makes room for a sign, seven digits and all 15 decimals, so that usual coordinates are
        // visible without scrolling.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u8("-0000000.000000000000000")) + 16);
        f->addRow(u8(label), e);
        return e;
    };
    PixelX = box("Rozmiar piksela po osi X:", g.PixelSizeX);
    PixelY = box("Rozmiar piksela po osi Y:", g.PixelSizeY);
    InsertX = box("Współrzędna X wpięcia rastra:", g.InsertX);
    InsertY = box("Współrzędna Y wpięcia rastra:", g.InsertY);
    top->addLayout(f);
    HalfPixel = new QPushButton(u8("½"), this);
    HalfPixel->setToolTip(u8("Przesuń współrzędne wpięcia o pół piksela"));
    connect(HalfPixel, &QPushButton::clicked, this, &Twpas_dlg::ShiftHalfPixel);
    auto* row = new QHBoxLayout;
    row->addWidget(HalfPixel);
    row->addStretch();
    OkButton = new QPushButton(u8("&OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(u8("&Anuluj"), this);
    row->addWidget(OkButton);
    row->addWidget(CancelButton);
    top->addLayout(row);
    // Goes to Ok() and not directly to accept(), as buttonRow would wire it; otherwise the window
    // would close on unchecked input.
    connect(OkButton, &QPushButton::clicked, this, &Twpas_dlg::Ok);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Works on the texts now in the boxes, not on values_, so unsaved edits count and each press
// shifts by another half pixel. With PixelX 0.5 and InsertX 1000 the new text is 1000.25; a PixelY
// of -0.5 moves InsertY 2000 to 1999.75. All four texts are parsed before a box changes, so a bad
// number leaves every box as it was.
void Twpas_dlg::ShiftHalfPixel() {
    double px = 0, py = 0, ix = 0, iy = 0;
    if (!ParseDecimal(PixelX->text().toStdString(), px) || !ParseDecimal(PixelY->text().toStdString(), py) ||
        !ParseDecimal(InsertX->text().toStdString(), ix) || !ParseDecimal(InsertY->text().toStdString(), iy)) {
        ui::showError("Wartości muszą być liczbami.");
        return;
    }
    InsertX->setText(FittingText(ix + px / 2));
    InsertY->setText(FittingText(iy + py / 2));
}

void Twpas_dlg::Ok() {
    // Filled separately so that a refused input, perhaps half parsed, never reaches values_.
    rastereditor::EditorGeoref g;
    std::string why;
    if (!ParseDecimal(PixelX->text().toStdString(), g.PixelSizeX) ||
        !ParseDecimal(PixelY->text().toStdString(), g.PixelSizeY) ||
        !ParseDecimal(InsertX->text().toStdString(), g.InsertX) ||
        !ParseDecimal(InsertY->text().toStdString(), g.InsertY))
        why = "Wartości muszą być liczbami.";
    else
        why = CheckFitting(g);
    if (!why.empty()) {
        ui::showError(why);
        return;
    }
    // Stored before accept(), so Values() is up to date when the dialog reports its result.
    values_ = g;
    accept();
}

Tdane_geo_dlg::Tdane_geo_dlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(u8("Dane do pliku GEO"));
    auto* top = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    System = new QComboBox(this);
    // The listed names are only suggestions; any other text can be typed.
    System->setEditable(true);
    System->addItems({u8("PUWG2000S5"), u8("PUWG2000S6"), u8("PUWG2000S7"), u8("PUWG2000S8")});
    f->addRow(u8("Układ:"), System);
    top->addLayout(f);
    auto* group = new QGroupBox(u8("Parametry:"), this);
    auto* gf = new QFormLayout(group);
    Teryt = new QLineEdit(group);
    Precinct = new QLineEdit(group);
    gf->addRow(u8("Oznaczenie teryt.:"), Teryt);
    gf->addRow(u8("Nazwa obrębu:"), Precinct);
    top->addWidget(group);
    auto* row = new QHBoxLayout;
    row->addStretch();
    OkButton = new QPushButton(u8("&OK"), this);
    OkButton->setDefault(true);
    row->addWidget(OkButton);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    top->addLayout(row);
}

}  // namespace kavro::gridell
