#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"

namespace {

class PointTableWindow : public TFormKavroMDI {
public:
    PointTableWindow() { ModuleKind = 1; }
};

TEST(MainFormTest, FrameHoldsKindedChildrenAndClosesCleanly) {
    TMainForm form;
    int firstShown = 0;
    QObject::connect(&form, &TMainForm::FirstShown, [&] { ++firstShown; });
    EXPECT_EQ(form.windowTitle(), "KAVRO dla Windows");
    ASSERT_NE(form.MdiArea(), nullptr);
    EXPECT_EQ(form.centralWidget(), form.MdiArea());

    form.show();
    form.hide();
    form.show();
    EXPECT_EQ(firstShown, 1);
    EXPECT_EQ(form.ActiveChild(), nullptr);

    auto* plain = new TFormKavroMDI;
    auto* table = new PointTableWindow;
    EXPECT_EQ(plain->ModuleKind, 0);
    QPointer<QMdiSubWindow> tableSub = form.MdiArea()->addSubWindow(table);
    form.MdiArea()->addSubWindow(plain)->show();
    tableSub->show();
    form.MdiArea()->setActiveSubWindow(tableSub);
    ASSERT_NE(form.ActiveChild(), nullptr);
    EXPECT_EQ(form.ActiveChild()->ModuleKind, 1);

    form.MdiArea()->closeAllSubWindows();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
