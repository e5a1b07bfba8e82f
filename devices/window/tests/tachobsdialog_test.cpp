// "Wybierz" as the user works it with the keys: the arrows change each
// group's choice, Tab goes to the next group, Enter and Escape both keep
// the choice in init.INI, and the next opening shows it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "devices/window/Ttach_obs_dlg.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"

namespace kavro::transfer {
namespace {

class TachObsDialogTest : public kavro::testing::TempFolderTest {
protected:
    std::string ini() const { return path("init.INI"); }
    // The key goes to the widget that has the focus.
    static void key(QDialog& d, Qt::Key k) {
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to && d.isAncestorOf(to) ? to : &d, k);
    }
};

TEST_F(TachObsDialogTest, TheKeysChooseAndTheChoiceIsKept) {
    {
        Ttach_obs_dlg d(ini());
        d.show();
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(d.windowTitle(), "Wybierz");
        EXPECT_EQ(d.gb_odl->title(), "Odległości:");
        EXPECT_EQ(d.gb_obs->title(), "Obserwacje:");
        EXPECT_EQ(d.rb_kz->text(), "kąty zenitalne");
        // No file yet: reduced distances and zenith angles.
        EXPECT_TRUE(d.rb_oz->isChecked());
        EXPECT_TRUE(d.rb_kz->isChecked());
        EXPECT_EQ(QApplication::focusWidget(), d.rb_oz);
        key(d, Qt::Key_Down);
        EXPECT_TRUE(d.rb_op->isChecked());
        key(d, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.rb_kz);
        key(d, Qt::Key_Down);
        EXPECT_TRUE(d.rb_p->isChecked());
        key(d, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
    }
    TBigIniFile file(ini());
    EXPECT_FALSE(file.ReadBool("tach_obs", "odl_zred", true));
    EXPECT_FALSE(file.ReadBool("tach_obs", "katy_z", true));

    // The next opening shows the choice; Escape closes and still keeps the
    // choice shown.
    Ttach_obs_dlg d(ini());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_TRUE(d.rb_op->isChecked());
    EXPECT_TRUE(d.rb_p->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), d.rb_op);
    key(d, Qt::Key_Up);
    EXPECT_TRUE(d.rb_oz->isChecked());
    key(d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    const ObservationKinds k = d.Chosen();
    EXPECT_TRUE(k.reduced);
    EXPECT_FALSE(k.zenith);
    const ObservationKinds kept = ReadObservationKinds(ini());
    EXPECT_TRUE(kept.reduced);
    EXPECT_FALSE(kept.zenith);
}

TEST_F(TachObsDialogTest, FitsTheSmallScreen) {
    Ttach_obs_dlg d(ini());
    d.show();
    d.adjustSize();
    EXPECT_LE(d.frameGeometry().width(), 1366);
    EXPECT_LE(d.frameGeometry().height(), 768);
    // Every caption is shown whole.
    for (QRadioButton* b : {d.rb_oz, d.rb_op, d.rb_kz, d.rb_p}) EXPECT_GE(b->width(), b->sizeHint().width());
}

}  // namespace
}  // namespace kavro::transfer
