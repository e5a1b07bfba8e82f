// The "Import" wizard driven as a user drives it: a parcel file split at
// blanks, the staged object's number typed over in the list, the objects
// stored on the layer when the last page is reached.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "core/datasets/tests/datasets_fixture.h"
#include "exchange/ewmapa/window/Tfrmimport.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace tfrmimport_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::db::OpenMode;
using kavro::db::Table;
using namespace kavro::exchange::ewmapa;

class TfrmimportTest : public DataSetFixture {};

TEST_F(TfrmimportTest, PagesStageEditAndStore) {
    const std::string file = root_ + "/dz.txt";
    store_test::writeFile(file, std::string(16, ' ') + "12/3\r\n  5.00  5.00\r\n5\r\n" +
                                    "                   1  0.00  0.00\r\n                   2  0.00  10.00\r\n" +
                                    "                   5  10.00  10.00\r\n                   4  10.00  0.00\r\n" +
                                    "                   1  0.00  0.00\r\n\r\n");
    Tfrmimport d(t(), 1);
    d.show();
    d.frame->LoadFile(file);
    d.frame->rSpacja->setChecked(true);
    d.frame->CheckBox1->setChecked(false);
    d.frame->CheckBox2->setChecked(true);
    EXPECT_FALSE(d.bprev->isEnabled());
    d.bnext->click();
    ASSERT_EQ(d.Page(), 1);
    QTableWidget* g = d.objects->DBGrid1;
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 0)->text(), "12/3");
    EXPECT_EQ(g->item(0, 1)->text(), "5.00");
    // The number typed over, key by key; Enter stores it and moves on.
    g->setFocus();
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, Qt::Key_F2);
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) {
            e->selectAll();
            QTest::keyClicks(e, "Nowy");
            QTest::keyClick(e, Qt::Key_Return);
        }
    QApplication::processEvents();
    EXPECT_EQ(g->item(0, 0)->text(), "Nowy");
    EXPECT_EQ(g->currentColumn(), 1);
    // Back and forward: staged anew from the file.
    d.bprev->click();
    d.bnext->click();
    EXPECT_EQ(g->item(0, 0)->text(), "12/3");
    g->setCurrentCell(0, 0);
    QTest::keyClick(g, Qt::Key_F2);
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) {
            e->selectAll();
            QTest::keyClicks(e, "Nowy");
            QTest::keyClick(e, Qt::Key_Tab);
        }
    const std::int64_t before = Table::open(mapFile("o"), OpenMode::ReadOnly).recordCount();
    d.bnext->click();
    EXPECT_EQ(d.Page(), 2);
    EXPECT_TRUE(d.Stored().Done) << d.Stored().Error;
    EXPECT_EQ(d.Stored().Objects, 1);
    EXPECT_EQ(d.Stored().Points, 0);
    EXPECT_EQ(Table::open(mapFile("o"), OpenMode::ReadOnly).recordCount(), before + 1);
    Table n = Table::open(mapFile("n"), OpenMode::ReadOnly);
    bool labelled = false;
    for (n.first(); n.hasCurrent() && !n.eof(); n.next()) labelled |= n["Napis"].asString() == "Nowy";
    EXPECT_TRUE(labelled);
    EXPECT_FALSE(d.isVisible()) << "the wizard closes";
    expectConsistent();
}

}  // namespace
}  // namespace tfrmimport_test
