/*
 * Plays a text script against a live editor window. Each line is split into an action word and the
 * rest, turned into Qt mouse or key events and sent to the widget concerned. Pending events are
 * processed after each click or typed character, so one action's effects can settle before the
 * next. The first line that cannot be carried out ends the run with a message holding its number.
 */
#include "tools/symbolarz/testscript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <fstream>
#include <sstream>

#include "tools/symbolarz/TEdytor_sym.h"
#include "tools/symbolarz/symbolview.h"

namespace kavro::symbolarz {

namespace testscript_detail {

void clickAt(QWidget* w, QPoint at, Qt::MouseButton b) {
    const QPointF local(at), global(w->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QApplication::processEvents();
}

}  // namespace testscript_detail

using testscript_detail::clickAt;

std::string RunTestScript(TEdytor_sym& window, const std::string& path) {
    std::ifstream in(path);
    if (!in) return "no script " + path;
    // An action may destroy the window; QPointer then turns null, and the check before the next
    // line reports it.
    QPointer<TEdytor_sym> w(&window);
    std::string line;
    int no = 0;
    while (std::getline(in, line)) {
        ++no;
        if (!w) return "line " + std::to_string(no) + ": the window is gone";
        std::istringstream words(line);
        std::string what;
        words >> what;
        std::string rest;
        // Skipping only the leading blanks keeps those inside the argument: "button Save as" gives
        // "button" and "Save as".
        std::getline(words >> std::ws, rest);
        const QString arg = QString::fromStdString(rest);
        if (what.empty()) continue;
        if (what == "key") {
            for (QChar ch : arg) {
                // Asked anew for each character, since handling one key may move the focus.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w->Numer);
                // '7' becomes Key_0 + 7, that is Key_7; any other character travels only as the
                // event's text.
                const int key = ch.isDigit() ? Qt::Key_0 + ch.digitValue() : Qt::Key_unknown;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(target, &release);
                QApplication::processEvents();
            }
        } else if (what == "button") {
            QAbstractButton* found = nullptr;
            // The loop does not stop at a match, so the last visible one is clicked.
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible() && (b->text() == arg || b->toolTip() == arg)) found = b;
            if (!found) return "line " + std::to_string(no) + ": no button " + rest;
            clickAt(found, found->rect().center(), Qt::LeftButton);
        } else if (what == "view") {
            std::istringstream a(rest);
            int u = 0, v = 0;
            std::string side;
            if (!(a >> u >> v >> side)) return "line " + std::to_string(no) + ": view <u> <v> left|right";
            clickAt(w->Im, PixelOfUnit({u, v}, w->Im->Centre()), side == "right" ? Qt::RightButton : Qt::LeftButton);
        } else {
            return "line " + std::to_string(no) + ": unknown action " + what;
        }
    }
    return {};
}

}  // namespace kavro::symbolarz
