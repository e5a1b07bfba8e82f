/*
 * Builds the widgets and hooks that the template dialogs share. ModalRun and ColourBoxMaker each
 * hand out a reference to one function-local static, so assigning through it changes the behaviour
 * for all later calls of RunModal and MakeColourBox. An empty function in either falls back to the
 * built-in behaviour.
 */
#include "map/templates/dialogsupport.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "map/templates/templateeditor.h"

namespace kavro::templates {

ModalRunner& ModalRun() {
    static ModalRunner run = [](QDialog& d) { return d.exec(); };
    return run;
}

int RunModal(QDialog& dialog) { return ModalRun() ? ModalRun()(dialog) : dialog.exec(); }

ColourBoxFactory& ColourBoxMaker() {
    static ColourBoxFactory maker;
    return maker;
}

namespace {

// The lowest byte is red, then green, then blue: 0x0000FF fills the icon with pure red.
QIcon swatch(std::int32_t bgr) {
    QPixmap p(16, 16);
    p.fill(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    return QIcon(p);
}

}  // namespace

ColourBox MakeColourBox(QWidget* parent) {
    if (ColourBoxMaker()) return ColourBoxMaker()(parent);
    auto* combo = new QComboBox(parent);
    combo->addItem(QStringLiteral("Kolor domyślny"), NoColour);
    ColourBox box;
    box.Widget = combo;
    // Get and Set hold the bare combo pointer, so they may be called only while that widget lives.
    box.Get = [combo] { return combo->currentData().toInt(); };
    box.Set = [combo](std::int32_t c) {
        int at = combo->findData(c);
        // A colour not yet listed is appended and then selected, so Get returns what Set was
        // given.
        if (at < 0) {
            combo->addItem(swatch(c), QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')), c);
            at = combo->count() - 1;
        }
        combo->setCurrentIndex(at);
    };
    return box;
}

QComboBox* MakeLayerField(QWidget* parent, const std::vector<std::string>& layers, bool typing) {
    auto* c = new QComboBox(parent);
    c->setMaxVisibleItems(20);
    for (const std::string& l : layers) c->addItem(QString::fromStdString(l));
    // Must come before lineEdit(), which is null on a combo that is not editable.
    c->setEditable(typing);
    if (typing) {
        c->setInsertPolicy(QComboBox::NoInsert);
        QLineEdit* e = c->lineEdit();
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString up = t.toUpper();
            if (up != t) {
                const int at = e->cursorPosition();
                // setText moves the cursor to the end, hence the restore. It does not emit
                // textEdited, so the handler is not entered again.
                e->setText(up);
                e->setCursorPosition(at);
            }
        });
    }
    return c;
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog) {
    auto* b = new QDialogButtonBox(dialog);
    b->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName("OKBtn");
    b->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)->setObjectName("CancelBtn");
    QObject::connect(b, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return b;
}

}  // namespace kavro::templates
