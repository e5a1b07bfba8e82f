// The import's settings form driven by keys: layer names typed with Enter
// to the next row, a level not drawn, a style mapped, the range page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "exchange/dgn/Tfrmimpdgn.h"
#include "exchange/dgn/tests/dgnbuild.h"
#include "platform/testsupport/keytyping.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace tfrmimpdgn_test {

using namespace dgn_test;
using kavro::testing::typeKey;
using kavro::testing::typeText;

// The elements come in level order 3, 1, 7, so the sorted table the test expects cannot be just
// file order. Only the level 7 element is given colour 9 and style 4 here, and the test looks for
// both.
kavro::dgn::DgnDesign design() {
    return kavro::dgn::ReadDgn(Tcb() + Line(3, {0, 0}, {1, 1}) + Line(1, {0, 0}, {1, 1}) +
                                   Element(3, 7, Int32(0) + Int32(0) + Int32(5) + Int32(5), false, 9, 1, 4) + End(),
                               {});
}

TEST(TfrmimpdgnTest, NamesTypedRowByRowAndTheRangePage) {
    const kavro::dgn::DgnDesign d = design();
    ASSERT_EQ(d.levels.size(), 3u);
    Tfrmimpdgn form(d, "/dane/mapa.dgn", {"Arial", "Times"});
    EXPECT_EQ(form.windowTitle(), "/dane/mapa.dgn");
    form.show();
    form.activateWindow();
    // The typed keys depend on focus inside an active window, so nothing is typed before this wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 2000));
    // Levels in ascending order, each named "w<level>" at first.
    EXPECT_EQ(form.levels->item(0, Tfrmimpdgn::ColLevel)->text(), "1");
    EXPECT_EQ(form.levels->item(2, Tfrmimpdgn::ColLevel)->text(), "7");
    EXPECT_EQ(form.levels->item(2, Tfrmimpdgn::ColMsColour)->text(), "9");
    EXPECT_EQ(form.levels->item(1, Tfrmimpdgn::ColName)->text(), "w3");

    form.levels->setFocus();
    form.levels->setCurrentCell(0, Tfrmimpdgn::ColName);
    // Emptied first, so the name read back at the end can only be the typed text.
    form.levels->item(0, Tfrmimpdgn::ColName)->setText("");
    typeText("drogi");  // the editor opens on the first key
    typeKey(Qt::Key_Return);
    EXPECT_EQ(form.levels->currentRow(), 1);
    EXPECT_EQ(form.levels->currentColumn(), Tfrmimpdgn::ColName);
    typeKey(Qt::Key_Tab);  // w3 kept
    EXPECT_EQ(form.levels->currentRow(), 2);
    // Row 2 still holds its default name here. The result is expected to be "budynki" alone, so
    // typing has to replace the old name, not extend it.
    typeText("budynki");
    typeKey(Qt::Key_Return);
    // Row 1 is level 3, the one left undrawn in the options below.
    form.levels->item(1, Tfrmimpdgn::ColDraw)->setCheckState(Qt::Unchecked);

    // Style 4 of level 7 mapped to 2.
    form.lines->setFocus();
    ASSERT_EQ(form.lines->rowCount(), 2);
    form.lines->setCurrentCell(1, 1);
    form.lines->item(1, 1)->setText("");
    typeText("2");
    typeKey(Qt::Key_Return);

    form.pages->setCurrentIndex(1);
    form.useRange->setChecked(true);
    form.maxX->setText("1e20");
    // A decimal comma has to be understood: this comes back as 12.5.
    form.maxY->setText("12,5");

    // The options are keyed by level and style number, not by table row: row 2 is read back as
    // level 7. Style 1, left alone, still maps to itself.
    const kavro::dgn::DgnImportOptions o = form.Options();
    EXPECT_EQ(o.textFont, "Arial");
    ASSERT_EQ(o.levels.size(), 3u);
    EXPECT_EQ(o.levels.at(1).name, "drogi");
    EXPECT_TRUE(o.levels.at(1).draw);
    EXPECT_EQ(o.levels.at(3).name, "w3");
    EXPECT_FALSE(o.levels.at(3).draw);
    EXPECT_EQ(o.levels.at(7).name, "budynki");
    EXPECT_EQ(o.styles.at(4), 2);
    EXPECT_EQ(o.styles.at(1), 1);
    EXPECT_TRUE(o.useRange);
    EXPECT_EQ(o.maxX, 0);  // exactly 1e20 counts as 0
    EXPECT_EQ(o.maxY, 12.5);
    // The whole form has to fit a 1366 by 768 screen.
    EXPECT_LE(form.width(), 1366);
    EXPECT_LE(form.height(), 768);
}

}  // namespace tfrmimpdgn_test
