// The project-tree frame as a user meets it: the find dialog opened from the
// root's menu, stepping through the projects; the description side and the
// layout that holds with nothing stored in the registry.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/tests/tree_fixture.h"

namespace kavro::project::testing {
namespace {

// The action of a menu (or one of its submenus) with that path of captions.
QAction* menuItem(QMenu& menu, const std::vector<QString>& path) {
    QMenu* m = &menu;
    for (std::size_t i = 0; i < path.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* a : m->actions())
            if (a->text() == path[i]) found = a;
        if (!found) return nullptr;
        if (i + 1 == path.size()) return found;
        m = found->menu();
        if (!m) return nullptr;
    }
    return nullptr;
}

class FrameTest : public TreeFixture {
protected:
    std::unique_ptr<Tfrmprojekf> frame;

    void makeFrame() {
        TreeContext c = context();
        c.Dialogs = nullptr;  // the frame's own dialogs, as in the program
        frame = std::make_unique<Tfrmprojekf>(std::move(c));
        frame->resize(600, 400);
        frame->show();
        settle();
    }
    void TearDown() override {
        frame.reset();
        TreeFixture::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QString current() const {
        QTreeWidgetItem* i = frame->View()->currentItem();
        return i ? i->text(0) : QString();
    }
    // The root's context menu, as a right click on "PROJEKTY" fills it.
    void runRootMenu(const std::vector<QString>& path) {
        TTreeViewProject* view = frame->View();
        view->setCurrentItem(view->ItemOf(frame->Tree().RootRow));
        QMenu menu;
        view->FillActionMenu(menu);
        QAction* a = menuItem(menu, path);
        ASSERT_NE(a, nullptr) << path.back().toStdString();
        a->trigger();
        settle();
    }
    TProjectFindDialog* findDialog() const { return frame->findChild<TProjectFindDialog*>(); }
    void findNext(TProjectFindDialog* d) {
        d->findChild<QPushButton*>("FindNext")->click();
        settle();
    }
};

TEST_F(FrameTest, TheFindDialogStepsThroughMatchingProjectsAndStartsAgainAtTheTop) {
    for (const char* name : {"Droga1", "Las", "OBDROWO", "Rzeka"}) makeProject(name);
    makeFrame();
    runRootMenu({"Szukaj", "po nazwie"});
    TProjectFindDialog* d = findDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), "Znajdź");
    auto* text = d->findChild<QLineEdit*>("FindText");
    auto* next = d->findChild<QPushButton*>("FindNext");
    ASSERT_TRUE(text && next);
    EXPECT_FALSE(next->isEnabled());  // nothing typed yet
    QTest::keyClicks(text, "dro");
    EXPECT_TRUE(next->isEnabled());

    findNext(d);
    EXPECT_EQ(current(), "Droga1");
    EXPECT_EQ(QApplication::focusWidget(), frame->View());  // the found project is worked on in the tree
    findNext(d);
    EXPECT_EQ(current(), "OBDROWO");
    EXPECT_TRUE(ui.shown().empty());
    findNext(d);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Nie odnaleziono"});
    EXPECT_EQ(current(), "OBDROWO");  // the last match stays focused
    findNext(d);
    EXPECT_EQ(current(), "Droga1");
    EXPECT_TRUE(d->isVisible());  // the dialog stays for the next step
}

TEST_F(FrameTest, ANewSearchReplacesTheDialogAndSearchesItsOwnField) {
    makeProject("Alfa", "[main]\r\nkerg=KR-1/99\r\n");
    makeProject("Beta", "[main]\r\nkerg=KR-2/99\r\n");
    makeFrame();
    runRootMenu({"Szukaj", "po nazwie"});
    QPointer<TProjectFindDialog> first = findDialog();
    ASSERT_TRUE(first);
    runRootMenu({"Szukaj", "po numerze KERG"});
    EXPECT_FALSE(first);  // released
    ASSERT_EQ(frame->findChildren<TProjectFindDialog*>().size(), 1);
    TProjectFindDialog* d = findDialog();
    QTest::keyClicks(d->findChild<QLineEdit*>("FindText"), "2/9");
    findNext(d);
    EXPECT_EQ(current(), "Beta");
    // "Anuluj" closes the dialog for good.
    QPointer<TProjectFindDialog> closing = d;
    d->findChild<QPushButton*>("Cancel")->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_FALSE(closing);
}

TEST_F(FrameTest, WithoutStoredLayoutTheTreeIs250WideAndDividersAt100) {
    makeFrame();
    EXPECT_EQ(frame->TreeWidth(), 250);
    for (const char* name : {"dxDBInspector1", "dxDBInspector2"}) {
        auto* inspector = frame->findChild<QTableWidget*>(name);
        ASSERT_NE(inspector, nullptr) << name;
        EXPECT_EQ(inspector->columnWidth(0), 100) << name;
    }
    // The description side comes and goes; the tree keeps its width.
    EXPECT_FALSE(frame->DescriptionSide()->isVisible());
    frame->ShowDescription(true);
    settle();
    EXPECT_TRUE(frame->DescriptionSide()->isVisible());
    EXPECT_EQ(frame->TreeWidth(), 250);
    frame->ShowDescription(false);
    settle();
    EXPECT_FALSE(frame->DescriptionSide()->isVisible());
    EXPECT_EQ(frame->TreeWidth(), 250);
}

}  // namespace
}  // namespace kavro::project::testing

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The layout is read from a registry of this process's own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
