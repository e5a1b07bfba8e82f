// The Qt store dialogs, driven offscreen through StorePoint and FindPoint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/pointstore/TPolStr.h"
#include "core/pointstore/qtstoredialogs.h"
#include "core/pointstore/recentcodesmenu.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace pointstore_test {
namespace {

// Runs `act` on the modal dialog of this object name once it shows; gives up
// (closing whatever is modal) after two seconds so a broken test cannot hang.
void onDialog(const QString& name, std::function<void(QWidget*)> act) {
    // The timer is on the heap because this function returns before the dialog opens; it then
    // fires inside the dialog's own event loop and frees itself when done. For the same reason the
    // lambda holds its data by value.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, name, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == name) {
            // Stopped before act runs, because act may open a further modal dialog whose event
            // loop would fire this timer again.
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (++*tries > 400) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no dialog " << name.toStdString() << " was shown";
            if (w) w->close();
        }
    });
    timer->start(5);
}

template <class T>
T* child(QWidget* w, const char* name) {
    // Uses EXPECT because the ASSERT macros cannot be used in a function that returns a value. The
    // caller still gets the null pointer.
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class QtDialogsTest : public PointStoreFixture {
protected:
    // Must be declared before the scope: members are destroyed in reverse order, so the previous
    // dialogs are back in force before this object goes.
    QtStoreDialogs qt_;
    ScopedStoreDialogs qtScope_{&qt_};
};

TEST_F(QtDialogsTest, StoreDialogShowsThePointsAndStoreAllStopsTheQuestions) {
    store("5", 100.0, 200.0, 3.0, "BUD");
    store("6", 10.0, 20.0, 3.0, "BUD");
    QString title, existingX, newCode, averageH, increment, xyCaption;
    // Registered before the store call, which blocks until the dialog closes. Rows 0 to 3 are the
    // existing point, the new one, the averages and the increments; columns 2, 3 and 5 hold code,
    // X and H.
    onDialog("in_base", [&](QWidget* d) {
        title = d->windowTitle();
        auto* table = child<QTableWidget>(d, "OvcTable1");
        existingX = table->item(0, 3)->text();
        newCode = table->item(1, 2)->text();
        averageH = table->item(2, 5)->text();
        increment = table->item(3, 3)->text();
        xyCaption = child<QPushButton>(d, "sb_xy")->text();
        child<QPushButton>(d, "BitBtn4")->click();
    });
    BeginPointStore(store_);
    store("5", 100.25, 200.0, 4.0, "HYD");
    // No handler waits here, so a second dialog would block the test.
    store("6", 11.0, 20.0, 3.0, "BUD");  // no second question
    EndPointStore(store_, &t());
    EXPECT_EQ(title, "Punkt numer 5 jest już w zbiorze roboczym");
    EXPECT_EQ(existingX, "100.00");
    EXPECT_EQ(newCode, "HYD");
    // The heights 3.0 and 4.0 average 3.50, and X grows from 100.00 to 100.25, hence the increment
    // 0.25.
    EXPECT_EQ(averageH, "3.50");
    EXPECT_EQ(increment, "0.25");
    EXPECT_EQ(xyCaption, "Zapisz X, Y, H");
    EXPECT_DOUBLE_EQ(only("5").x, 100.25);
    EXPECT_DOUBLE_EQ(only("6").x, 11.0);
}

TEST_F(QtDialogsTest, XYOnlyToggleAndChangeNumber) {
    store("5", 100.0, 200.0, 3.0, "BUD");
    store("8", 1.0, 1.0, 1.0, "BUD");
    QString toggled;
    bool okWhenTaken = true, okWhenFree = false;
    onDialog("in_base", [&](QWidget* d) {
        auto* xy = child<QPushButton>(d, "sb_xy");
        xy->click();
        toggled = xy->text();
        // The inner handler has to be in place before BitBtn6 is clicked, since that click does
        // not return until the change-number dialog has closed.
        onDialog("baza3frm", [&](QWidget* n) {
            auto* edit = child<QLineEdit>(n, "numer");
            auto* ok = child<QPushButton>(n, "OKBtn");
            // 8 was stored above and keeps OK disabled; 5a is free and enables it.
            edit->setText("8");
            okWhenTaken = ok->isEnabled();
            edit->setText("5a");
            okWhenFree = ok->isEnabled();
            ok->click();
        });
        child<QPushButton>(d, "BitBtn6")->click();
    });
    BeginPointStore(store_);
    store("5", 120.0, 220.0, 9.0, "BUD");
    EXPECT_EQ(toggled, "Zapisz tylko X, Y");
    EXPECT_FALSE(okWhenTaken);
    EXPECT_TRUE(okWhenFree);
    EXPECT_TRUE(store_.StoreXYOnly);
    EXPECT_EQ(store_.LastStoredNumber, "5a");
    EndPointStore(store_, &t());
    // The existing point keeps its coordinates; the new ones go to 5a.
    EXPECT_DOUBLE_EQ(only("5").x, 100.0);
    EXPECT_DOUBLE_EQ(only("5a").x, 120.0);
}

// Escape acts like the stop button and ends the batch. The close box only leaves this one point
// unstored, so StoreAborted stays false in the second batch.
TEST_F(QtDialogsTest, EscapeStopsTheBatchButTheCloseBoxDoesNot) {
    store("5", 100.0, 200.0, 3.0, "BUD");
    onDialog("in_base", [](QWidget* d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d, &esc);
    });
    BeginPointStore(store_);
    store("5", 101.0, 200.0, 3.0, "BUD");
    EXPECT_TRUE(store_.StoreAborted);

    onDialog("in_base", [](QWidget* d) { d->close(); });
    BeginPointStore(store_);
    store("5", 101.0, 200.0, 3.0, "BUD");
    EXPECT_FALSE(store_.StoreAborted);
    EXPECT_DOUBLE_EQ(only("5").x, 100.0);
}

