// The updater as the user meets it: started from the main program's menu, and
// replacing the real kavro7 once no main program runs.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "platform/fs/filelock.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/commandtarget.h"
#include "shell/startup/program.h"
#include "tools/update/TForm1.h"
#include "tools/update/tests/processes.h"
#include "tools/update/tests/testserver.h"

namespace {

using namespace kavro::update;
using namespace kavro::update::testing;
using kavro::fs::FileLock;

// Kept at namespace scope for RunProgram: argc counts the one real entry, and the array holds a
// second, null one because an argv ends that way.
int g_argc = 1;
char g_arg0[] = "kavro7";
char* g_argv[] = {g_arg0, nullptr};

// Installs a patched copy of the built kavro7 in a scratch folder and publishes the untouched
// build. The two differ in the last word of the version record alone, so an update has something
// newer to fetch and the result can be compared byte for byte with `built`.
class UpdateEndToEnd : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program + "/bin");
        for (const char* f : {"init.INI", "linie.txt", "line.txt", "sr__500.dat", "sr1_500.d32"})
            std::filesystem::copy_file(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f, program + "/bin/" + f);
        std::filesystem::create_directories(path("www"));
        spit(path("www/news.html"), "<html><body><p>Wiadomości z serwera</p></body></html>");
        server = std::make_unique<HttpsServer>(path("www"));
        ASSERT_TRUE(server->running());
        // The built program is the published one; the installed one says it is older.
        built = slurp(builtProgram("kavro7"));
        // slurp also returns an empty string for a file it cannot open, so this tells a missing
        // build from a build without a version record.
        ASSERT_FALSE(built.empty());
        const auto record = FindVersionRecord(built);
        ASSERT_TRUE(record);
        installed = built;
        const std::string mark = "<<KAVRO7-WERSJA " + VersionText(*record) + ">>";
        Version older = *record;
        ASSERT_GT(older[3], 0u);
        --older[3];
        installed.replace(installed.find(mark), mark.size(), "<<KAVRO7-WERSJA " + VersionText(older) + ">>");
        ASSERT_EQ(installed.size(), built.size());
        spit(program + "/kavro7", installed);
        ::chmod((program + "/kavro7").c_str(), 0755);
        server->publish(signer, VersionText(*record), built);
    }
    void TearDown() override {
        // setenv changes the whole test process, and programs started later would inherit the
        // values, so they go after each test.
        for (const char* v : {"KAVRO_UPDATE_TEST_BASE", "KAVRO_UPDATE_TEST_CA", "KAVRO_UPDATE_TEST_KEY",
                              "KAVRO_QUIT_AFTER_START"})
            ::unsetenv(v);
        // The server is stopped before the base class tears down the folder it serves and logs in.
        server.reset();
        TempFolderTest::TearDown();
    }
    // Tries to take the exclusive lock and drops it in the same expression, so a probe leaves
    // nothing held. True means just that the lock could not be taken, whether a shared or an
    // exclusive holder is in the way.
    bool locked() const { return !FileLock::take(LockFilePath(program), FileLock::Kind::Exclusive, false); }
    pid_t startKavro7(bool quit, const std::string& out = "/dev/null") {
        return startProgram({program + "/kavro7"}, {std::string("KAVRO_QUIT_AFTER_START=") + (quit ? "1" : "0")}, out);
    }

    std::string program, built, installed;
    Signer signer;
    std::unique_ptr<HttpsServer> server;
};

