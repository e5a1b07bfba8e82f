/*
 * Shows a small dialog with a fixed palette, one slot for a colour of the user's own and a button
 * for the default colour. The constructor builds the buttons and checks the one that matches the
 * colour passed in. A choice is stored in SelectedColor before accept() closes the dialog, so the
 * caller reads it from there afterwards. Slot 0 is the user's colour, and slots 1 to SwatchCount
 * map to palette entries 0 to SwatchCount - 1.
 */
#include "core/pointtable/window/Tcolor_dlg.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

namespace {

// Red sits in the lowest byte, unlike Qt's QRgb, so colours must pass through these helpers:
// rgb(255, 102, 0) is 255 + 102 * 256 = 26367.
constexpr std::int32_t rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
QColor qColour(std::int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
std::int32_t fromQColour(const QColor& c) { return rgb(c.red(), c.green(), c.blue()); }

}  // namespace

// The order is the layout: the constructor places nine entries to a row, so moving one moves its
// button. The 63 colours fill seven rows.
const std::array<std::int32_t, Tcolor_dlg::SwatchCount>& Tcolor_dlg::Swatches() {
    static const std::array<std::int32_t, SwatchCount> s{
        rgb(0, 0, 0),       rgb(128, 128, 128), rgb(64, 0, 0),      rgb(114, 46, 0),    rgb(64, 64, 0),
        rgb(0, 64, 0),      rgb(0, 64, 64),     rgb(0, 0, 64),      rgb(64, 0, 64),     rgb(32, 32, 32),
        rgb(144, 144, 144), rgb(128, 0, 0),     rgb(173, 69, 0),    rgb(128, 128, 0),   rgb(0, 128, 0),
        rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 0, 128),   rgb(48, 48, 48),    rgb(160, 160, 160),
        rgb(192, 0, 0),     rgb(216, 86, 0),    rgb(192, 192, 0),   rgb(0, 192, 0),     rgb(0, 192, 192),
        rgb(0, 0, 192),     rgb(192, 0, 192),   rgb(64, 64, 64),    rgb(176, 176, 176), rgb(255, 0, 0),
        rgb(255, 102, 0),   rgb(255, 255, 0),   rgb(0, 255, 0),     rgb(0, 255, 255),   rgb(0, 0, 255),
        rgb(255, 0, 255),   rgb(80, 80, 80),    rgb(192, 192, 192), rgb(255, 64, 64),   rgb(255, 154, 87),
        rgb(255, 255, 64),  rgb(64, 255, 64),   rgb(64, 255, 255),  rgb(64, 64, 255),   rgb(255, 64, 255),
        rgb(96, 96, 96),    rgb(208, 208, 208), rgb(255, 128, 128), rgb(255, 190, 146), rgb(255, 255, 128),
        rgb(128, 255, 128), rgb(128, 255, 255), rgb(128, 128, 255), rgb(255, 128, 255), rgb(112, 112, 112),
        rgb(255, 255, 255), rgb(255, 192, 192), rgb(255, 224, 203), rgb(255, 255, 192), rgb(192, 255, 192),
        rgb(192, 255, 255), rgb(192, 192, 255), rgb(255, 192, 255),
    };
    return s;
}

