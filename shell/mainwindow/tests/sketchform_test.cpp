// The sketch window reached as the computations reach it: their sketch
// command writes the files and the main window shows the one sketch window.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

#include "core/services/sketch/sketch.h"
#include "core/services/window/Trys_frm.h"
#include "settings/paths.h"
#include "shell/mainwindow/sketchform.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

using namespace kavro::sketch;

namespace {

std::vector<kavro::mainwindow::TSketchForm*> sketchWindows(TMainForm& form) {
    std::vector<kavro::mainwindow::TSketchForm*> found;
    for (QMdiSubWindow* s : form.MdiArea()->subWindowList())
        if (auto* w = qobject_cast<kavro::mainwindow::TSketchForm*>(s->widget())) found.push_back(w);
    return found;
}

void waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QApplication::processEvents();
}

SketchData sketch(int points) {
    SketchData d;
    for (int i = 0; i < points; ++i) {
        SketchPoint p;
        p.number = std::to_string(i + 1);
        p.X = 10.0 * i;
        p.Y = 5.0 * i * i;
        p.code = "2";
        d.points.push_back(p);
    }
    if (points > 1) d.lines.push_back(SketchLine{0, 0, 10, 5, 1});
    return d;
}

class SketchFormTest : public MainFormFixture {};

}  // namespace

TEST_F(SketchFormTest, TheSketchCommandShowsOneSketchWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::RegisterSketchWindow();

    ASSERT_TRUE(RunSketchCommand(sketch(3)));
    auto windows = sketchWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->ModuleKind, 15);
    EXPECT_EQ(windows[0]->windowTitle(), "Rysunek");
    EXPECT_TRUE(SketchWindowOpen);
    EXPECT_EQ(windows[0]->Content()->View().data().points.size(), 3u);
    EXPECT_EQ(form->MdiArea()->activeSubWindow()->widget(), windows[0]);
    // It opens at its own size, as far as the document area holds it.
    const QSize room = form->MdiArea()->viewport()->size();
    QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
    EXPECT_GE(windows[0]->width(), std::min(640, room.width() - 2 * sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth)));
    EXPECT_GE(windows[0]->height(), std::min(480, room.height() - 60));
    EXPECT_TRUE(form->MdiArea()->viewport()->rect().contains(sub->geometry()));

    // A second sketch goes to the same window.
    ASSERT_TRUE(RunSketchCommand(sketch(5)));
    windows = sketchWindows(*form);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->Content()->View().data().points.size(), 5u);

    // Writing for a report opens nothing new and leaves the window as it is.
    SketchForReport = true;
    ASSERT_TRUE(RunSketchCommand(sketch(2)));
    SketchForReport = false;
    EXPECT_EQ(windows[0]->Content()->View().data().points.size(), 5u);

    // Empty files close the window when it is shown again.
    ASSERT_TRUE(RunSketchCommand(SketchData{}));
    waitFor([&] { return sketchWindows(*form).empty(); });
    EXPECT_TRUE(sketchWindows(*form).empty());
    waitFor([] { return !SketchWindowOpen; });
    EXPECT_FALSE(SketchWindowOpen);
    kavro::sketch::SketchWindowHook() = nullptr;
}

