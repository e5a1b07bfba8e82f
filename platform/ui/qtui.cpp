/*
 * Shows message boxes, a text prompt and a progress dialog with Qt Widgets, with Polish button
 * texts. message and inputText build a dialog on the stack and block in exec until it closes.
 * Progress runs across calls instead: progressStart makes or reuses a dialog held in Impl,
 * progressSet and progressStep move it, and progressHide lets it go. Without a QApplication no
 * dialog is made: message returns its escape answer, inputText returns nothing, and the progress
 * calls keep only their numbers.
 */
#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include "platform/ui/ui.h"

namespace kavro::ui {
namespace {

QString buttonText(Button b) {
    switch (b) {
    case Button::Ok: return QStringLiteral("OK");
    case Button::Cancel: return QStringLiteral("Anuluj");
    case Button::Yes: return QStringLiteral("Tak");
    case Button::No: return QStringLiteral("Nie");
    case Button::Help: return QStringLiteral("Pomoc");
    case Button::Abort: return QStringLiteral("Przerwij");
    case Button::Retry: return QStringLiteral("Ponów");
    case Button::Ignore: return QStringLiteral("Ignoruj");
    case Button::All: return QStringLiteral("Wszystkie");
    case Button::NoToAll: return QStringLiteral("Nie dla wszystkich");
    case Button::YesToAll: return QStringLiteral("Tak dla wszystkich");
    }
    return {};
}

// Several buttons share a role, so a role only guides how the box treats and places them; message
// finds the clicked one by its pointer.
QMessageBox::ButtonRole buttonRole(Button b) {
    switch (b) {
    case Button::Ok: return QMessageBox::AcceptRole;
    case Button::Cancel: return QMessageBox::RejectRole;
    case Button::Yes: return QMessageBox::YesRole;
    case Button::No: return QMessageBox::NoRole;
    case Button::Help: return QMessageBox::HelpRole;
    case Button::Abort: return QMessageBox::RejectRole;
    case Button::Retry: return QMessageBox::AcceptRole;
    case Button::Ignore: return QMessageBox::AcceptRole;
    case Button::All: return QMessageBox::YesRole;
    case Button::NoToAll: return QMessageBox::NoRole;
    case Button::YesToAll: return QMessageBox::YesRole;
    }
    return QMessageBox::InvalidRole;
}

QMessageBox::Icon boxIcon(Icon i) {
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Escape and the window's close button leave no button clicked, so the
// caller's escape answer applies even when that button is not shown.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // QDialog::reject is called directly because QMessageBox's own handling looks for an escape
    // button and ignores the key when it finds none.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            e->accept();
            QDialog::reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    // Skips QMessageBox::closeEvent, which refuses to close without an escape button and otherwise
    // records that button as clicked.
    void closeEvent(QCloseEvent* e) override { QDialog::closeEvent(e); }
};

}  // namespace

struct QtUi::Impl {
    QPointer<QProgressDialog> progress;
    bool cancelled = false;
    int maximum = 0;
    int position = 0;

    void showPosition() {
        if (!progress) return;
        // position may run past the maximum: at 12 of 10 the dialog shows 10. std::clamp needs
        // maximum >= 0, which progressStart ensures.
        progress->setValue(std::clamp(position, 0, maximum));
        // The caller's work keeps this thread busy, so repaints and clicks on the cancel button
        // would otherwise wait. Other pending handlers can run here too.
        QCoreApplication::processEvents();
    }
};

QtUi::QtUi() : impl_(std::make_unique<Impl>()) {}

// The dialog's handler holds a bare Impl pointer, so the dialog goes first, while impl_ still
// exists. Deleting null does nothing.
QtUi::~QtUi() { delete impl_->progress.data(); }

Button QtUi::message(const Message& m) {
    // A plain QCoreApplication or QGuiApplication cannot show widgets, hence the cast and not just
    // a null test.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return m.escapeAnswer;
    QString text = QString::fromStdString(m.text);
    if (m.style == Style::WarningDialog)
        for (const auto& line : m.labels) text += QLatin1Char('\n') + QString::fromStdString(line);
    MessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(m.caption));
    box.setText(text);
    // Without this Qt guesses the format, and a text that looks like HTML would lose its tags.
    box.setTextFormat(Qt::PlainText);
    box.setIcon(boxIcon(m.icon));
    if (m.fontPointSize > 0) {
        QFont f = box.font();
        f.setPointSize(m.fontPointSize);
        box.setFont(f);
    }
    std::vector<std::pair<QAbstractButton*, Button>> buttons;
    for (Button b : m.buttons) {
        QPushButton* pb = box.addButton(buttonText(b), buttonRole(b));
        buttons.emplace_back(pb, b);
        if (buttons.size() == 1) box.setDefaultButton(pb);
    }
    if (m.left >= 0 && m.top >= 0) box.move(m.left, m.top);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& [pb, b] : buttons)
        if (pb == clicked) return b;
    // Reached after Escape or closing, when clicked is null, and also with an empty m.buttons,
    // where Qt adds an OK button that is not in the list.
    return m.escapeAnswer;
}

std::optional<std::string> QtUi::inputText(const std::string& caption, const std::string& prompt,
                                           const std::string& initial) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QString::fromStdString(caption));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(initial));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Anuluj"));
    // Wide enough for the text offered (a path, say), within a small screen.
    const int wanted = dialog.fontMetrics().horizontalAdvance(QString::fromStdString(initial)) + 80;
    const QSize hint = dialog.sizeHint();
    dialog.resize(std::clamp(wanted, hint.width(), 900), hint.height());
    // Cancelling gives nullopt, which differs from accepting an empty text.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

void QtUi::progressStart(int maximum) {
    impl_->cancelled = false;
    impl_->maximum = std::max(maximum, 0);
    impl_->position = 0;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (!impl_->progress) {
        auto* dialog = new QProgressDialog(QApplication::activeWindow());
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setCancelButtonText(QStringLiteral("Anuluj"));
        // With this and the next setting left on, reaching the maximum would reset and hide the
        // dialog; closing it at the end is left to progressHide.
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setMinimumDuration(0);
        Impl* impl = impl_.get();
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, [impl] { impl->cancelled = true; });
        impl_->progress = dialog;
    }
    impl_->progress->setRange(0, impl_->maximum);
    impl_->progress->setValue(0);
    impl_->progress->show();
    QCoreApplication::processEvents();
}

void QtUi::progressSet(int position) {
    impl_->position = position;
    impl_->showPosition();
}

void QtUi::progressStep() {
    ++impl_->position;
    impl_->showPosition();
}

void QtUi::progressHide() {
    if (!impl_->progress) return;
    impl_->progress->hide();
    // deleteLater leaves the dialog intact for its handlers that may still be on the stack;
    // clearing the pointer lets the next progressStart make a new one at once.
    impl_->progress->deleteLater();
    impl_->progress = nullptr;
    QCoreApplication::processEvents();
}

void QtUi::progressCaption(const std::string& text) {
    if (!impl_->progress) return;
    impl_->progress->setLabelText(QString::fromStdString(text));
    QCoreApplication::processEvents();
}

bool QtUi::progressCancelled() {
    // The flag is kept apart from the dialog, so the answer remains after progressHide.
    if (impl_->progress && impl_->progress->wasCanceled()) impl_->cancelled = true;
    return impl_->cancelled;
}

void QtUi::beep() { QApplication::beep(); }

}  // namespace kavro::ui
