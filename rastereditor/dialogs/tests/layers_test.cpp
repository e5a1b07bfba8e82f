// The layers window driven by clicks and keys: what each control changes in
// the box's layers, and what it leaves while no layer is chosen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "rastereditor/dialogs/TfrmLayers.h"
#include "rastereditor/dialogs/tests/fixtures.h"
#include "rastereditor/dialogs/tests/windowtest.h"
#include "rastereditor/surface/rasterbox.h"

using namespace kavro::rdialogs;
using namespace kavro::rdialogs::testing;
using kavro::testing::typeKey;
using kavro::testing::typeText;

namespace {

QImage Filled(int w, int h, QRgb c) {
    QImage image(w, h, QImage::Format_BGR888);
    image.fill(QColor::fromRgb(c));
    return image;
}

class LayersWindowTest : public WindowTest {
protected:
    // The two layers differ in size, transparency and visibility, so a swap or a change to the
    // wrong one shows in the text of Layers(), which starts as "red 12 on; blue 40 off; ".
    void SetUp() override {
        box_.SetBitmap(Picture("fixture.ppm"));
        box_.Layers.Add({Filled(4, 4, qRgb(255, 0, 0)), 12, true});
        box_.Layers.Add({Filled(6, 2, qRgb(0, 0, 255)), 40, false});
    }
    // Clicks the viewport because item rectangles are in viewport coordinates. Pending events are
    // processed so that the window has reacted before the caller checks; the row has to exist.
    static void ClickRow(QListWidget* list, int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
    }
    // The layers by their size (red 4 x 4, blue 6 x 2), transparency and visibility.
    std::string Layers() const {
        std::string s;
        for (const auto& l : box_.Layers.Items) {
            const QSize z = l.Bitmap.size();
            s += (z == QSize(4, 4) ? "red " : z == QSize(6, 2) ? "blue " : "other ") + std::to_string(l.Transparency) +
                 (l.Visible ? " on; " : " off; ");
        }
        return s;
    }
    kavro::rsurface::TSGDrawBox box_;
};

}  // namespace

TEST_F(LayersWindowTest, NothingChangesWhileNoLayerIsChosen) {
    const std::string before = Layers();
    // The steps are registered before the window opens, since ShowLayersWindow returns only when
    // it is closed.
    WhenShown<TfrmLayers>([this, before](TfrmLayers* w) {
        EXPECT_EQ(w->windowTitle(), "Layers");
        EXPECT_EQ(w->List->count(), 2);
        EXPECT_EQ(w->SelectedRow(), -1);
        for (QPushButton* b : {w->UpBtn, w->DownBtn, w->DeleteBtn}) Click(b);
        Click(w->Visible);
        w->Transparency->setFocus();
        w->Transparency->selectAll();
        typeText("99");
        EXPECT_EQ(Layers(), before);
        EXPECT_TRUE(ui_.shown().empty());
        Click(w->OkBtn);
    });
    EXPECT_TRUE(ShowLayersWindow(nullptr, box_, KAVRO_SOURCE_DIR));
    EXPECT_EQ(Layers(), before);
}

TEST_F(LayersWindowTest, OrderTransparencyAndVisibilityKeptAfterCancel) {
    WhenShown<TfrmLayers>([this](TfrmLayers* w) {
        ClickRow(w->List, 0);
        EXPECT_EQ(w->Transparency->value(), 12);
        EXPECT_TRUE(w->Visible->isChecked());
        Click(w->UpBtn);  // the first layer stays first
        EXPECT_EQ(Layers(), "red 12 on; blue 40 off; ");
        // Red moves below blue while the selection stays on row 0, so the controls now show the
        // blue layer's values: 40 instead of 12.
        Click(w->DownBtn);
        EXPECT_EQ(Layers(), "blue 40 off; red 12 on; ");
        EXPECT_EQ(w->SelectedRow(), 0);
        EXPECT_EQ(w->Transparency->value(), 40);
        ClickRow(w->List, 1);
        Click(w->DownBtn);  // the last layer stays last
        EXPECT_EQ(Layers(), "blue 40 off; red 12 on; ");
        ClickRow(w->List, 0);
        w->Transparency->setFocus();
        w->Transparency->selectAll();
        typeText("77");
        // Leaving the spin box makes it finish the typed value before the next click.
        typeKey(Qt::Key_Tab);
        Click(w->Visible);
        EXPECT_EQ(Layers(), "blue 77 on; red 12 on; ");
        typeKey(Qt::Key_Escape);
    });
    // Escape makes the call return false, yet the edits stay: the window writes straight into the
    // box's layers and cancelling does not roll them back.
    EXPECT_FALSE(ShowLayersWindow(nullptr, box_, KAVRO_SOURCE_DIR));
    EXPECT_EQ(Layers(), "blue 77 on; red 12 on; ");
}

TEST_F(LayersWindowTest, AddedFromAFileThenDeletedOnYes) {
    const QImage raster = box_.Raster.copy();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The content starts with the bitmap signature BM but no valid header follows, so loading has
    // to fail on the data and not on a missing file or a wrong extension.
    const std::string bad = dir.filePath("bad.bmp").toStdString();
    {
        // The inner scope closes the file, so its bytes are written out before the window reads
        // it.
        QFile f(QString::fromStdString(bad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM no bitmap");
    }
    WhenShown<TfrmLayers>([this, bad](TfrmLayers* w) {
        ChooseFile([w] { Click(w->AddBtn); }, DataPath("blend.bmp"));
        // Stops the steps here if nothing was added, because Items[2] is read below.
        ASSERT_EQ(box_.Layers.Items.size(), 3u);
        EXPECT_EQ(w->List->count(), 3);
        EXPECT_EQ(w->SelectedRow(), 2);
        // The same picture is kept in two file formats; the layer loaded from the BMP must hold
        // the colours of the PPM.
        EXPECT_EQ(Difference(box_.Layers.Items[2].Bitmap, Picture("blend.ppm")), "");
        EXPECT_EQ(w->Transparency->value(), 0);
        EXPECT_TRUE(w->Visible->isChecked());

        ChooseFile([w] { Click(w->AddBtn); }, bad);
        EXPECT_EQ(box_.Layers.Items.size(), 3u);
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.icon, kavro::ui::Icon::Error);

        ClickRow(w->List, 0);
        // The answer is queued before the click, as the question is asked and answered while the
        // click is handled.
        ui_.queueAnswer(kavro::ui::Button::No);
        Click(w->DeleteBtn);
        EXPECT_EQ(box_.Layers.Items.size(), 3u);
        ui_.queueAnswer(kavro::ui::Button::Yes);
        Click(w->DeleteBtn);
        // Red was selected and is gone; the added picture has neither known size and reads as
        // "other", with transparency 0 and visible.
        EXPECT_EQ(Layers(), "blue 40 off; other 0 on; ");
        EXPECT_EQ(w->List->count(), 2);
        ASSERT_FALSE(ui_.shown().empty());
        EXPECT_EQ(ui_.shown().back().message.text, "Are you sure ?");
        Click(w->OkBtn);
    });
    EXPECT_TRUE(ShowLayersWindow(nullptr, box_, KAVRO_SOURCE_DIR));
    EXPECT_EQ(Difference(box_.Raster, raster), "");
}