Tcolor_dlg::Tcolor_dlg(QWidget* owner, std::int32_t colour) : QDialog(owner), SelectedColor(colour) {
    setObjectName("color_dlg");
    setWindowTitle(QStringLiteral("Wybierz kolor"));
    setFixedSize(190, 205);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // The slot number serves as group id, as index into swatches_ and as the argument of
    // SwatchClick(), so the three must stay equal.
    auto make = [this, group](int i, int x, int y) {
        auto* b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setGeometry(x, y, 20, 20);
        b->setIconSize(QSize(14, 14));
        group->addButton(b, i);
        swatches_[static_cast<std::size_t>(i)] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { SwatchClick(i); });
    };
    for (int i = 1; i <= SwatchCount; ++i) {
        // Slot 10 starts the second row at (5, 53); slot 63 ends the seventh at (165, 153), just
        // above the user's slot at y = 176.
        make(i, 5 + 20 * ((i - 1) % 9), 33 + 20 * ((i - 1) / 9));
        paintSwatch(i, Swatches()[static_cast<std::size_t>(i - 1)]);
    }
    make(0, 5, 176);
    swatches_[0]->setToolTip(QStringLiteral("Kolor użytkownika"));
    DefaultBtn = new QPushButton(QStringLiteral("Kolor domyślny"), this);
    DefaultBtn->setFlat(true);
    DefaultBtn->setGeometry(5, 5, 150, 22);
    connect(DefaultBtn, &QPushButton::clicked, this, [this] {
        // NoColour stands for the default colour, so this is an accepted choice and not a
        // cancellation.
        SelectedColor = NoColour;
        accept();
    });
    CloseBtn = new QToolButton(this);
    CloseBtn->setText(QStringLiteral("x"));
    CloseBtn->setToolTip(QStringLiteral("Zamknij"));
    CloseBtn->setAutoRaise(true);
    CloseBtn->setGeometry(163, 5, 22, 22);
    connect(CloseBtn, &QToolButton::clicked, this, [this] {
        Accepted = false;
        reject();
    });
    UserBtn = new QPushButton(QStringLiteral("Kolor użytkownika"), this);
    UserBtn->setFlat(true);
    UserBtn->setToolTip(QStringLiteral("Otwórz standardowe okienko wyboru kolorów"));
    UserBtn->setGeometry(29, 176, width() - 33, 20);
    connect(UserBtn, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(qColour(userColour_), this, QStringLiteral("Kolor"));
        // The colour is invalid when the user cancels the standard dialog; this one then stays
        // open with nothing changed.
        if (!c.isValid()) return;
        // Must come before SwatchClick(0), which takes its colour from userColour_ and closes the
        // dialog.
        userColour_ = fromQColour(c);
        paintSwatch(0, userColour_);
        SwatchClick(0);
    });
    // Comes last because it needs every button, slot 0 included.
    markColor();
}

void Tcolor_dlg::paintSwatch(int i, std::int32_t colour) {
    QPixmap glyph(14, 14);
    glyph.fill(qColour(colour));
    QPainter p(&glyph);
    p.setPen(QColor(128, 128, 128));
    // The outline of a 13 by 13 rectangle covers pixels 0 to 13, the full edge of the 14-pixel
    // glyph.
    p.drawRect(0, 0, 13, 13);
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    swatches_[static_cast<std::size_t>(i)]->setIcon(QIcon(glyph));
}

void Tcolor_dlg::markColor() {
    bool found = false;
    for (int i = 1; i <= SwatchCount; ++i) {
        const bool on = Swatches()[static_cast<std::size_t>(i - 1)] == SelectedColor;
        // Only the first match is checked, as the buttons form an exclusive group.
        swatches_[static_cast<std::size_t>(i)]->setChecked(on && !found);
        found = found || on;
    }
    // A colour outside the palette becomes the user's colour and is checked in slot 0. NoColour
    // and negative values leave every swatch unchecked.
    if (!found && SelectedColor >= 0 && SelectedColor != NoColour) {
        userColour_ = SelectedColor;
        paintSwatch(0, userColour_);
        swatches_[0]->setChecked(true);
    }
}

void Tcolor_dlg::SwatchClick(int i) {
    SelectedColor = i == 0 ? userColour_ : Swatches()[static_cast<std::size_t>(i - 1)];
    accept();
}

// The key is not passed on to QDialog, so Enter arriving here presses no default button; Escape
// still closes the dialog as rejected.
void Tcolor_dlg::keyPressEvent(QKeyEvent* e) {
    Accepted = false;
    if (e->key() == Qt::Key_Escape) reject();
}
