// The form-sheet editor as the user meets it: started from the main
// program's menu, a sheet drawn, saved into the program folder's formular
// and opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "map/forms/formchain.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/startup/program.h"
#include "tools/druczek/TForm1.h"
#include "tools/druczek/druczekdialogs.h"
#include "tools/druczek/tests/modal.h"

namespace {

using namespace kavro::druczek;
using kavro::druczek::testing::clickButton;
using kavro::druczek::testing::whenModal;

// A command line with the program name alone. The name is a writable array because argv holds
// char*, and the list ends in a null pointer as argv must.
int g_argc = 1;
char g_arg0[] = "kavro7";
char* g_argv[] = {g_arg0, nullptr};

// Reads the file byte for byte. One that cannot be opened gives an empty string, so the caller's
// expectation on the contents fails.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Polls about every 10 ms and runs Qt events in between, so what is waited for may depend on the
// event loop. The condition is tested before the deadline, so one that already holds succeeds even
// with 0 seconds.
bool waitFor(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}


// Types a file name into the file dialog and accepts it.
void typeFileName(QWidget* w, const QString& name, QString* folder) {
    // A failed ASSERT leaves only this function and the test goes on. The folder is then not
    // written, which the caller's comparison can show.
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(d, nullptr);
    *folder = d->directory().absolutePath();
    // This is the object name inside Qt's own file dialog; a native platform dialog has no such
    // child to find.
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

class DruczekEndToEnd : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program + "/bin");
        std::filesystem::create_directories(program + "/formular");
        for (const char* f : {"init.INI", "linie.txt", "line.txt", "sr__500.dat", "sr1_500.d32"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program + "/bin/" + f);
        // The editor takes the folder of its executable as the program folder, so the built file
        // is copied beside bin and formular to make it use this test's folder.
        std::filesystem::copy_file(std::string(KAVRO_BUILD_DIR) + "/program/druczek", program + "/druczek");
    }
    void TearDown() override {
        // The starter installed by a test captures that test's locals by reference, so it must not
        // outlive the test.
        kavro::mainwindow::SetProgramStarter({});
        ::unsetenv("KAVRO_QUIT_AFTER_START");
        TempFolderTest::TearDown();
    }
    std::string program;
};

