// Typing a number that the work table holds fills that side of the row.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

#include "compute/transform/window/TTransfrm.h"
#include "core/pointstore/tests/pointstore_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using namespace kavro::transform;

class TransformFetchTest : public pointstore_test::PointStoreFixture {};

TEST_F(TransformFetchTest, NumbersFetchTheirPointOnBothGrids) {
    store("12", 5500000.25, 4600000.5, 101.25);
    TransformController c;
    c.Env.Options = options_;
    c.Env.Options.WorkTableName = "T1";
    c.AttachPointTables(&list());
    TTransfrm w(c);
    QAbstractItemModel* adj = w.tabela2->model();
    ASSERT_TRUE(adj->setData(adj->index(0, 5), "12", Qt::EditRole));  // secondary side of an adjustment row
    EXPECT_EQ(c.Task.adjustment[0].w.number, "12");
    EXPECT_DOUBLE_EQ(c.Task.adjustment[0].w.X, 5500000.25);
    EXPECT_DOUBLE_EQ(c.Task.adjustment[0].w.Y, 4600000.5);
    EXPECT_EQ(c.Task.adjustment[0].p.X, NoValue);
    QAbstractItemModel* tr = w.tabela->model();
    ASSERT_TRUE(tr->setData(tr->index(0, 1), "12", Qt::EditRole));
    EXPECT_DOUBLE_EQ(c.Task.transformed[0].p.H, 101.25);
    ASSERT_TRUE(tr->setData(tr->index(1, 1), "13", Qt::EditRole));  // not in the table: the number only
    EXPECT_EQ(c.Task.transformed[1].p.number, "13");
    EXPECT_EQ(c.Task.transformed[1].p.X, NoValue);
    EXPECT_TRUE(c.Modified);
    c.ReleasePointTables();
}

}  // namespace
