// The project-tree frame as a user meets it: the find dialog opened from the
// root's menu, stepping through the projects; the description side and the
// layout that holds with nothing stored in the registry.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "project/tree/TTreeViewProject.h"
#include "project/tree/Tfrmprojekf.h"
#include "platform/ini/inifile.h"
#include "project/tree/tests/tree_fixture.h"
#include "project/tree/tests/zip_helpers.h"
#include "settings/paths.h"
#include "tools/sampleproject/sampleproject.h"

namespace kavro::project::testing {
namespace {

// The action of a menu (or one of its submenus) with that path of captions.
QAction* menuItem(QMenu& menu, const std::vector<QString>& path) {
    // Walks one caption per level. For {"Szukaj", "po nazwie"} the first pass finds "Szukaj" and
    // steps into its submenu, the second returns the action "po nazwie". A missing caption, a
    // caption in the middle of the path without a submenu, or an empty path gives nullptr. With
    // two equal captions in one menu the later one wins, since the inner loop runs on.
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

// Owns a shown frame on top of the fixture's project folder. A test makes its projects first, then
// calls makeFrame(), and drives the tree through runRootMenu() and the dialogs it opens.
class FrameTest : public TreeFixture {
protected:
    std::unique_ptr<Tfrmprojekf> frame;

    // The frame takes the context over by move, so any change to it has to come before the
    // construction. Showing and settling here lets tests ask about visibility, focus and widths
    // straight away.
    void makeFrame() {
        TreeContext c = context();
        c.Dialogs = nullptr;  // the frame's own dialogs, as in the program
        frame = std::make_unique<Tfrmprojekf>(std::move(c));
        frame->resize(600, 400);
        frame->show();
        settle();
    }
    void TearDown() override {
        // The frame was built from the fixture's context, so it goes before the fixture takes its
        // own things down.
        frame.reset();
        TreeFixture::TearDown();
    }
    // Handling one event can post others (a show posts layout and paint work), hence a few rounds
    // instead of one. Deletions asked for with deleteLater() are not carried out by this when no
    // event loop is running; a test that needs them flushes them itself.
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QString current() const {
        QTreeWidgetItem* i = frame->View()->currentItem();
        return i ? i->text(0) : QString();
    }
    // The root's context menu, as a right click on "PROJEKTY" fills it.
    void runRootMenu(const std::vector<QString>& path) {
        // FillActionMenu is given no row, so the root has to be the current item before the menu
        // is filled. A failed ASSERT in here leaves this helper but not the test that called it.
        TTreeViewProject* view = frame->View();
        view->setCurrentItem(view->ItemOf(frame->Tree().RootRow));
        QMenu menu;
        view->FillActionMenu(menu);
        QAction* a = menuItem(menu, path);
        ASSERT_NE(a, nullptr) << path.back().toStdString();
        a->trigger();
        settle();
    }
    // Looked up by type on each call, not kept in a member, because a new search replaces the
    // dialog.
    TProjectFindDialog* findDialog() const { return frame->findChild<TProjectFindDialog*>(); }
    void findNext(TProjectFindDialog* d) {
        d->findChild<QPushButton*>("FindNext")->click();
        settle();
    }
};

TEST_F(FrameTest, TheFindDialogStepsThroughMatchingProjectsAndStartsAgainAtTheTop) {
    // "dro" is found in two of the four names: at the start of "Droga1" and inside "OBDROWO", in
    // another letter case. "Las" lies between them and has to be skipped.
    for (const char* name : {"Droga1", "Las", "OBDROWO", "Rzeka"}) makeProject(name);
    makeFrame();
    runRootMenu({"Szukaj", "po nazwie"});
    TProjectFindDialog* d = findDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    // Not modal, since the user goes on working in the tree while the dialog waits for the next
    // step.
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
    // The two hits came without a message; the third step, which runs past the last project, is
    // the one that reports.
    EXPECT_TRUE(ui.shown().empty());
    findNext(d);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Nie odnaleziono"});
    EXPECT_EQ(current(), "OBDROWO");  // the last match stays focused
    // After the miss the search begins at the top again, so the fourth step gives the first match
    // once more.
    findNext(d);
    EXPECT_EQ(current(), "Droga1");
    EXPECT_TRUE(d->isVisible());  // the dialog stays for the next step
}

TEST_F(FrameTest, ANewSearchReplacesTheDialogAndSearchesItsOwnField) {
    // "2/9" occurs in the KERG number of Beta ("KR-2/99") and not in Alfa's "KR-1/99". Neither
    // project name holds it, so a dialog still searching by name could not arrive at Beta.
    makeProject("Alfa", "[main]\r\nkerg=KR-1/99\r\n");
    makeProject("Beta", "[main]\r\nkerg=KR-2/99\r\n");
    makeFrame();
    runRootMenu({"Szukaj", "po nazwie"});
    // A QPointer turns null when its object is destroyed, which lets the test see the release
    // without touching a dead dialog.
    QPointer<TProjectFindDialog> first = findDialog();
    ASSERT_TRUE(first);
    runRootMenu({"Szukaj", "po numerze KERG"});
    EXPECT_FALSE(first);  // released
    // findDialog() returns a single child, so the count is checked first: an old dialog left
    // beside the new one would make the steps below ambiguous.
    ASSERT_EQ(frame->findChildren<TProjectFindDialog*>().size(), 1);
    TProjectFindDialog* d = findDialog();
    QTest::keyClicks(d->findChild<QLineEdit*>("FindText"), "2/9");
    findNext(d);
    EXPECT_EQ(current(), "Beta");
    // "Anuluj" closes the dialog for good.
    QPointer<TProjectFindDialog> closing = d;
    d->findChild<QPushButton*>("Cancel")->click();
    // A dialog released with deleteLater() survives processEvents() here, because the test runs
    // outside any event loop. The pending deletions are therefore sent by hand before the pointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_FALSE(closing);
}

// The program's own message boxes and input boxes, answered by keys as they
// come up, one step for each.
class RepositoryFrameTest : public FrameTest {
protected:
    // Installed after the base SetUp and removed after the base TearDown, so it is in force for
    // the frame's whole life and message boxes come up as real Qt windows.
    kavro::ui::QtUi qtUi;
    std::unique_ptr<kavro::ui::ScopedInstall> qtInstalled;
    // Answers in the order in which the dialogs will come up. They must be queued before the
    // action that opens the dialogs, because that action returns only when the dialogs have been
    // answered.
    std::deque<std::function<void(QWidget&)>> steps;
    // The dialog answered last. It may still be open at the next tick and must not use up the next
    // step. As a QPointer it becomes null with the dialog, so a new one created at the same
    // address is not taken for the old.
    QPointer<QWidget> lastModal;
    std::vector<std::string> seen;  // title and text of each dialog met

    void SetUp() override {
        FrameTest::SetUp();
        qtInstalled = std::make_unique<kavro::ui::ScopedInstall>(&qtUi);
        poll();
    }
    void TearDown() override {
        // Steps may hold references to locals of the test body, which are gone by now; they are
        // dropped before the frame's teardown can run events.
        steps.clear();
        FrameTest::TearDown();
        qtInstalled.reset();
    }
    void poll() {
        // A single shot that arms itself again at the end. A modal dialog runs its own event loop,
        // and the timer fires inside it while the code that opened the dialog is still waiting.
        // The next shot is armed after the step returns, so a step that itself waited for another
        // dialog would get no help from here.
        QTimer::singleShot(10, frameContext(), [this] {
            QWidget* m = QApplication::activeModalWidget();
            // Progress windows close by themselves and must not consume an answer. With the queue
            // empty a dialog is left alone and not noted in `seen`.
            if (m && m != lastModal && m->isVisible() && !qobject_cast<QProgressDialog*>(m) && !steps.empty()) {
                lastModal = m;
                QString text;
                if (auto* box = qobject_cast<QMessageBox*>(m)) text = box->text();
                if (auto* input = qobject_cast<QInputDialog*>(m)) text = input->labelText();
                seen.push_back((m->windowTitle() + ": " + text).toStdString());
                // Taken off the queue before it runs, so the queue already stands at the next
                // answer while the step works on the dialog.
                auto step = std::move(steps.front());
                steps.pop_front();
                step(*m);
            }
            poll();
        });
    }
    QObject* frameContext() { return &timerOwner; }
    // Context object of the timer: once it is destroyed with the test object, Qt drops a pending
    // shot, whose lambda holds `this`.
    QObject timerOwner;

    static void type(QWidget& dialog, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // The box may open with a text already in it; selecting everything makes the typed text
        // replace it instead of joining it. Return then accepts the dialog.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void enter(QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }
    // The counterpart of runRootMenu() for any row, with one caption at the top level of the menu.
    // The row needs an item in the view, so the branch above it has to be opened first.
    void runMenu(TreeRow* row, const QString& caption) {
        TTreeViewProject* view = frame->View();
        QTreeWidgetItem* item = view->ItemOf(row);
        ASSERT_NE(item, nullptr) << row->Text;
        view->setCurrentItem(item);
        QMenu menu;
        view->FillActionMenu(menu);
        QAction* a = menuItem(menu, {caption});
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        settle();
    }
    QTreeWidgetItem* item(TreeRow* row) { return frame->View()->ItemOf(row); }
};

TEST_F(RepositoryFrameTest, TheSampleGoesIntoTheRepositoryWithACommentAndComesBackAsAnotherProject) {
    MakeSampleProject(scratch.path().toStdString());
    ASSERT_TRUE(exists(projects + "/przyklad"));
    // Taken before anything touches the repository; the project restored at the end is compared
    // with these sums.
    const auto archived = checksums(projects + "/przyklad");
    const std::string repo = scratch.path().toStdString() + "/repozytorium";
    std::filesystem::create_directories(repo);
    makeFrame();

    // The folder chooser.
    steps.push_back([&](QWidget& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        ASSERT_NE(f, nullptr) << d.metaObject()->className();
        EXPECT_EQ(f->windowTitle(), "Wybór katalogu repozytorium");
        f->setDirectory(QString::fromStdString(repo));
        // The path typed, as a user does: a selection of the folder's list
        // comes only once the dialog has read the folder, which may be late.
        if (auto* name = f->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(repo));
        // Queued, so the dialog is accepted from its own event loop after this step has returned,
        // not in the middle of it.
        QMetaObject::invokeMethod(f, "accept", Qt::QueuedConnection);
    });
    runRootMenu({"Zmień scieżkę repozytorium"});
    // Read from the file through a new TIniFile, which shows that the path was written out and not
    // merely held by the frame.
    EXPECT_EQ(TIniFile(program + "/bin/init.INI").ReadString("sciezka_repozytorium", "sciezka", ""), repo);
    auto* status = frame->findChild<QWidget*>("sb");
    ASSERT_NE(status, nullptr);
    // The label has no name to look it up by, so any label of the status bar with the expected
    // hint will do.
    bool pathShown = false;
    for (QLabel* l : status->findChildren<QLabel*>())
        pathShown |= l->toolTip() == QString::fromStdString("Scieżka repozytorium : " + repo);
    EXPECT_TRUE(pathShown);

    // A version of the sample.
    seen.clear();
    TreeRow* sample = frame->Tree().FindProjectRow("przyklad");
    ASSERT_NE(sample, nullptr);
    // One step for each dialog: the name box first, then the message that reports the result.
    // `seen` was cleared above, so the folder chooser is not among the two entries counted below.
    steps.push_back([](QWidget& d) { type(d, "pierwsza wersja"); });
    steps.push_back([](QWidget& d) { enter(d); });
    runMenu(sample, "Dodaj projekt do repozytorium");
    ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], "Dodawanie projektu do repozytorium: Podaj nazwę");
    EXPECT_EQ(seen[1], "Informacja: Projekt przyklad został dodany jako pierwsza wersja do repozytorium");
    ASSERT_TRUE(exists(repo + "/przyklad/pierwsza wersja.zip"));

    // The branch lists it when opened; the comment typed into "Opis:".
    sample = frame->Tree().FindProjectRow("przyklad");
    // Rows below a branch are looked for after it has been expanded and the events have run: first
    // "Repozytorium" under the project, then the version under that. A lookup before the expansion
    // could find neither.
    item(sample)->setExpanded(true);
    settle();
    TreeRow* head = nullptr;
    for (int i = 0; i < sample->Count(); ++i)
        if (sample->Child(i)->Text == "Repozytorium") head = sample->Child(i);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(item(head), nullptr);
    EXPECT_TRUE(item(head)->font(0).bold());
    item(head)->setExpanded(true);
    settle();
    ASSERT_EQ(head->Count(), 1);
    TreeRow* version = head->Child(0);
    EXPECT_EQ(version->Text, "pierwsza wersja");
    frame->View()->setCurrentItem(item(version));
    settle();
    auto* pane = frame->findChild<QWidget*>("prepozytorium");
    ASSERT_NE(pane, nullptr);
    // isVisible() is true only when the parents are visible too, so the description side has to be
    // opened before the pane can be judged.
    frame->ShowDescription(true);
    settle();
    EXPECT_TRUE(pane->isVisible());
    auto* inspector = frame->findChild<QTableWidget*>("dxDBInspector3");
    ASSERT_NE(inspector, nullptr);
    ASSERT_EQ(inspector->rowCount(), 2);
    EXPECT_EQ(inspector->item(0, 0)->text(), "Przeniósł ");
    EXPECT_EQ(inspector->item(0, 1)->text(), "jan");
    EXPECT_EQ(inspector->item(1, 0)->text(), "Data ");
    EXPECT_FALSE(inspector->item(1, 1)->text().isEmpty());
    auto* memo = frame->findChild<QPlainTextEdit*>("memop");
    ASSERT_NE(memo, nullptr);
    // Typing alone has to save the comment: the file is read straight after the last key, with no
    // change of focus or row. It lies beside the archive under the same name with .txt, and the
    // text ends in CRLF.
    QTest::keyClicks(memo, "stan przed zmianami");
    EXPECT_EQ(read(repo + "/przyklad/pierwsza wersja.txt"), "stan przed zmianami\r\n");

    // Restored as another project: the tree focuses it.
    seen.clear();
    // Again a name box and a message. The new name differs from "przyklad", so the original
    // project stays beside the restored one.
    steps.push_back([](QWidget& d) { type(d, "przyklad2"); });
    steps.push_back([](QWidget& d) { enter(d); });
    runMenu(version, "Przywróć tę wersje projektu jako inny projekt");
    settle();
    ASSERT_EQ(seen.size(), 2u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], "Przywracanie wersji: Podaj nazwę projektu");
    EXPECT_EQ(seen[1], "Informacja: Projekt pobrany z repozytorium");
    EXPECT_EQ(current(), "przyklad2");
    // Full circle: the files packed into the archive come out with the sums they had before.
    EXPECT_EQ(checksums(projects + "/przyklad2"), archived);
    // A version named like the open project is drawn red and bold.
    options.ProjectFolder = "PIERWSZA WERSJA";
    // The option was changed behind the view's back, so Sync() has to redraw the row. The capitals
    // show that the name is compared without regard to letter case.
    frame->View()->Sync();
    QTreeWidgetItem* v = item(version);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->font(0).bold());
    EXPECT_EQ(v->foreground(0).color(), QColor(Qt::red));
    options.ProjectFolder.clear();
}

