/*
 * Puts a window of keys and labels over a Calculator that does all the arithmetic. Mouse clicks
 * and keyboard input both end in press(), which turns a caption into one calculator call and then
 * refreshes the labels. The captions thus tie together the key table, the map of buttons and the
 * dispatch, and must match in all three.
 */
#include "shell/dialogs/Tkalk_frm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "shell/dialogs/smalldialogs.h"

using kavro::calc::Op;

namespace {

// Five keys to a row.
const char* const KeyRows[5][5] = {
    {"MC", "MR", "MS", "M+", "C"},
    {"7", "8", "9", "/", "←"},
    {"4", "5", "6", "*", "CE"},
    {"1", "2", "3", "-", "±"},
    {"0", ".", "%", "+", "="},
};

constexpr int ClientWidth = 150;
constexpr int ClientHeight = 130;

}  // namespace

Tkalk_frm::Tkalk_frm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    // The pointer that OpenCalculator returns dangles once the window is closed, so a caller that
    // keeps it needs a QPointer or similar.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Kalkulator");
    setFixedSize(ClientWidth, ClientHeight);

    Display = new QLabel(this);
    Display->setObjectName("Display");
    Display->setFrameShape(QFrame::Panel);
    Display->setFrameShadow(QFrame::Sunken);
    Display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Display->setAutoFillBackground(true);
    Display->setBackgroundRole(QPalette::Base);
    Display->setGeometry(2, 2, ClientWidth - 4, 20);
    Memory = new QLabel(this);
    Memory->setObjectName("Memory");
    Memory->setGeometry(4, 23, 30, 12);
    Items = new QLabel(this);
    Items->setObjectName("Items");
    Items->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Items->setGeometry(ClientWidth - 64, 23, 60, 12);

    const int top = 36;
    // Integer division: (150 - 4) / 5 gives 29 and (130 - 36 - 2) / 5 gives 18, so the grid ends
    // at x = 147 and y = 126, inside the client area.
    const int keyWidth = (ClientWidth - 4) / 5;
    const int keyHeight = (ClientHeight - top - 2) / 5;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            const QString caption = QString::fromUtf8(KeyRows[r][c]);
            auto* key = new QPushButton(caption, this);
            // Without this a clicked button would take the focus, and Space would press it again
            // instead of reaching keyPressEvent.
            key->setFocusPolicy(Qt::NoFocus);
            key->setGeometry(2 + c * keyWidth, top + r * keyHeight, keyWidth, keyHeight);
            connect(key, &QPushButton::clicked, this, [this, caption] { press(caption); });
            // The map only finds the buttons; the window owns them as their parent.
            keys_[caption] = key;
        }
    refresh();
}

QPushButton* Tkalk_frm::Key(const QString& caption) const {
    const auto it = keys_.find(caption);
    return it == keys_.end() ? nullptr : it->second;
}

void Tkalk_frm::press(const QString& k) {
    if (k.size() == 1 && k[0].isDigit()) calc_.Digit(k[0].digitValue());
    else if (k == ".") calc_.Point();
    else if (k == "+") calc_.Operator(Op::Add);
    else if (k == "-") calc_.Operator(Op::Subtract);
    else if (k == "*") calc_.Operator(Op::Multiply);
    else if (k == "/") calc_.Operator(Op::Divide);
    else if (k == "=") calc_.Equals();
    else if (k == "%") calc_.Percent();
    else if (k == "±") calc_.ChangeSign();
    else if (k == "←") calc_.Backspace();
    else if (k == "C") calc_.Clear();
    else if (k == "CE") calc_.ClearEntry();
    else if (k == "MC") calc_.MemoryClear();
    else if (k == "MR") calc_.MemoryRecall();
    else if (k == "MS") calc_.MemoryStore();
    else if (k == "M+") calc_.MemoryAdd();
    // Refreshing even after an unknown caption is harmless: the labels are simply set again from
    // the calculator's state.
    refresh();
}

void Tkalk_frm::refresh() {
    Display->setText(QString::fromStdString(calc_.Display()));
    Memory->setText(calc_.HasMemory() ? "M" : "");
    Items->setText(QString::number(calc_.ItemCount()));
}

void Tkalk_frm::keyPressEvent(QKeyEvent* e) {
    const QString text = e->text();
    switch (e->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return: press("="); return;
    case Qt::Key_Backspace: press("←"); return;
    case Qt::Key_Escape: press("C"); return;
    case Qt::Key_Delete: press("CE"); return;
    default: break;
    }
    // The decimal comma, as on a Polish numeric keypad, enters a point, since the calculator's
    // entry is parsed with '.' only.
    if (text == ",") {
        press(".");
        return;
    }
    // Typed text counts only when it is itself a key's caption. "C" is left out so that a typed
    // capital letter does not wipe the calculation; Esc does that.
    if (text.size() == 1 && Key(text) && text != "C") {
        press(text);
        return;
    }
    QWidget::keyPressEvent(e);
}

QWidget* OpenCalculator(QWidget* owner) {
    auto* w = new Tkalk_frm(owner);
    // Over the middle of its owner, not in the screen's corner.
    if (owner) {
        // The owner may be a child widget with coordinates relative to its parent, so its
        // top-level window's frame, in screen coordinates, is used. The fixed size is already set,
        // so half of it, 75 by 65, is valid before the window is shown.
        const QRect area = owner->window()->frameGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->show();
    return w;
}