TEST_F(UpdateEndToEnd, MainProgramMenuStartsTheBuiltUpdater) {
    // The updater is started by the menu command and not by startProgram, so its settings are put
    // in this process's own environment for it to inherit.
    std::filesystem::copy_file(builtProgram("update"), program + "/update");
    ::setenv("KAVRO_UPDATE_TEST_BASE", server->base().c_str(), 1);
    ::setenv("KAVRO_UPDATE_TEST_CA", server->cert().c_str(), 1);
    ::setenv("KAVRO_QUIT_AFTER_START", "1", 1);
    kavro::ui::ScriptedUi ui;
    ProgramRun r;
    r.ProgramDir = program;
    r.QuitAfterStart = true;
    r.Ui = &ui;
    bool heldWhileRunning = false;
    r.Started = [&](TMainForm& form) {
        // Sampled inside the callback, while RunProgram is still running; after it returns the
        // lock has to be free again.
        heldWhileRunning = locked();
        QAction* item = kavro::mainwindow::CommandAction(form, kavro::mainwindow::CommandId::AktualizacjaprogramuprzezInternet1);
        // A failed ASSERT in here leaves the lambda alone; the checks after RunProgram still run.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text().toStdString(), "Aktualizacja programu przez Internet");
        item->trigger();
    };
    EXPECT_EQ(RunProgram(g_argc, g_argv, {}, r), 0);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(locked());
    // The started updater shows the news page of the test's server.
    EXPECT_TRUE(waitFor([&] { return server->requests().find("GET /index.php?option=com_simpleboard") != std::string::npos; }, 60))
        << server->requests();
    // Opening the updater must fetch the news and no update. The check comes after the wait, as an
    // empty log would prove nothing.
    EXPECT_EQ(server->requests().find("/tv7/"), std::string::npos);
}

// Two programs hold the lock together, so the updater has to refuse until the last one is gone.
// The same form and button are used for the two refusals and for the update that works.
TEST_F(UpdateEndToEnd, RefusedWhileTwoRunAndTheNewProgramStartsAfter) {
    const pid_t first = startKavro7(false);
    const pid_t second = startKavro7(false);
    ASSERT_TRUE(waitFor([&] { return locked(); }, 60));
    // Time for the second to reach its lock too.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    kavro::ui::ScriptedUi ui;
    const kavro::ui::ScopedInstall installedUi(&ui);
    TForm1::Inputs in;
    in.Src.Base = server->base();
    in.Src.CaFile = server->cert();
    in.Src.Key = signer.pub;
    in.ProgramDir = program;
    TForm1 form(in);
    int finished = 0;
    QObject::connect(&form, &TForm1::UpdateFinished, [&](Outcome) { ++finished; });
    form.show();
    // The click goes to the real tool button, which is null if the bar has no widget for this
    // action.
    QWidget* button = form.findChild<QToolBar*>()->widgetForAction(form.btn_akt);
    ASSERT_NE(button, nullptr);
    server->clearRequests();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Przed pobieraniem aktualnej wersji proszę zamknąć program Kavro");
    ::kill(first, SIGTERM);
    // waitExit gives death by a signal as a negative number, here -15 on Linux. It also reaps the
    // process.
    EXPECT_EQ(waitExit(first), -SIGTERM);
    // The other one still holds it.
    EXPECT_TRUE(waitFor([&] { return locked(); }, 60));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(server->requests().find("/tv7/"), std::string::npos) << server->requests();
    ::kill(second, SIGTERM);
    EXPECT_EQ(waitExit(second), -SIGTERM);

    // Forgets the two refusals, so that the count of one below stands for the closing message
    // alone.
    ui.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 120));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].message.text, "Aktualizacja zakończona!");
    // Compared inside EXPECT_TRUE so that a failure does not print two whole executables.
    EXPECT_TRUE(slurp(program + "/kavro7") == built);
    struct stat st {};
    ASSERT_EQ(::stat((program + "/kavro7").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // The new program starts (the smoke run).
    const pid_t fresh = startKavro7(true, path("kavro7.out"));
    EXPECT_EQ(waitExit(fresh, 120), 0);
    EXPECT_NE(slurp(path("kavro7.out")).find("KAVRO dla Windows"), std::string::npos);
}

// The test itself plays the running update by holding the exclusive lock.
TEST_F(UpdateEndToEnd, Kavro7StartedDuringAnUpdateWaits) {
    auto updating = FileLock::take(LockFilePath(program), FileLock::Kind::Exclusive, false);
    ASSERT_TRUE(updating);
    const pid_t pid = startKavro7(true, path("kavro7.out"));
    // -1000 means the program had not ended after 3 seconds. It is not reaped then, so the same
    // pid can be waited for again once the lock is released.
    EXPECT_EQ(waitExit(pid, 3), -1000);
    EXPECT_EQ(slurp(path("kavro7.out")), "");
    updating.reset();
    EXPECT_EQ(waitExit(pid, 120), 0);
    EXPECT_NE(slurp(path("kavro7.out")).find("KAVRO dla Windows"), std::string::npos);
}

}  // namespace
