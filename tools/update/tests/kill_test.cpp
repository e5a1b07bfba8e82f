// The updater killed at chosen points leaves the old or the new kavro7, whole
// and executable, and its next start removes what the killed run left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/testsupport/temp_folder.h"
#include "tools/update/tests/processes.h"
#include "tools/update/tests/testserver.h"

namespace {

using namespace kavro::update::testing;

// Puts the real updater beside made-up kavro7 bytes. These are compared and never started, so they
// need no more than a version record.
class UpdateKill : public kavro::testing::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        program = path("program");
        std::filesystem::create_directories(program + "/bin");
        std::filesystem::create_directories(path("www"));
        spit(path("www/news.html"), "<html><body>Nowości</body></html>");
        std::filesystem::copy_file(builtProgram("update"), program + "/update");
        server = std::make_unique<HttpsServer>(path("www"));
        ASSERT_TRUE(server->running());
        // Old and new differ in size and in fill letters, so a mixture of the two cannot pass for
        // either.
        old = programBytes("7.0.0.1", 200000, 'o');
        fresh = programBytes("7.0.0.2", 400000, 'n');
        server->publish(signer, "7.0.0.2", fresh);
    }
    std::vector<std::string> temporaries() const {
        std::vector<std::string> names;
        // rfind from position 0 matches at the start of the name only, so this picks names
        // beginning with ".kavro7.". The lock file lies in bin and is not seen.
        for (const auto& e : std::filesystem::directory_iterator(program))
            if (e.path().filename().string().rfind(".kavro7.", 0) == 0) names.push_back(e.path().filename());
        return names;
    }
    // The probe run up to `stage`, then killed; what it printed.
    std::string killAt(const std::string& stage) {
        // A new file for each run. The child empties its output file only after the fork, so with
        // a shared name the wait below could find the stage an earlier run had printed.
        const std::string out = path("probe" + std::to_string(++runs) + ".out");
        const pid_t pid = startProgram({std::string(KAVRO_BUILD_DIR) + "/tools/update/tests/update_probe", program,
                                        server->base(), server->cert(), hex(signer.pub.data(), 32), stage},
                                       {}, out);
        // The probe prints and flushes the stage, then pauses for good when it is the chosen one,
        // so the kill lands at a known point.
        const bool reached = waitFor([&] { return slurp(out).find(stage + "\n") != std::string::npos; }, 30);
        ::kill(pid, SIGKILL);
        // Any other value means the probe ended by itself, for instance with 1 after a failed
        // update.
        EXPECT_EQ(waitExit(pid), -SIGKILL);
        EXPECT_TRUE(reached) << slurp(out);
        return slurp(out);
    }
    // The updater's own start, on the test's server.
    void startUpdater() {
        const pid_t pid = startProgram({program + "/update"},
                                       {"KAVRO_QUIT_AFTER_START=1", "KAVRO_UPDATE_TEST_BASE=" + server->base(),
                                        "KAVRO_UPDATE_TEST_CA=" + server->cert()},
                                       path("update.out"));
        EXPECT_EQ(waitExit(pid, 120), 0);
        EXPECT_NE(slurp(path("update.out")).find("Aktualizacja Kavro\nNowości"), std::string::npos)
            << slurp(path("update.out"));
    }

    std::string program, old, fresh;
    int runs = 0;
    Signer signer;
    std::unique_ptr<HttpsServer> server;
};

TEST_F(UpdateKill, OldOrNewProgramWholeAndNoTemporaryAfterTheNextStart) {
    struct Case {
        const char* stage;
        const char* route;  // how the server sends the program
        bool replaced;
    } cases[] = {
        {"receiving", "/tv7/kavro7 stall 150000\n", false},
        {"receiving", "", false},
        {"received", "", false},
        {"replaced", "", true},
    };
    // Each case starts again from the old program with mode 0755 and its own routes; an empty
    // route text replaces the stall of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + c.route);
        spit(program + "/kavro7", old);
        ::chmod((program + "/kavro7").c_str(), 0755);
        server->routes(c.route);
        killAt(c.stage);
        EXPECT_TRUE(slurp(program + "/kavro7") == (c.replaced ? fresh : old));
        struct stat st {};
        ASSERT_EQ(::stat((program + "/kavro7").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0755u);
        // Before the replacement the killed run leaves exactly one temporary, and from "replaced"
        // on there is none.
        EXPECT_EQ(temporaries().size(), c.replaced ? 0u : 1u);
        startUpdater();
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
        // Checked a second time because the cleaning start must neither finish the broken update
        // nor undo a finished one.
        EXPECT_TRUE(slurp(program + "/kavro7") == (c.replaced ? fresh : old));
    }
}

}  // namespace
