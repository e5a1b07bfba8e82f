// The OpenGL model window on a real GL context (Mesa's software renderer
// under Xvfb): the face colour as the light and colour material make it, the
// black background, and the picture saved as BMP.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "compute/terrain/view3d/viewmodel.h"
#include "compute/terrain/window/TGLVisir_frm.h"

using namespace kavro::terrain::view3d;

namespace {

TGLVisir_frm* flatWindow() {
    auto* w = new TGLVisir_frm(99);
    w->Model().Vertices = {{6500000, 5500000, 50, 0}, {6500100, 5500000, 50, 0}, {6500050, 5500100, 50, 0}};
    w->Model().Faces = {{{0, 1, 2, 0}, 3, FlatModelColor}};
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->resize(400, 400);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
}

}  // namespace

TEST(GlViewTest, AFlatModelShowsItsLitFaceColourOnBlack) {
    TGLVisir_frm* w = flatWindow();
    ASSERT_EQ(ModelViewWindow, w);
    const QImage im = w->View()->grabFramebuffer();
    ASSERT_FALSE(im.isNull());
    const QRgb centre = im.pixel(im.width() / 2, im.height() / 2);
    // $00FFFF (yellow, 1 1 0) by the lighting equation: the light lies behind
    // the plane (no diffuse, no specular), so ambient 0.5 times the
    // attenuation 1 / (1 + 0.01 d) at the corners (-1 -1 0), (1 -1 0), (0 1 0),
    // d to the light at (-10 0 -5), interpolated to the centre: 0.4495.
    EXPECT_EQ(qBlue(centre), 0);
    EXPECT_NEAR(qRed(centre), qGreen(centre), 1);
    EXPECT_NEAR(qRed(centre), 0.4495 * 255, 2.0);
    const QRgb corner = im.pixel(2, 2);
    EXPECT_EQ(qRed(corner) + qGreen(corner) + qBlue(corner), 0);

    // The saved picture is the image drawn.
    QTemporaryDir dir;
    const QString bmp = dir.filePath("model.bmp");
    ASSERT_TRUE(w->SavePicture(bmp));
    const QImage back(bmp);
    ASSERT_EQ(back.size(), im.size());
    EXPECT_EQ(back.pixel(back.width() / 2, back.height() / 2) & 0xFFFFFF, centre & 0xFFFFFF);

    // Heights times 1.5 twice; a second window replaces the first.
    w->sb_z->trigger();
    w->sb_z->trigger();
    EXPECT_DOUBLE_EQ(w->Model().Vertices[0].Z, 50 * 2.25);
    QPointer<TGLVisir_frm> first = w;
    TGLVisir_frm* second = flatWindow();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(ModelViewWindow, second);
    // A zero-height panel keeps drawing.
    second->View()->resize(200, 0);
    QApplication::processEvents();
    delete second;
    EXPECT_TRUE(ModelViewWindow.isNull());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
