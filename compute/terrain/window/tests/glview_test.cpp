// The OpenGL model window on a real GL context (Mesa's software renderer
// under Xvfb): the face colour as the light and colour material make it, the
// black background, and the picture saved as BMP.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "compute/terrain/view3d/scenefile.h"
#include "compute/terrain/view3d/viewmodel.h"
#include "compute/terrain/window/TGLVisir_frm.h"
#include "compute/terrain/window/TOptions3DForm.h"
#include "platform/ui/ui.h"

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

// A slope of 8 x 8 cells in national coordinates, coloured by height.
TGLVisir_frm* slopeWindow() {
    auto* w = new TGLVisir_frm(99);
    const int n = 8;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            w->Model().Vertices.push_back({6500000.0 + 12.5 * j, 5500000.0 + 12.5 * i, 120.0 + 3.0 * i + 1.5 * j, 0});
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            ModelFace f;
            f.V = {(i - 1) * (n + 1) + j - 1, (i - 1) * (n + 1) + j, i * (n + 1) + j, i * (n + 1) + j - 1};
            f.Count = 4;
            f.Color = HeightRampColor((i + j) / 16.0);
            w->Model().Faces.push_back(f);
        }
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->resize(420, 400);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
}

// Runs `answer` on the modal dialog of type D that `open` brings up.
template <class D>
void answerModal(const std::function<void()>& open, const std::function<void(D*)>& answer) {
    bool answered = false;
    std::function<void()> poll;
    poll = [&] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            answered = true;
            answer(d);
        } else {
            QTimer::singleShot(20, poll);
        }
    };
    QTimer::singleShot(0, poll);
    open();
    EXPECT_TRUE(answered);
}

void chooseFile(QToolButton* button, const QString& path) {
    answerModal<QFileDialog>([button] { button->click(); }, [&](QFileDialog* d) {
        d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
}

// Channels differing by more than 2, counted over the image.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 || std::abs(qBlue(p) - qBlue(q)) > 2) ++n;
        }
    return n;
}

