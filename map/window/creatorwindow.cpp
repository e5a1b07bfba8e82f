/*
 * Puts a text field and three exclusive toggles over a CreatorInput. The toggles write the chosen
 * kind straight into it, and Return passes the typed text to its Enter(), with objectMade emitted
 * on success.
 */
#include "map/window/creatorwindow.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "map/control/creator.h"
#include "map/window/shielded.h"

namespace kavro::mapwindow {

// The input is held by reference and must outlive the window.
Tfw_kre::Tfw_kre(CreatorInput& input, QWidget* parent) : QWidget(parent, Qt::Tool), input_(input) {
    setObjectName("fw_kre");
    setWindowTitle(QString::fromUtf8("Kreator obiektów"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    list_ = new QLineEdit(this);
    list_->setObjectName("ed_kreator");
    list_->setMinimumWidth(220);
    l->addWidget(list_);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const auto toggle = [&](const char* name, const char* hint, const char* text, char kind) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(hint));
        b->setText(QString::fromUtf8(text));
        b->setCheckable(true);
        // Set before the connection below, so showing the current kind does not write it back.
        b->setChecked(input_.Kind == kind);
        group->addButton(b);
        l->addWidget(b);
        // Captures kind by value because the slot outlives this constructor. Switching also
        // reports the button that goes off; acting only on "on" keeps it from overwriting the new
        // kind.
        connect(b, &QToolButton::toggled, this, [this, kind](bool on) {
            if (on) input_.Kind = kind;
        });
        return b;
    };
    closed_ = toggle("sb_kre_z", "Obiekty zamknięte", "Z", 'z');
    open_ = toggle("sb_kre_o", "Obiekty otwarte", "O", 'o');
    curve_ = toggle("sb_kre_s", "Krzywe", "K", 'b');
    connect(list_, &QLineEdit::returnPressed, this, &Tfw_kre::enter);
}

QToolButton* Tfw_kre::Toggle(char kind) const {
    switch (kind) {
    case 'z': return closed_;
    case 'o': return open_;
    case 'b': return curve_;
    default: return nullptr;
    }
}

// made starts false, so an Enter() that does not complete counts as nothing made. The text then
// stays as typed for correction; after success it is selected, so the next entry replaces it.
void Tfw_kre::enter() {
    bool made = false;
    shielded([&] { made = input_.Enter(list_->text().toStdString()); });
    if (!made) return;
    list_->selectAll();
    emit objectMade();
}

}  // namespace kavro::mapwindow
