/*
 * Shows a grid of colour swatches and ends with a colour and an accepted flag. Each way out builds
 * a ColourPopupResult from the current state, lets it apply the action, and copies it back with
 * take() before the dialog closes. Three flags decide whether losing the focus counts as closing:
 * wasActive_, dialogOpen_ and done_. The colour from the standard dialog is put on swatch 0 and
 * then follows the path of a click.
 */
#include "shell/dialogs/Tcolor_dlg.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include "shell/dialogs/TColBtn.h"
#include "shell/dialogs/TStayOnTopColorDialog.h"

namespace cp = kavro::colorpicker;

namespace {

void place(QWidget* w, const PixelRect& r) { w->setGeometry(r.Left, r.Top, r.Width(), r.Height()); }

}  // namespace

Tcolor_dlg::Tcolor_dlg(QWidget* owner, std::int32_t colour, std::string registryFile)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint),
      SelectedColor(colour),
      customColours_(std::move(registryFile)) {
    setObjectName("color_dlg");
    setWindowTitle(QStringLiteral("Wybierz kolor"));
    setFixedSize(190, 205);

    // The loop runs one past the fixed colours because swatch 0 is the user's. Swatch 1 therefore
    // shows Swatches()[0] and swatch 63 shows Swatches()[62].
    for (int i = 0; i <= SwatchCount; ++i) {
        auto* b = new TColBtn(this);
        place(b, cp::SwatchRect(i));
        if (i > 0) b->SetSqareColor(Swatches()[static_cast<std::size_t>(i - 1)]);
        connect(b, &TColBtn::clicked, this, [this, i] { SwatchClick(i); });
        swatches_[static_cast<std::size_t>(i)] = b;
    }
    // One swatch down at a time.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (TColBtn* b : swatches_) group->addButton(b);
    swatches_[0]->setToolTip(QStringLiteral("Kolor użytkownika"));

    DefaultBtn = new QPushButton(QStringLiteral("Kolor domyślny"), this);
    DefaultBtn->setFlat(true);
    DefaultBtn->setGeometry(5, 5, 150, 22);
    connect(DefaultBtn, &QPushButton::clicked, this, [this] {
        cp::ColourPopupResult r{static_cast<cp::Colour>(SelectedColor), Accepted};
        r.DefaultColour();
        take(r);
        accept();
    });
    CloseBtn = new QToolButton(this);
    CloseBtn->setText(QStringLiteral("x"));
    CloseBtn->setToolTip(QStringLiteral("Zamknij"));
    CloseBtn->setAutoRaise(true);
    CloseBtn->setGeometry(163, 5, 22, 22);
    connect(CloseBtn, &QToolButton::clicked, this, [this] {
        cp::ColourPopupResult r{static_cast<cp::Colour>(SelectedColor), Accepted};
        r.CloseButton();
        take(r);
        reject();
    });
    UserBtn = new QPushButton(QStringLiteral("Kolor użytkownika"), this);
    UserBtn->setFlat(true);
    UserBtn->setToolTip(QStringLiteral("Otwórz standardowe okienko wyboru kolorów"));
    // Needs the fixed width set above: 190 - 33 = 157, so the button ends at 186.
    UserBtn->setGeometry(29, 176, width() - 33, 20);
    connect(UserBtn, &QPushButton::clicked, this, &Tcolor_dlg::userBtnClick);
    markColor();
}

void Tcolor_dlg::take(const cp::ColourPopupResult& r) {
    SelectedColor = static_cast<std::int32_t>(r.Selected);
    Accepted = r.Accepted;
}

// Presses the swatch that matches SelectedColor. The swatches must already exist and be in their
// exclusive group, so the constructor calls this last.
void Tcolor_dlg::markColor() {
    const cp::SwatchMarking m =
        cp::MarkSwatches(static_cast<cp::Colour>(SelectedColor), swatches_[0]->SqareColor());
    if (m.UserSquare != swatches_[0]->SqareColor()) swatches_[0]->SetSqareColor(m.UserSquare);
    for (int i = 0; i <= SwatchCount; ++i)
        if (m.Down[static_cast<std::size_t>(i)]) swatches_[static_cast<std::size_t>(i)]->setChecked(true);
}

void Tcolor_dlg::SwatchClick(int i) {
    cp::ColourPopupResult r{static_cast<cp::Colour>(SelectedColor), Accepted};
    r.Swatch(swatches_[static_cast<std::size_t>(i)]->SqareColor());
    take(r);
    accept();
}

void Tcolor_dlg::UserColourChosen(bool ok, cp::Colour c) {
    if (!ok) return;
    swatches_[0]->SetSqareColor(c);
    swatches_[0]->setChecked(true);
    SwatchClick(0);
}

void Tcolor_dlg::userBtnClick() {
    // The standard dialog takes the activation from this popup; without the flag, changeEvent
    // would reject the popup underneath it.
    dialogOpen_ = true;
    TStayOnTopColorDialog dialog(this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(QColor::fromRgb(kavro::gdi::toQRgb(swatches_[0]->SqareColor())));
    // The member Accepted hides QDialog's enumerator here, so the qualified name is needed.
    const bool ok = dialog.exec() == QDialog::Accepted;
    dialogOpen_ = false;
    // After a cancel selectedColor() is invalid, but UserColourChosen returns before it uses the
    // value.
    UserColourChosen(ok, kavro::gdi::fromQRgb(dialog.selectedColor().rgb()));
}

// QDialog's own key handling is not called, so Key() alone decides whether a key that arrives here
// closes the popup.
void Tcolor_dlg::keyPressEvent(QKeyEvent* e) {
    cp::ColourPopupResult r{static_cast<cp::Colour>(SelectedColor), Accepted};
    const bool close = r.Key(e->key() == Qt::Key_Escape);
    take(r);
    if (close) reject();
}

void Tcolor_dlg::done(int r) {
    // Hiding deactivates the popup; that must not turn a choice into a close.
    done_ = true;
    QDialog::done(r);
}

// Makes the popup fit to be shown again: with done_ still set from the last run, losing the focus
// would no longer close it.
void Tcolor_dlg::showEvent(QShowEvent* e) {
    done_ = false;
    wasActive_ = false;
    QDialog::showEvent(e);
}

void Tcolor_dlg::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    // Losing the focus closes the popup with its result as it stands; not
    // while the standard dialog is open over it.
    if (isActiveWindow()) {
        // A deactivation counts only after the popup was active once, so one that arrives while it
        // is still opening does not close it.
        wasActive_ = true;
    } else if (wasActive_ && isVisible() && !dialogOpen_ && !done_) {
        reject();
    }
}