TEST_F(FrameTest, WithoutStoredLayoutTheTreeIs250WideAndDividersAt100) {
    makeFrame();
    // These widths are what the frame falls back on when the registry holds nothing; main() points
    // the registry at an empty folder of this process.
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
    // The space for the description side must not come out of the tree, neither when it opens nor
    // when it closes again.
    EXPECT_EQ(frame->TreeWidth(), 250);
    frame->ShowDescription(false);
    settle();
    EXPECT_FALSE(frame->DescriptionSide()->isVisible());
    EXPECT_EQ(frame->TreeWidth(), 250);
}


// "Nowa tabela": the templates of a folder, the last one chosen kept per
// project in its opcje.ini ([mapa] szablon).
class NewTableDialogTest : public TreeFixture {
protected:
    // The project whose opcje.ini keeps the setting, and a template folder outside the program's
    // bin.
    std::string project;
    std::string other;

    void SetUp() override {
        TreeFixture::SetUp();
        ::ProgramDir = program;
        project = projects + "/p1";
        other = scratch.path().toStdString() + "/Szablony";
        std::filesystem::create_directories(project);
        std::filesystem::create_directories(other);
        // The names mix letter cases so that the listed form can be told from the name on disk,
        // and opis.txt is there to be left out as not being a template.
        for (const std::string& f : {program + "/bin/Mapa500.sz", other + "/Drogi.SZ", other + "/budynki.sz",
                                     other + "/opis.txt"})
            write(f, "");
    }
    // The default "?" tells a missing key from one saved empty, which is what choosing no template
    // writes.
    std::string saved() { return TIniFile(project + "/opcje.ini").ReadString("mapa", "szablon", "?"); }
    void save(const std::string& v) { TIniFile(project + "/opcje.ini").WriteString("mapa", "szablon", v); }

