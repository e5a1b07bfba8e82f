/*
 * Runs one popup window that serves many colour boxes in turn. DropDown remembers the box, takes
 * over its colour and shows the window; a palette square, the user's square, the no-colour button
 * or the standard dialog then sets the current colour, hides the window and passes the colour to
 * that box. The box is held by a QPointer, so a choice made after its destruction goes nowhere.
 * Losing activation also closes the window, except while its own colour dialog is up.
 */
#include "shell/dialogs/TColorPickerForm.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QToolButton>

#include "shell/dialogs/TColBtn.h"
#include "shell/dialogs/TColorPickCombo.h"
#include "shell/dialogs/TStayOnTopColorDialog.h"

namespace cp = kavro::colorpicker;

namespace {

// Owns the shared picker. The destructor resets it, so however the picker is deleted, the next
// Shared() makes a new one.
TColorPickerForm* sharedPicker = nullptr;

void place(QWidget* w, const PixelRect& r) { w->setGeometry(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

TColorPickerForm::TColorPickerForm(std::string registryFile)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      customColours_(std::move(registryFile)) {
    setObjectName("ColorPickerForm");
    setFixedSize(cp::PickerClientSize.Width, cp::PickerClientSize.Height);
    setAutoFillBackground(true);

    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(0, 0, width(), height());
    sb_none = new QToolButton(this);
    sb_none->setObjectName("sb_none");
    sb_none->setText("Kolor domyślny");
    sb_none->setAutoRaise(true);
    sb_none->setGeometry(12, 4, 145, 22);
    connect(sb_none, &QToolButton::clicked, this, &TColorPickerForm::sb_noneClick);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(4, 30, 165, 2);

    for (int r = 0; r < cp::PaletteRows; ++r)
        for (int c = 0; c < cp::PaletteColumns; ++c) {
            // Row by row: the button at r, c takes palette entry r * PaletteColumns + c.
            // MarkCurrentColour indexes PaletteDown in the same order.
            const std::size_t i = static_cast<std::size_t>(r * cp::PaletteColumns + c);
            auto* b = new TColBtn(this);
            b->SetSqareColor(cp::Palette()[i]);
            place(b, cp::PaletteButtonRect(r, c));
            connect(b, &TColBtn::clicked, this, [this, b] { Choose(b); });
            PaletteButtons[i] = b;
        }
    UserButton = new TColBtn(this);
    UserButton->setObjectName("UserButton");
    UserButton->SetSqareColor(dialogColour_);
    UserButton->setToolTip("Kolor użytkownika");
    place(UserButton, cp::UserButtonRect());
    connect(UserButton, &TColBtn::clicked, this, [this] { Choose(UserButton); });
    OtherButton = new QToolButton(this);
    OtherButton->setObjectName("OtherButton");
    OtherButton->setAutoRaise(true);
    OtherButton->setText("&Więcej kolorów...");
    OtherButton->setToolTip("Otwórz standardowe okienko wyboru kolorów");
    place(OtherButton, cp::OtherButtonRect(width()));
    connect(OtherButton, &QToolButton::clicked, this, &TColorPickerForm::OtherButtonClick);
}

TColorPickerForm::~TColorPickerForm() {
    // A picker made directly, not through Shared(), leaves the shared one alone.
    if (sharedPicker == this) sharedPicker = nullptr;
}

TColorPickerForm* TColorPickerForm::Shared() {
    if (!sharedPicker) {
        sharedPicker = new TColorPickerForm;
        sharedPicker->hide();
        // Freed at aboutToQuit, while the application object still exists, as a widget must not
        // outlive it. The picker is the connection's context, so freeing it earlier drops the
        // connection too.
        if (auto* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, sharedPicker, [] { FreeShared(); });
    }
    return sharedPicker;
}

bool TColorPickerForm::SharedExists() { return sharedPicker != nullptr; }

void TColorPickerForm::FreeShared() { delete sharedPicker; }

void TColorPickerForm::DropDown(TColorPickCombo* box) {
    const QPoint origin = box->mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel: a box at x = 100 with width 80 gives 100 to
    // 180.
    const PixelRect boxRect{origin.x(), origin.y(), origin.x() + box->width(), origin.y() + box->height()};
    QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const PixelPoint at = cp::PickerPosition(boxRect, {width(), height()},
                                             {s.x(), s.y(), s.x() + s.width(), s.y() + s.height()});
    move(at.X, at.Y);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, box->DropDnColor());
    setPalette(pal);
    served_ = box;
    // Must come before MarkCurrentColour, which reads current_.
    current_ = box->ActiveColor();
    MarkCurrentColour();
    OtherButton->setText(box->OtherBtnCaption());
    show();
    raise();
    // The window has to become active first for a later loss of activation to close it.
    activateWindow();
}

// A click toggles a checkable button by itself, so the state of each square is set anew here at
// every drop-down. The user's square may also change colour, as MarkColour decides.
void TColorPickerForm::MarkCurrentColour() {
    const cp::Marking m = cp::MarkColour(current_, UserButton->SqareColor());
    for (std::size_t i = 0; i < PaletteButtons.size(); ++i) PaletteButtons[i]->setChecked(m.PaletteDown[i]);
    if (m.UserSquare != UserButton->SqareColor()) UserButton->SetSqareColor(m.UserSquare);
    UserButton->setChecked(m.UserDown);
}

void TColorPickerForm::Choose(TColBtn* button) {
    current_ = button->SqareColor();
    // Hidden before the box is told, so slots of its OnChanged run with the picker already gone
    // from the screen.
    hide();
    if (served_) served_->SetActiveColor(current_);
}

void TColorPickerForm::sb_noneClick() {
    current_ = cp::NoColour;
    hide();
    if (served_) served_->SetActiveColor(current_);
}

void TColorPickerForm::OtherButtonClick() {
    // Set before the dialog takes the activation; otherwise changeEvent would hide the picker
    // behind it. Cancelling leaves the picker open and the colours as they were.
    dialogOpen_ = true;
    TStayOnTopColorDialog dialog(this);
    dialog.setCurrentColor(QColor::fromRgb(kavro::gdi::toQRgb(dialogColour_)));
    const bool ok = dialog.exec() == QDialog::Accepted;
    dialogOpen_ = false;
    if (!ok) return;
    dialogColour_ = kavro::gdi::fromQRgb(dialog.selectedColor().rgb());
    // Choose reads the colour from the button, so the button gets the new one first.
    UserButton->SetSqareColor(dialogColour_);
    Choose(UserButton);
}

void TColorPickerForm::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && !dialogOpen_) hide();
}

void TColorPickerForm::keyPressEvent(QKeyEvent* e) {
    // Escape closes the picker and leaves the box's colour unchanged.
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}
