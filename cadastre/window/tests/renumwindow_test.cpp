// The renumbering dialog as its openers use it: the starting values shown,
// the values typed and accepted, Cancel changing nothing, the two switches
// of the old points enabled only on request.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cadastre/window/Trenum_dlg.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::cadastre::RenumberParams;

// Runs `act` on the dialog once it is shown modally.
void whenShown(std::function<void(Trenum_dlg*)> act) {
    // Ask blocks its caller until the dialog closes, so this timer has to be queued before Ask and
    // fires inside the dialog's own event loop. The action is captured by value because whenShown
    // has returned by then.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Trenum_dlg*>(w); d && d->isVisible()) {
                act(d);
                return;
            }
        ADD_FAILURE() << "no renumbering dialog";
    });
}

TEST(RenumberDialog, TypedValuesAreAcceptedAndGiveTheNewNumbers) {
    RenumberParams p;
    whenShown([](Trenum_dlg* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Zmiana numerów"));
        EXPECT_EQ(d->e1->text(), "1");
        EXPECT_EQ(d->e2->text(), "1");
        EXPECT_FALSE(d->cb2->isEnabled());
        EXPECT_FALSE(d->cb3->isEnabled());
        // Typed keys go in at the cursor, so the "1" already shown is selected first and the keys
        // replace it.
        d->e1->selectAll();
        QTest::keyClicks(d->e1, "10");
        d->e2->selectAll();
        QTest::keyClicks(d->e2, "5");
        QTest::keyClicks(d->e3, "A");
        QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    ASSERT_TRUE(Trenum_dlg::Ask(nullptr, p));
    EXPECT_EQ(p.First, 10);
    EXPECT_EQ(p.Step, 5);
    EXPECT_EQ(p.Prefix, "A");
    // Start 10 and step 5 give 10, 15 and 20, each behind the prefix; the old numbers leave no
    // trace in the result.
    EXPECT_EQ(kavro::cadastre::RenumberNumbers({"1", "2", "3"}, p), (std::vector<std::string>{"A10", "A15", "A20"}));
}

TEST(RenumberDialog, CancelKeepsTheOpenersValuesAndTheOldPointSwitchesComeOnRequest) {
    RenumberParams p;
    p.First = 7;
    whenShown([](Trenum_dlg* d) {
        QTest::keyClicks(d->e3, "X");
        QTest::mouseClick(d->findChild<QPushButton*>("CancelBtn"), Qt::LeftButton);
    });
    // The "X" typed before Cancel stays in the dialog: the fields reach p only when the dialog is
    // accepted.
    EXPECT_FALSE(Trenum_dlg::Ask(nullptr, p));
    EXPECT_EQ(p.First, 7);
    EXPECT_EQ(p.Prefix, "");

    bool mark = false, remove = false;
    whenShown([](Trenum_dlg* d) {
        EXPECT_TRUE(d->cb2->isEnabled());
        EXPECT_TRUE(d->cb3->isEnabled());
        QTest::mouseClick(d->cb1, Qt::LeftButton);
        QTest::mouseClick(d->cb3, Qt::LeftButton);
        QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
    });
    // With true as the third argument the two old-point switches can be used, and the pointers
    // carry their states out: cb3 comes back in remove, the untouched cb2 in mark. The click on
    // cb1 arrives in p as OnlyUnnumbered.
    ASSERT_TRUE(Trenum_dlg::Ask(nullptr, p, true, &mark, &remove));
    EXPECT_TRUE(p.OnlyUnnumbered);
    EXPECT_FALSE(mark);
    EXPECT_TRUE(remove);
}

}  // namespace