int litPixels(const QImage& im) {
    int n = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) n += (im.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    return n;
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
    w->sb_z->click();
    w->sb_z->click();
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

TEST(GlViewTest, ZapiszWritesTheModelFileAndThePictureAndTheFileDrawsTheSameImage) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::UserInterface* before = kavro::ui::install(&ui);
    QTemporaryDir dir;
    TGLVisir_frm* w = slopeWindow();
    // Turned a little by the buttons, so that the saved transformation counts.
    w->Scene().ApplyAction(1, 20);
    w->Scene().ApplyAction(6, 35);
    w->Redraw();
    const QImage drawn = w->View()->grabFramebuffer();
    ASSERT_GT(litPixels(drawn), drawn.width() * drawn.height() / 20);

    chooseFile(w->SaveBtn, dir.filePath("teren.3mf"));
    chooseFile(w->SaveBtn, dir.filePath("teren.bmp"));
    chooseFile(w->SaveBtn, dir.filePath("TEREN.BMP"));
    const QImage picture(dir.filePath("teren.bmp"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(differingPixels(picture.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32)), 0);
    // Only ".bmp" in lower case is a picture: the upper-case name holds a model.
    QFile upper(dir.filePath("TEREN.BMP"));
    ASSERT_TRUE(upper.open(QIODevice::ReadOnly));
    EXPECT_EQ(upper.read(3), QByteArray("3mf"));

    // A new window opens the file and draws the same image.
    TGLVisir_frm* second = slopeWindow();
    second->Model().Vertices.clear();
    chooseFile(second->OpenBtn, dir.filePath("teren.3mf"));
    ASSERT_EQ(second->Scene().Entities().size(), 1u);
    // The open resets the view as every fit does; the file's turn is put back.
    second->Scene().ApplyAction(1, 20);
    second->Scene().ApplyAction(6, 35);
    second->Redraw();
    const QImage again = second->View()->grabFramebuffer();
    EXPECT_EQ(differingPixels(again, drawn), 0) << "pixels differ by more than 2 in a channel";

    // A damaged file is refused with a message; the scene stays.
    QFile bad(dir.filePath("zly.3mf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    QByteArray bytes;
    {
        QFile good(dir.filePath("teren.3mf"));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        bytes = good.readAll();
    }
    bytes.truncate(bytes.size() - 10);
    bad.write(bytes);
    bad.close();
    ui.clear();
    chooseFile(second->OpenBtn, dir.filePath("zly.3mf"));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find("Uszkodzony plik modelu 3D"), std::string::npos) << ui.shown()[0].message.text;
    EXPECT_EQ(differingPixels(second->View()->grabFramebuffer(), again), 0);
    delete second;
    kavro::ui::install(before);
}

namespace {

// A model window over `vertices` and `faces`, drawn at the start view.
TGLVisir_frm* modelWindow(std::vector<ModelVertex> vertices, std::vector<ModelFace> faces) {
    auto* w = new TGLVisir_frm(99);
    w->Model().Vertices = std::move(vertices);
    w->Model().Faces = std::move(faces);
    ReplaceModelViewWindow(w);
    w->InitScene();
    w->resize(420, 400);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    return w;
}

}  // namespace

// Models whose heights start at 0 rest on the cube's floor; their file,
// opened again, is drawn pixel for pixel as the model was.
TEST(GlViewTest, AModelOnTheCubesFloorOpensAgainAsItWasDrawn) {
    kavro::ui::ScriptedUi ui;
    kavro::ui::UserInterface* before = kavro::ui::install(&ui);
    QTemporaryDir dir;
    std::vector<ModelVertex> slope;
    std::vector<ModelFace> quads;
    const int n = 6;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) slope.push_back({10.0 * j, 10.0 * i, 2.0 * i + 1.0 * j, 0});
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            quads.push_back({{(i - 1) * (n + 1) + j - 1, (i - 1) * (n + 1) + j, i * (n + 1) + j, i * (n + 1) + j - 1},
                             4,
                             HeightRampColor((i + j) / 12.0)});
    struct Case {
        const char* what;
        std::vector<ModelVertex> vertices;
        std::vector<ModelFace> faces;
    };
    const std::vector<Case> cases = {
        {"flat face at height 0", {{0, 0, 0, 0}, {100, 0, 0, 0}, {50, 100, 0, 0}}, {{{0, 1, 2, 0}, 3, FlatModelColor}}},
        {"slope from height 0", slope, quads},
    };
    for (const Case& c : cases) {
        TGLVisir_frm* w = modelWindow(c.vertices, c.faces);
        const QImage drawn = w->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_GT(litPixels(drawn), drawn.width() * drawn.height() / 50) << c.what;
        const std::vector<ScenePoint> points = w->Scene().Entities()[0].Points;
        const QString file = dir.filePath(QString("model%1.3mf").arg(&c - cases.data()));
        chooseFile(w->SaveBtn, file);

        TGLVisir_frm* again = modelWindow({}, {});
        chooseFile(again->OpenBtn, file);
        EXPECT_TRUE(ui.shown().empty()) << c.what;
        ASSERT_EQ(again->Scene().Entities().size(), 1u) << c.what;
        const std::vector<ScenePoint>& read = again->Scene().Entities()[0].Points;
        ASSERT_EQ(read.size(), points.size()) << c.what;
        for (std::size_t i = 0; i < read.size(); ++i)
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_EQ(static_cast<float>(read[i].P[k]), static_cast<float>(points[i].P[k])) << c.what << " point " << i;
        const QImage shown = again->View()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == drawn) << c.what << ": " << differingPixels(shown, drawn) << " pixels differ";
        delete again;
    }
    kavro::ui::install(before);
}

