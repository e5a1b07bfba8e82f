#include "core/pointtable/window/commands.h"

#include <gtest/gtest.h>

// This test links the registry alone; a stand-in window is enough.
class Tfrmbaza {
public:
    int Runs = 0;
};

namespace kavro::pointtable {
namespace {

class PointTableCommands : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& n : RegisteredPointTableCommands()) RegisterPointTableCommand(n, {});
    }
};

TEST_F(PointTableCommands, RegisterReplaceRemove) {
    Tfrmbaza w;
    EXPECT_EQ(FindPointTableCommand(cmd::ImportP89), nullptr);
    EXPECT_FALSE(RunPointTableCommand(cmd::ImportP89, w));
    EXPECT_EQ(w.Runs, 0);

    RegisterPointTableCommand(cmd::ImportP89, [](Tfrmbaza& f) { f.Runs += 1; });
    EXPECT_TRUE(RunPointTableCommand(cmd::ImportP89, w));
    EXPECT_EQ(w.Runs, 1);

    RegisterPointTableCommand(cmd::ImportP89, [](Tfrmbaza& f) { f.Runs += 10; });
    EXPECT_TRUE(RunPointTableCommand(cmd::ImportP89, w));
    EXPECT_EQ(w.Runs, 11);
    EXPECT_EQ(RegisteredPointTableCommands(), std::vector<std::string>{"ImportP89"});

    RegisterPointTableCommand(cmd::ImportP89, {});
    EXPECT_EQ(FindPointTableCommand(cmd::ImportP89), nullptr);
    EXPECT_FALSE(RunPointTableCommand(cmd::ImportP89, w));
    EXPECT_EQ(w.Runs, 11);
    RegisterPointTableCommand("never registered", {});  // removing nothing is fine
    EXPECT_TRUE(RegisteredPointTableCommands().empty());
}

TEST_F(PointTableCommands, CommandMayChangeTheRegistryWhileItRuns) {
    Tfrmbaza w;
    // Removing itself and filling the registry would free or move the
    // function being called if the registry called it in place.
    RegisterPointTableCommand(cmd::SievePoints, [](Tfrmbaza& f) {
        RegisterPointTableCommand(cmd::SievePoints, {});
        for (int i = 0; i < 100; ++i)
            RegisterPointTableCommand("c" + std::to_string(i), [](Tfrmbaza&) {});
        f.Runs += 1;
    });
    EXPECT_TRUE(RunPointTableCommand(cmd::SievePoints, w));
    EXPECT_EQ(w.Runs, 1);
    EXPECT_EQ(FindPointTableCommand(cmd::SievePoints), nullptr);
    EXPECT_EQ(RegisteredPointTableCommands().size(), 100u);
}

}  // namespace
}  // namespace kavro::pointtable