TEST_F(QtDialogsTest, TwinPointChooserReturnsTheSelectedRow) {
    store("9", 10, 10, 1, "BUD");
    ScriptedStoreDialogs scripted;
    {
        // The scripted set replaces the Qt one just for this store, which creates a second point 9
        // without a window. Leaving the block puts the Qt dialogs back for FindPoint.
        ScopedStoreDialogs s(&scripted);
        scripted.queueStore(StoreButton::NoCheck);
        store("9", 90, 90, 2, "HYD");
    }
    int shownRows = 0;
    QString secondX;
    onDialog("wybierz_pkt_dlg", [&](QWidget* d) {
        auto* grid = child<QTableWidget>(d, "grid");
        shownRows = grid->rowCount();
        secondX = grid->item(1, 2)->text();
        // Row 1 is the second point 9, so the record must come back with its X of 90 and its code
        // HYD.
        grid->selectRow(1);
        child<QPushButton>(d, "Button2")->click();
    });
    store_.AskForTwinPoints = 1;
    PointRecord r = rec("9");
    ASSERT_TRUE(FindPoint(store_, r, nullptr, &t()));
    store_.AskForTwinPoints = 0;
    EXPECT_EQ(shownRows, 2);
    EXPECT_EQ(secondX, "90.00");
    EXPECT_DOUBLE_EQ(r.X, 90);
    EXPECT_EQ(r.code, "HYD");
}

}  // namespace
}  // namespace pointstore_test

namespace pointstore_test {
namespace {

TEST_F(QtDialogsTest, RecentCodesMenuIsRefilledNewestFirst) {
    TPolStr codes(root_ + "/kody.q");
    codes.Codes = &codes_;
    codes.AddRecentCode(30);
    codes.AddRecentCode(1);
    QMenu menu;
    // An item from outside the list must vanish on filling.
    menu.addAction("stale");
    std::vector<std::int32_t> chosen;
    FillRecentCodesMenu(menu, codes, true, [&](std::int32_t c) { chosen.push_back(c); });
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "BUD \tBudynek");
    EXPECT_EQ(menu.actions()[1]->text(), "HYD \tHydrant");
    menu.actions()[1]->trigger();
    EXPECT_EQ(chosen, std::vector<std::int32_t>{30});

    codes.AddRecentCode(60);
    // An empty callback is allowed, because it is tested when an item is triggered. Three items,
    // not five, show that the first filling was cleared.
    FillRecentCodesMenu(menu, codes, true, nullptr);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->data().toInt(), 60);
}

}  // namespace
}  // namespace pointstore_test