TEST(GlViewTest, OptionsButtonsAndStyles) {
    TGLVisir_frm* w = slopeWindow();
    kavro::terrain::view3d::Scene3D& s = w->Scene();
    const QImage plain = w->View()->grabFramebuffer();
    EXPECT_TRUE(s.AxesVisible);
    EXPECT_FALSE(s.TicksVisible);

    // "opis" shows the tick labels: more is drawn; "widoczne" off hides all.
    answerModal<TOptions3DForm>([w] { w->OptionsBtn->click(); }, [&](TOptions3DForm* d) {
        EXPECT_EQ(d->OkBtn->text().toStdString(), "OK");
        EXPECT_EQ(d->CancelBtn->text().toStdString(), "Anuluj");
        d->TicksCheck->click();
        EXPECT_TRUE(s.TicksVisible);
        d->HalfCheck->click();
        EXPECT_FALSE(s.AxesVisible);
        d->TranslucentCheck->click();
        d->ShowDiapasonesCheck->click();
        d->CancelBtn->click();
    });
    // Cancel: axes and ticks back; translucency and the ranges stay.
    EXPECT_TRUE(s.AxesVisible);
    EXPECT_FALSE(s.TicksVisible);
    EXPECT_TRUE(s.Translucent);
    EXPECT_TRUE(s.RangesVisible);
    EXPECT_TRUE(w->DiapasonesPanel->isVisible());
    EXPECT_EQ(w->DiapasonesPanel->text().toStdString(), s.RangesCaption());
    EXPECT_EQ(w->DiapasonesPanel->text().left(14), "X: (6500000.00");

    // Ticks on and a blue background, kept by OK; the colour the button shows
    // already fires nothing.
    answerModal<TOptions3DForm>([w] { w->OptionsBtn->click(); }, [&](TOptions3DForm* d) {
        d->TranslucentCheck->click();
        d->TicksCheck->click();
        int changes = 0;
        QObject::connect(d->BackgroundColorBtn, &TColorPickButton::OnChangeColor, d, [&] { ++changes; });
        for (const QColor& c : {QColor(0, 0, 0), QColor(0, 0, 255)})
            answerModal<QColorDialog>([d] { d->BackgroundColorBtn->click(); }, [&](QColorDialog* cd) {
                cd->setCurrentColor(c);
                QMetaObject::invokeMethod(cd, "accept", Qt::QueuedConnection);
            });
        EXPECT_EQ(changes, 1);
        d->OkBtn->click();
    });
    EXPECT_TRUE(s.TicksVisible);
    EXPECT_FALSE(s.Translucent);
    EXPECT_EQ(s.Background, 0xFF0000u);
    const QImage withTicks = w->View()->grabFramebuffer();
    const QRgb corner = withTicks.pixel(2, withTicks.height() - 3);
    EXPECT_EQ(qBlue(corner), 255);
    EXPECT_EQ(qRed(corner) + qGreen(corner), 0);
    // The tick labels draw: more differs from the first picture than the background alone.
    int notBackground = 0;
    for (int y = 0; y < withTicks.height(); ++y)
        for (int x = 0; x < withTicks.width(); ++x) notBackground += (withTicks.pixel(x, y) & 0xFFFFFF) != 0x0000FF ? 1 : 0;
    EXPECT_GT(notBackground, litPixels(plain));

    // A held button turns the model in steps of 3 degrees while the timer runs.
    QTest::mousePress(w->LeftBtn, Qt::LeftButton);
    QTest::qWait(240);
    QTest::mouseRelease(w->LeftBtn, Qt::LeftButton);
    const double turned = s.Entities()[0].Rotation[1];
    EXPECT_LE(turned, -3);
    EXPECT_DOUBLE_EQ(std::fmod(turned, 3.0), 0.0);
    EXPECT_DOUBLE_EQ(s.Decor()[0].Rotation[1], turned);
    QTest::qWait(120);
    EXPECT_DOUBLE_EQ(s.Entities()[0].Rotation[1], turned);  // released: no more
    // In move mode the same button moves.
    w->MoveBtn->click();
    QTest::mousePress(w->LeftBtn, Qt::LeftButton);
    QTest::qWait(120);
    QTest::mouseRelease(w->LeftBtn, Qt::LeftButton);
    EXPECT_LT(s.Entities()[0].Translation[0], 0);
    w->DefaultBtn->click();
    EXPECT_DOUBLE_EQ(s.Entities()[0].Rotation[1], 0);

    // Styles: "Ramka" wire, "Ramka + wypełnienie" combined, colours kept.
    const std::uint32_t colour = s.Entities()[0].Points[0].Color;
    w->SpeedButton1->click();
    EXPECT_EQ(w->StyleCombo->currentIndex(), 0);
    EXPECT_EQ(s.Entities()[0].Style, 1);
    const QImage wire = w->View()->grabFramebuffer();
    w->SpeedButton3->click();
    EXPECT_EQ(s.Entities()[0].Style, 3);
    EXPECT_EQ(s.Entities()[0].Points[0].Color, colour);
    EXPECT_LT(litPixels(wire), litPixels(w->View()->grabFramebuffer()) + 1);
    delete w;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Every button of the tool row shows its whole caption, at the window's
// first size and at the narrowest it can be made, and that fits a small screen.
TEST(GlViewTest, TheToolRowShowsEveryCaption) {
    auto* w = new TGLVisir_frm(99);
    ReplaceModelViewWindow(w);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QWidget* bar = w->findChild<QWidget*>("TopPanel");
    ASSERT_NE(bar, nullptr);
    for (int width : {w->width(), w->minimumSizeHint().width()}) {
        w->resize(width, 400);
        QApplication::processEvents();
        for (const QToolButton* b : bar->findChildren<QToolButton*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->isVisible());
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " at " << width;
            EXPECT_TRUE(bar->rect().contains(b->geometry()));
        }
    }
    EXPECT_LE(w->minimumSizeHint().width(), 1366);
    EXPECT_GE(w->minimumSize().height(), 330);
    delete w;
}
