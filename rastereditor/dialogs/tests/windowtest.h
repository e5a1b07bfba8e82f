#pragma once
// Driving a modal window as a user does: keys and clicks once it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

namespace kavro::rdialogs::testing {

inline void Settle(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Runs `gestures` on the next modal window once it is up; a window they
// left open is closed so that a failure does not hang the run.
template <class W = QWidget>
void WhenShown(std::function<void(W*)> gestures) {
    QTimer::singleShot(0, [gestures] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            ADD_FAILURE() << "no modal window";
            return;
        }
        Settle(w);
        auto* window = dynamic_cast<W*>(w);
        if (!window) ADD_FAILURE() << "another window: " << w->objectName().toStdString();
        else gestures(window);
        if (w->isVisible()) {
            ADD_FAILURE() << "the gestures left " << w->objectName().toStdString() << " open";
            static_cast<QDialog*>(w)->reject();
        }
    });
}

// The file dialog that `open` brings up answered with a typed path and Enter.
inline void ChooseFile(const std::function<void()>& open, const std::string& path) {
    WhenShown<QFileDialog>([path](QFileDialog* d) {
        QWidget* edit = QApplication::focusWidget();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QString::fromStdString(path));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        if (d->isVisible()) {
            ADD_FAILURE() << "the file dialog refused " << path;
            d->reject();
        }
    });
    open();
    // The window under the file dialog takes the keys again.
    if (QWidget* back = QApplication::activeModalWidget()) Settle(back);
}

// A click near the left end, where a check box or radio button has its mark.
inline void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
    QApplication::processEvents();
}

inline void Keys(int key, int times) {
    for (int i = 0; i < times; ++i) kavro::testing::typeKey(key);
}

class WindowTest : public ::testing::Test {
protected:
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace kavro::rdialogs::testing