    // Copied before `act` runs, so it holds the dialog as it opened even when `act` changes the
    // list or the selection.
    struct Shown {
        QStringList items;
        QString current;
    };
    // Opens the dialog; `act` sees it shown (its list as it opened) and
    // ends it.
    std::optional<NewTableChoice> run(Shown& shown, const std::function<void(QDialog&, QComboBox&)>& act) {
        // Set before NewTable() because that call blocks until the dialog ends; the shot fires
        // inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* list = d->findChild<QComboBox*>("cb1");
            // Without the list there is nothing for `act` to work on; rejecting ends the dialog,
            // which would otherwise keep the test waiting.
            if (!list) return d->reject();
            for (int i = 0; i < list->count(); ++i) shown.items << list->itemText(i);
            shown.current = list->currentText();
            act(*d, *list);
        });
        QtTreeDialogs dialogs(nullptr);
        return dialogs.NewTable(project);
    }
    static void ok(QDialog& d) {
        // The button is found by its caption. Clicking it, rather than calling accept(), takes the
        // same path as a user, with whatever the dialog does on "OK".
        for (QAbstractButton* b : d.findChild<QDialogButtonBox*>()->buttons())
            if (b->text() == "OK") b->click();
    }
};

TEST_F(NewTableDialogTest, ASavedTemplateElsewhereListsItsFolderInLowerCaseAndIsChosen) {
    save(other + "/Drogi.SZ");
    Shown shown;
    const auto choice = run(shown, [](QDialog& d, QComboBox&) {
        d.findChild<QLineEdit*>("edit")->setText(" Nowa ");
        ok(d);
    });
    // The folder comes from the saved path, not from the program's bin. "Brak szablonu" stands
    // first, then the templates in alphabetical order and lower case.
    EXPECT_EQ(shown.items, (QStringList{"Brak szablonu", "budynki.sz", "drogi.sz"}));
    EXPECT_EQ(shown.current, "drogi.sz");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Name, " Nowa ") << "the caller trims the name";
    // The list shows "drogi.sz", yet the choice carries "Drogi.SZ": the entry has to lead back to
    // the real file name, which matters where file names are case sensitive.
    EXPECT_EQ(choice->Template, other + "/Drogi.SZ") << "the file as it is named";
    EXPECT_EQ(saved(), other + "/Drogi.SZ");
}