TEST_F(DruczekEndToEnd, MainProgramMenuStartsTheBuiltEditorWithTheLanguage) {
    std::vector<std::string> started;
    pid_t pid = -1;
    const std::string out = path("druczek.out");
    // Records the path and arguments in the parent, then starts the real executable in a child
    // process. The parent returns at once and the test collects the child later through pid.
    kavro::mainwindow::SetProgramStarter([&](const std::string& exe, const std::vector<std::string>& args) {
        started.push_back(exe);
        started.insert(started.end(), args.begin(), args.end());
        pid = ::fork();
        if (pid == 0) {
            ::setenv("KAVRO_QUIT_AFTER_START", "1", 1);
            // The redirection is made before execv because open descriptors survive it. Exit code
            // 126 means the output file failed, 127 that execv did; _exit keeps the forked copy
            // from running the test process's exit handlers.
            if (!std::freopen(out.c_str(), "w", stdout)) ::_exit(126);
            // execv wants pointers to non-const char but does not change the strings; the list
            // must end in a null pointer.
            std::vector<char*> argv{const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    });
    kavro::ui::ScriptedUi ui;
    ProgramRun r;
    r.ProgramDir = program;
    r.QuitAfterStart = true;
    r.Ui = &ui;
    r.Started = [&](TMainForm& form) {
        QAction* item = kavro::mainwindow::CommandAction(form, kavro::mainwindow::CommandId::Edytorformularzy1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), "Edytor &formularzy");
        item->trigger();
    };
    EXPECT_EQ(RunProgram(g_argc, g_argv, {}, r), 0);
    // The path comes first, then the single argument, which main accepts as a language identifier
    // only as a whole number from 1 to 65535.
    ASSERT_EQ(started, (std::vector<std::string>{program + "/druczek", "1045"}));
    // pid stays -1 if nothing was started or fork failed, and waitpid with -1 would wait for any
    // child.
    ASSERT_GT(pid, 0);
    int status = 0;
    // With WNOHANG waitpid gives 0 while the child runs, so only its end makes the values equal.
    // Status is filled in by that same call.
    ASSERT_TRUE(waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 60));
    // The exit code has a meaning only after a normal exit; a child ended by a signal stops the
    // test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string shown = slurp(out);
    // rfind from position 0 tests for a prefix. The editor prints its title, the language, the
    // loaded translation and the form folder, one per line.
    EXPECT_EQ(shown.rfind("Edytor formularzy\n1045\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("\n" + program + "/formular\n"), std::string::npos) << shown;
}

TEST_F(DruczekEndToEnd, ASheetDrawnSavedAndOpenedAgainLiesInTheSamePlaces) {
    kavro::ui::QtUi ui;
    const kavro::ui::ScopedInstall installed(&ui);
    auto form = std::make_unique<TForm1>(program);
    // The second window gets the same size, since the pictures compared at the end depend on it.
    form->resize(1366, 768);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The reference points into the form and must not be used after form.reset().
    FormSheetEditor& e = form->Editor();
    const auto px = [&](double x, double y) {
        const Pixel p = e.ToPixel(x, y);
        return QPoint(p.x, p.y);
    };
    const auto drag = [&](QPoint a, QPoint b) {
        QTest::mousePress(form->View, Qt::LeftButton, {}, a);
        QTest::mouseMove(form->View, b);
        QTest::mouseRelease(form->View, Qt::LeftButton, {}, b);
    };

    QTest::mouseClick(form->SpeedButton6, Qt::LeftButton);
    drag(px(500, 100), px(500, 700));
    // The text tool asks for its text once "Pytaj o tekst" is on.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<TTextParamsDialog*>(w);
        ASSERT_NE(d, nullptr);
        clickButton(d->AskText);
        QTest::keyClick(d, Qt::Key_Return);
    });
    QTest::mouseDClick(form->SpeedButton8, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
    // The handler is set up before the drag, because finishing the drag opens the input dialog.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle().toStdString(), "Napis");
        EXPECT_EQ(d->labelText().toStdString(), "Podaj tekst :");
        auto* edit = d->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // QTest::keyClicks goes through Latin-1, which lacks Ż and ł, so each letter is sent as
        // the text of an event with no known key.
        for (QChar ch : QString::fromUtf8("Żółw"))
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    drag(px(450, 100), px(480, 400));
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    drag(px(100, 100), px(400, 700));
    // A copy, because the items have to outlive the first window. They are parsed from the
    // editor's text, as those read later are, so both sides can be compared exactly.
    const std::vector<SheetItem> drawn = e.Items();
    ASSERT_EQ(drawn.size(), 3u) << e.Text();
    EXPECT_EQ(drawn[1].Text.Text, "Żółw");
    // The view's picture once the typing pause has passed.
    QTest::qWait(150);
    const QImage before = form->View->Picture();

    QString folder;
    whenModal([&](QWidget* w) { typeFileName(w, "arkusz", &folder); });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(folder.toStdString(), program + "/formular");
    // The name was typed without a suffix, so saving has to add .frm.
    const std::string saved = program + "/formular/arkusz.frm";
    ASSERT_TRUE(std::filesystem::exists(saved));
    // One byte a letter, four in all; in UTF-8 the word would take seven. The last escape ends
    // before w, which is no hexadecimal digit.
    EXPECT_NE(slurp(saved).find("\xaf\xf3\xb3w"), std::string::npos) << "code page 1250";
    form->Memo1->clear();
    ASSERT_TRUE(form->close());
    form.reset();

    // A new window starts without the drawn items, so what it shows after opening comes from the
    // file.
    auto again = std::make_unique<TForm1>(program);
    again->resize(1366, 768);
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again.get()));
    whenModal([&](QWidget* w) { typeFileName(w, "arkusz.frm", &folder); });
    QTest::mouseClick(again->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(folder.toStdString(), program + "/formular");
    const std::vector<SheetItem>& read = again->Editor().Items();
    // The size is asserted first because the lines below index up to 2.
    ASSERT_EQ(read.size(), drawn.size()) << again->Editor().Text();
    EXPECT_EQ(read[0].LineItem.X1, drawn[0].LineItem.X1);
    EXPECT_EQ(read[0].LineItem.Y1, drawn[0].LineItem.Y1);
    EXPECT_EQ(read[0].LineItem.X2, drawn[0].LineItem.X2);
    EXPECT_EQ(read[0].LineItem.Y2, drawn[0].LineItem.Y2);
    EXPECT_EQ(read[1].Text.BottomX, drawn[1].Text.BottomX);
    EXPECT_EQ(read[1].Text.LeftY, drawn[1].Text.LeftY);
    EXPECT_EQ(read[1].Text.TopX, drawn[1].Text.TopX);
    EXPECT_EQ(read[1].Text.RightY, drawn[1].Text.RightY);
    EXPECT_EQ(read[1].Text.Text, "Żółw");
    EXPECT_EQ(read[2].Field.BottomX, drawn[2].Field.BottomX);
    EXPECT_EQ(read[2].Field.RightY, drawn[2].Field.RightY);
    EXPECT_TRUE(again->View->Picture() == before) << "the same picture";

    // The main program reads the same three items from the file.
    kavro::forms::FormChain chain;
    ASSERT_TRUE(chain.LoadFile(saved, {}).Ok);
    std::vector<std::int16_t> kinds;
    chain.Walk([&](std::int32_t, std::int16_t k) { kinds.push_back(k); });
    // Four records stand against three editor items, because the chain puts a settings record in
    // front.
    EXPECT_EQ(kinds, (std::vector<std::int16_t>{kavro::forms::KindSettings, kavro::forms::KindLine,
                                                kavro::forms::KindText, kavro::forms::KindWorkField}));
    again->Memo1->clear();
}

}  // namespace
