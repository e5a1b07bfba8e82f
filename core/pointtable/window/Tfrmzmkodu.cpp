/*
 * Asks for a code in one line, typed or picked from a menu of recent codes. One menu serves both
 * the shortcut and the right click, and a pick only replaces the line's text, so the caller reads
 * typed and picked codes alike through CodeText().
 */
#include "core/pointtable/window/Tfrmzmkodu.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/pointstore/TPolStr.h"
#include "core/pointstore/recentcodesmenu.h"

Tfrmzmkodu::Tfrmzmkodu(QWidget* parent, const TPolStr* recent, bool characterCodes,
                       std::function<std::string(std::int32_t)> codeText)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zmiana kodu punktów"));
    auto* layout = new QVBoxLayout(this);
    edit_ = new QLineEdit(this);
    layout->addWidget(edit_);
    menu_ = new QMenu(QStringLiteral("Ostatnie kody"), this);
    if (recent) {
        BindRecentCodesMenu(*menu_, *recent, characterCodes, [this, codeText](std::int32_t code) {
            // Without codeText the id itself is written in decimal, so 15 gives "15".
            edit_->setText(QString::fromStdString(codeText ? codeText(code) : std::to_string(code)));
        });
    }
    auto* open = new QAction(QStringLiteral("Ostatnie kody"), this);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // The shortcut works only once the action belongs to a widget.
    addAction(open);
    connect(open, &QAction::triggered, this, [this] { menu_->exec(edit_->mapToGlobal(edit_->rect().bottomLeft())); });
    // Replaces the line's built-in context menu, so that a right click emits the signal connected
    // below.
    edit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->exec(edit_->mapToGlobal(at)); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string Tfrmzmkodu::CodeText() const { return edit_->text().trimmed().toStdString(); }

void Tfrmzmkodu::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    edit_->setFocus();
}