TEST_F(NewTableDialogTest, NoTemplateIsSavedEmptyAndTheNextOpeningStartsInTheProgramsBin) {
    save(other + "/budynki.sz");
    Shown first;
    const auto choice = run(first, [](QDialog& d, QComboBox& list) {
        // Entry 0 is "Brak szablonu"; the dialog had opened on the saved budynki.sz.
        list.setCurrentIndex(0);
        ok(d);
    });
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->Template, "");
    // Empty and not "?": the key was written, which wipes out the earlier path. With no path left
    // to take a folder from, the next opening lists bin.
    EXPECT_EQ(saved(), "");
    Shown next;
    run(next, [](QDialog& d, QComboBox&) { d.reject(); });
    EXPECT_EQ(next.items, (QStringList{"Brak szablonu", "mapa500.sz"}));
    EXPECT_EQ(next.current, "Brak szablonu");
}

TEST_F(NewTableDialogTest, CancelKeepsTheSettingAndAMissingTemplateFallsBackToBin) {
    // Gone: the bin folder is listed; a file of the same name there is chosen.
    struct Case {
        std::string saved;
        const char* current;
    };
    // Neither saved file exists. "gone.sz" has no namesake in bin, so nothing is chosen;
    // "MAPA500.sz" matches bin's Mapa500.sz without regard to letter case and selects it.
    for (const Case& k : {Case{other + "/gone.sz", "Brak szablonu"}, Case{other + "/MAPA500.sz", "mapa500.sz"}}) {
        SCOPED_TRACE(k.saved);
        save(k.saved);
        Shown shown;
        EXPECT_FALSE(run(shown, [](QDialog& d, QComboBox&) { d.reject(); }));
        EXPECT_EQ(shown.items, (QStringList{"Brak szablonu", "mapa500.sz"}));
        EXPECT_EQ(shown.current, k.current);
        EXPECT_EQ(saved(), k.saved) << "Anuluj writes nothing";
    }
}

