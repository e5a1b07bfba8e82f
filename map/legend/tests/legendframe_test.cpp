// The legend frame over its tree: the view shows the rows, every kind of row
// paints, a popup holds the focused row's actions, and a drop of the selected
// rows reaches their nodes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QPixmap>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/edits/layercommands.h"
#include "core/edits/layeredits.h"
#include "core/store/neighbours.h"
#include "core/store/tests/store_fixture.h"
#include "map/legend/Tfrmlegendaf.h"
#include "map/legend/Twar_attr_dlg.h"
#include "map/legend/legendnodes.h"
#include "map/symbols/defaultlibraries.h"
#include "map/symbols/drawinglibraries.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"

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

// Dark pixels in the columns [left, right) of the picture's rows [top, bottom).
int darkPixels(const QImage& image, int left, int right, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() < 64 && c.green() < 64 && c.blue() < 64;
        }
    return n;
}

// Each code row under "KODY" shows its code's symbol beside the code text:
// a symbol of the library gives black ink left of the text, a code without
// one leaves the place empty.
TEST_F(LegendFrameTest, CodeRowsShowTheirSymbols) {
    WriteDefaultDrawingLibraries(ProgramDir + "/bin");
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t(), "Drzewa", 0x008000, 0x0101, nr));
    const std::int32_t tree = t().FindCodeId("DRZ");      // a ring round a dot
    const std::int32_t unknown = 4000;                     // no code, no symbol
    ASSERT_GT(tree, 0);
    for (const std::int32_t code : {tree, unknown}) {
        kavro::db::Table owik = t().Owik.openAnother();
        owik.append();
        owik.field("Kod").setInteger(code);
        owik.field("Id_w").setInteger(nr);
        owik.post();
    }
    kavro::legend::Tfrmlegendaf frame(t(), {});
    frame.resize(300, 500);
    frame.View()->expandAll();
    frame.show();
    kavro::legend::TLayerNodeClass* layer = frame.Tree().LayerNode(nr);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->CodesNode, nullptr);
    TreeRow* head = layer->CodesNode->Node;
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->Count(), 2);
    const QImage shot = frame.View()->viewport()->grab().toImage();
    const auto inkLeftOfText = [&](TreeRow* row) {
        const QRect r = frame.View()->visualRect(frame.Model()->IndexOf(row));
        EXPECT_TRUE(r.isValid());
        const qreal ratio = shot.devicePixelRatio();
        return darkPixels(shot, static_cast<int>((r.left() + 5) * ratio), static_cast<int>((r.left() + 35) * ratio),
                          static_cast<int>(r.top() * ratio), static_cast<int>((r.bottom() + 1) * ratio));
    };
    EXPECT_GT(inkLeftOfText(head->Child(0)), 4) << "the tree's symbol";
    EXPECT_EQ(inkLeftOfText(head->Child(1)), 0) << "no symbol";

    // The picture itself: the symbol centred, on the background given.
    LoadDrawingLibraries();
    const QImage picture = kavro::legend::CodeSymbolPicture(tree, 20, Qt::white, &codes_);
    ASSERT_EQ(picture.width(), kavro::legend::kCodePictureWidth);
    ASSERT_EQ(picture.height(), 20);
    EXPECT_GT(darkPixels(picture, 13, 17, 8, 12), 0) << "the dot at the centre";
    EXPECT_EQ(darkPixels(picture, 0, 3, 0, 20), 0);
    EXPECT_EQ(darkPixels(kavro::legend::CodeSymbolPicture(unknown, 20, Qt::white, &codes_), 0, 30, 0, 20), 0);
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
    FreeDrawingLibraries();
}


// "Alternatywne atrybuty warstw" worked as a user works it: a row per layer
// name, the name typed, a width chosen from the list, the colour from the
// colour dialog; each goes into attr1 at once.
TEST_F(LegendFrameTest, TheAlternativeAttributesGridWritesWhatIsChosen) {
    std::filesystem::create_directories(project() + "/pro");
    std::int32_t nr = 0;
    ASSERT_TRUE(AddLayer(t(), "Domy", 0x0000FF, 0x0103, nr));
    kavro::legend::Twar_attr_dlg d(nullptr, t(), project());
    d.show();
    QTableWidget* grid = d.Grid();
    EXPECT_EQ(d.windowTitle().toStdString(), "Alternatywne atrybuty warstw");
    QStringList headers;
    for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{QString::fromUtf8("Nazwa warstwy"), "Styl linii", QString::fromUtf8("Grubość linii"),
                                    "Kolor"}));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 0)->text().toStdString(), "Domy");
    EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "0.13");
    EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(1, 3)->flags() & Qt::ItemIsEditable);
    const auto cellCentre = [&](int row, int column) { return grid->visualItemRect(grid->item(row, column)).center(); };
    // The colour cell painted in the layer's colour (0x0000FF: red), the style cell a framed line.
    const QImage shot = grid->viewport()->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor((cellCentre(1, 3) * ratio)), QColor(255, 0, 0));
    const QRect style = grid->visualItemRect(grid->item(1, 1));
    EXPECT_EQ(shot.pixelColor(QPoint(style.center().x(), style.top() + style.height() / 2) * ratio), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(QPoint(style.center().x(), style.top() + style.height() / 4) * ratio), QColor(Qt::black));

    // The width: the list offers the seven widths only.
    grid->setCurrentCell(1, 2);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* box = grid->findChild<QComboBox*>("grubosc");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isEditable());
    ASSERT_EQ(box->count(), 7);
    EXPECT_EQ(box->itemText(6).toStdString(), "1.00");
    box->setCurrentIndex(4);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->item(1, 2)->text().toStdString(), "0.50");
    // The name typed over.
    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid->viewport(), Qt::Key_F2);
    auto* edit = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Budynki");
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    // The colour from the dialog the click opens.
    QColor offered;
    QTimer::singleShot(0, [&] {
        auto* c = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!c) return;
        offered = c->currentColor();
        c->setCurrentColor(QColor(0x12, 0x34, 0x56));
        c->accept();
    });
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 3));
    EXPECT_EQ(offered, QColor(255, 0, 0));

    kavro::legend::TAlternativeAttributes read(project());
    const std::vector<kavro::legend::AlternativeAttributes> rows = read.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Name, "Budynki");
    EXPECT_EQ(rows[1].Width, 4);
    EXPECT_EQ(rows[1].Colour, 0x563412);
    EXPECT_EQ(grid->item(1, 3)->data(Qt::BackgroundRole).value<QColor>(), QColor(0x12, 0x34, 0x56));
    // The layer itself keeps its name.
    EXPECT_EQ(kavro::layers::ReadLayerState(t(), nr)->Name, "Domy");
}
}  // namespace
