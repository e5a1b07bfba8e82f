#pragma once
// Keys typed as a user types them: each to the widget that has the focus at
// that moment, pressed and released, with the events of the press handled
// before the next key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChar>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace kavro::testing {

// `settle`: rounds of event processing after the key (a window that
// reloads its grid after an edit may need a few).
inline void typeKey(int key, const QString& text = {}, int settle = 1) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no widget has the focus";
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : w, &release);
    for (int i = 0; i < settle; ++i) QApplication::processEvents();
}

// Text typed key by key: digits, letters, '.' and '-' with their own keys.
inline void typeText(const QString& text, int settle = 1) {
    for (QChar ch : text) {
        const char16_t u = ch.toUpper().unicode();
        const int key = ch.isDigit()          ? Qt::Key_0 + ch.digitValue()
                        : ch == '.'           ? Qt::Key_Period
                        : ch == '-'           ? Qt::Key_Minus
                        : u >= 'A' && u <= 'Z' ? Qt::Key_A + (u - 'A')
                                              : Qt::Key_unknown;
        typeKey(key, QString(ch), settle);
    }
}

}  // namespace kavro::testing