TEST_F(NewTableDialogTest, AnotherFolderChosenWithTheButtonListsItsTemplatesWithNoneChosen) {
    Shown shown;
    QStringList after;
    QString afterCurrent;
    const auto choice = run(shown, [&](QDialog& d, QComboBox& list) {
        // Armed before the "..." button is clicked: the click blocks in the folder chooser, and
        // this shot answers it from inside. Control then comes back to the lines below, which read
        // the list as refilled.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            f->setDirectory(QString::fromStdString(other));
            if (auto* name = f->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(other));
            QMetaObject::invokeMethod(f, "accept");
        });
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "...") b->click();
        for (int i = 0; i < list.count(); ++i) after << list.itemText(i);
        afterCurrent = list.currentText();
        ok(d);
    });
    EXPECT_EQ(shown.items, (QStringList{"Brak szablonu", "mapa500.sz"}));
    EXPECT_EQ(after, (QStringList{"Brak szablonu", "budynki.sz", "drogi.sz"}));
    EXPECT_EQ(afterCurrent, "Brak szablonu");
    ASSERT_TRUE(choice);
    // Browsing to a folder does not pick a template by itself, so "OK" straight afterwards returns
    // an empty one.
    EXPECT_EQ(choice->Template, "") << "no entry chosen: no template";
}

}  // namespace
}  // namespace kavro::project::testing

int main(int argc, char** argv) {
    // Test discovery runs the binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The layout is read from a registry of this process's own.
    QTemporaryDir config;
    // Set before QApplication exists, so that nothing can read the user's own settings first.
    // `config` is declared before `app` and thus destroyed after it, which keeps the folder in
    // place while Qt shuts down.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
