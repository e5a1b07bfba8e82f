// The main window shows its picture in the MDI area's bottom-right corner,
// also under a vertical scroll bar.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "mainform_fixture.h"
#include "shell/wallpaper/wallpaper.h"

namespace {

// Pixels of `shot` from (x, y) that differ from `picture`'s from (px, 0), w
// columns and all its rows.
int differingPixels(const QImage& shot, int x, int y, const QImage& picture, int px, int w) {
    int n = 0;
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < w; ++i)
            if (shot.pixel(x + i, y + j) != picture.pixel(px + i, j)) ++n;
    return n;
}

class WallpaperWindowTest : public MainFormFixture {};

}  // namespace

TEST_F(WallpaperWindowTest, TheMdiAreaShowsThePictureInItsBottomRightCorner) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    QMdiArea* mdi = form->MdiArea();
    const QImage picture = KavroWallpaperPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(form->MDIWallpaper1().Mode(), TWallpaperMode::wpBottomRight);

    QApplication::processEvents();
    QImage shot = mdi->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shot.width(), picture.width());
    EXPECT_EQ(differingPixels(shot, shot.width() - picture.width(), shot.height() - picture.height(), picture, 0,
                              picture.width()),
              0);
    // Above the picture: the area's own colour.
    EXPECT_EQ(shot.pixel(5, 5), mdi->background().color().rgb());

    // A window below the view brings the vertical scroll bar: the picture
    // stays at the area's edge, its right part under the bar.
    auto* w = new KindWindow(0);
    QMdiSubWindow* sub = form->AddChild(w);
    sub->showNormal();
    sub->setGeometry(0, mdi->viewport()->height() + 300, 100, 80);
    QApplication::processEvents();
    const QScrollBar* bar = mdi->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_FALSE(mdi->horizontalScrollBar()->isVisible());
    mdi->viewport()->repaint();
    shot = mdi->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int visible = picture.width() - bar->width();
    const int barLeft = mdi->viewport()->geometry().right() + 1;
    EXPECT_EQ(differingPixels(shot, barLeft - visible, mdi->viewport()->geometry().bottom() + 1 - picture.height(),
                              picture, 0, visible),
              0);
}
