// The legend frame over its tree: the view shows the rows, every kind of row
// paints, a popup holds the focused row's actions, and a drop of the selected
// rows reaches their nodes.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <memory>

#include "core/layers/layercommands.h"
#include "core/layers/layers.h"
#include "core/store/neighbours.h"
#include "core/store/tests/store_fixture.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/legendnodes.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::legend::TreeRow;

class LegendFrameTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        makeTableWithMap();
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        table_.reset();
        StoreFixture::TearDown();
    }
    Ttabele& t() { return **table_; }
    std::unique_ptr<ScopedTable> table_;
};

TEST_F(LegendFrameTest, RowsPaintAndDropsReachTheirNodes) {
    kavro::db::Table& f = t().Folder;
    f.append();
    f.field("Nazwa").setString("Budowle");
    f.field("IdNFolder").setInteger(0);
    f.field("type").setString("1");
    f.post();
    const std::int32_t folder = static_cast<std::int32_t>(f.field("IdFolder").asInteger());
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t(), "Domy", 0x0000FF, 0x0103, nr));
    ASSERT_TRUE(kavro::layers::SetLayerPattern(t(), nr, 4));
    ASSERT_TRUE(kavro::layers::SetLayerNotPrinted(t(), nr, true));
    auto r = std::make_unique<TLRaster>();
    r->FullFileName = project() + "/arkusz.rcf";
    r->Layer = nr;
    t().RasterChain.push_back(std::move(r));

    int notified = 0;
    kavro::legend::LegendHooks hooks;
    hooks.NotifyMapWindow = [&] { ++notified; };
    kavro::legend::Tfrmlegendaf frame(t(), hooks);
    frame.resize(300, 400);
    frame.View()->expandAll();
    frame.show();
    const QImage shot = frame.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    kavro::legend::LegendModel& m = *frame.Model();
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::DisplayRole).toString().toStdString(), "WARSTWY");
    EXPECT_EQ(m.data(m.index(1, 0), Qt::DisplayRole).toString().toStdString(), "Obliczenia");
    EXPECT_EQ(m.rowCount(m.index(1, 0)), 17);
    EXPECT_EQ(m.data(m.index(2, 0), Qt::DisplayRole).toString().toStdString(), "RASTRY");
    EXPECT_EQ(m.data(m.index(3, 0), Qt::DisplayRole).toString().toStdString(), "BAZY DANYCH");
    EXPECT_EQ(m.data(m.index(4, 0), Qt::DisplayRole).toString().toStdString(), "WIDOKI");
    EXPECT_EQ(m.rowCount(m.index(2, 0)), 1);  // the raster bound to the layer, in the raster branch too

    // The layer row selected and dropped on the folder: its IdFolder follows.
    kavro::legend::TLayerNodeClass* layer = frame.Tree().LayerNode(nr);
    ASSERT_NE(layer, nullptr);
    frame.View()->setCurrentIndex(m.IndexOf(layer->Node));
    ASSERT_EQ(frame.Tree().Model().Selection().size(), 1u);
    TreeRow* folderRow = frame.Tree().FindLayerFolderRow(folder);
    ASSERT_NE(folderRow, frame.Tree().LayersRoot());
    frame.View()->DropOnRow(folderRow);
    EXPECT_EQ(kavro::layers::ReadLayerState(t(), nr)->FolderId, folder);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(m.rowCount(m.IndexOf(folderRow)), 1);

    // The popup of the focused layer row.
    frame.Tree().Model().SetFocused(frame.Tree().LayerNode(nr)->Node);
    QMenu menu;
    frame.FillActionMenu(menu);
    QStringList captions;
    for (QAction* a : menu.actions()) captions << a->text();
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Ustaw drukowalną")));
    EXPECT_FALSE(captions.contains(QString::fromUtf8("Ustaw niedrukowalną")));
    EXPECT_TRUE(captions.contains(QString::fromUtf8("Ustaw jako... ")));
}

}  // namespace
