// The plug-ins of a "wtyczki" folder: which entries are listed, under which
// caption and path, and the three arguments each is started with.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/mainwindow/plugins.h"
#include "shell/startup/tests/scratch.h"

namespace plugins_test {

namespace fs = std::filesystem;
using kavro::mainwindow::ApostropheArgument;
using kavro::mainwindow::ListPlugins;
using kavro::mainwindow::PluginArguments;
using kavro::mainwindow::PluginCommand;
using kavro::mainwindow::PluginContext;
using kavro::mainwindow::PluginItem;
using kavro::mainwindow::PluginKind;

// Each test gets its own scratch folder. The plug-in folder inside it does not exist until a test
// creates it or writes the first file, which the test for a missing folder depends on.
class PluginFolderTest : public ::testing::Test {
protected:
    std::string folder() const { return scratch / "wtyczki"; }
    // The content is the same for every file, so the name and the permissions alone decide how an
    // entry is classed.
    void file(const std::string& name, bool executable) {
        scratch.write("wtyczki/" + name, "#!/bin/sh\n");
        fs::permissions(folder() + "/" + name,
                        executable ? fs::perms::owner_all | fs::perms::group_read : fs::perms::owner_read | fs::perms::owner_write);
    }
    ScratchFolder scratch;
};

// Two different results: no value when the folder is missing, and a value holding an empty list
// when it exists without entries.
TEST_F(PluginFolderTest, NoFolderNoMenuAnEmptyFolderAnEmptyOne) {
    EXPECT_FALSE(ListPlugins(folder()).has_value());
    fs::create_directories(folder());
    ASSERT_TRUE(ListPlugins(folder()).has_value());
    EXPECT_TRUE(ListPlugins(folder())->empty());
}

TEST_F(PluginFolderTest, ProgramsScriptsAndLinksAreListedWithTheirOwnPaths) {
    file("konwerter", true);
    file("zestawienie", true);
    file("raport.sh", false);
    file("łącznik.sh", true);
    file("notatki.txt", false);  // neither executable nor a script
    file(".sh", false);          // no name before the suffix: not a script
    // A folder is not a script, whatever its suffix.
    fs::create_directories(folder() + "/x.sh");
    fs::create_directories(folder() + "/narzędzia");
    // A folder usually has the execute bit too, so that bit alone must not make it a program.
    fs::permissions(folder() + "/narzędzia", fs::perms::owner_all);
    // Three kinds of link: to a program, which is listed; to a folder, which is left out; and to a
    // target that does not exist, which is listed all the same.
    fs::create_symlink(folder() + "/konwerter", folder() + "/skrót");
    fs::create_symlink(folder() + "/narzędzia", folder() + "/do_folderu");
    fs::create_symlink(folder() + "/nie_ma", folder() + "/zerwany");

    const std::optional<std::vector<PluginItem>> items = ListPlugins(folder());
    ASSERT_TRUE(items);
    struct Expected {
        const char* caption;
        const char* file;
        PluginKind kind;
    };
    // The order is part of the check: programs, then scripts, then links. Among the scripts
    // "raport" stands before "łącznik", unlike in the Polish alphabet.
    const Expected expected[] = {
        {"Konwerter", "konwerter", PluginKind::Program},   {"Zestawienie", "zestawienie", PluginKind::Program},
        {"Raport", "raport.sh", PluginKind::Script},       {"Łącznik", "łącznik.sh", PluginKind::Script},
        {"Skrót", "skrót", PluginKind::Link},              {"Zerwany", "zerwany", PluginKind::Link},
    };
    // Stops here on a different count, so the loop below cannot read past the end of the expected
    // entries.
    ASSERT_EQ(items->size(), std::size(expected));
    for (std::size_t i = 0; i < items->size(); ++i) {
        const PluginItem& item = (*items)[i];
        // The caption drops ".sh" and raises the first letter, including one outside ASCII:
        // "łącznik.sh" becomes "Łącznik".
        EXPECT_EQ(item.Caption, expected[i].caption) << i;
        // The caption's capital is not the file's: the item keeps the path.
        EXPECT_EQ(item.Path, folder() + "/" + expected[i].file) << i;
        // fs::exists follows links and is false for "zerwany", so the link itself is accepted as
        // well.
        EXPECT_TRUE(fs::is_symlink(item.Path) || fs::exists(item.Path)) << item.Path;
        EXPECT_EQ(item.Kind, expected[i].kind) << i;
    }
}

TEST(PluginArguments, ThreeValuesInApostrophes) {
    struct Case {
        const char* what;
        PluginContext context;
        std::vector<std::string> args;
    };
    // Each apostrophe is doubled and the whole is then enclosed in a pair: 'x'' has one before the
    // x and two after it, which gives three before and five after. An empty project still leaves
    // the slash after the projects folder.
    const Case cases[] = {
        {"no project, no window", {"/p", "", "", std::nullopt, ""}, {"'/p/'", "''", "''"}},
        {"a map window", {"/p", "budowa", "pomiar", std::uint8_t{0}, "działki"}, {"'/p/budowa'", "'pomiar'", "'działki'"}},
        {"a point-table window", {"/p", "budowa", "pomiar", std::uint8_t{1}, "osnowa"}, {"'/p/budowa'", "'pomiar'", "'osnowa'"}},
        {"the results window", {"/p", "budowa", "pomiar", std::uint8_t{16}, "pomiar"}, {"'/p/budowa'", "'pomiar'", "''"}},
        {"apostrophes doubled", {"/p", "O'Brien", "O'Brien", std::uint8_t{0}, "'x''"},
         {"'/p/O''Brien'", "'O''Brien'", "'''x'''''"}},
    };
    for (const Case& c : cases) {
        const auto args = PluginArguments(c.context);
        // The result is optional, so it is checked before it is dereferenced.
        ASSERT_TRUE(args) << c.what;
        EXPECT_EQ(*args, c.args) << c.what;
    }
    EXPECT_EQ(ApostropheArgument("O'Brien"), "'O''Brien'");
}

TEST(PluginArguments, ADoubleQuoteInAnyValueStartsNothing) {
    // Each row has the double quote in one value alone, so all four are shown to be refused
    // independently: projects folder, project, work table and window table.
    const PluginContext contexts[] = {{"/p\"", "a", "b", std::uint8_t{0}, "c"},
                                      {"/p", "a\"", "b", std::uint8_t{0}, "c"},
                                      {"/p", "a", "\"b", std::uint8_t{0}, "c"},
                                      {"/p", "a", "b", std::uint8_t{1}, "c\""}};
    for (const PluginContext& c : contexts) {
        EXPECT_FALSE(PluginArguments(c));
        // The command has to refuse as well, since it is what a start would be made from.
        EXPECT_FALSE(PluginCommand({"X", "/w/x", PluginKind::Program}, c));
    }
    // Another window's table is not passed, so its quote does not matter.
    EXPECT_TRUE(PluginArguments({"/p", "a", "b", std::uint8_t{16}, "c\""}));
}

TEST_F(PluginFolderTest, AScriptThatIsNotExecutableRunsThroughSh) {
    file("raport.sh", false);
    file("wykonywalny.sh", true);
    const PluginContext context{"/p", "budowa", "pomiar", std::nullopt, ""};
    // Without the execute bit the shell becomes the program and the script's path is put before
    // the three values, making four arguments.
    const auto plain = PluginCommand({"Raport", folder() + "/raport.sh", PluginKind::Script}, context);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Program, "/bin/sh");
    EXPECT_EQ(plain->Arguments,
              (std::vector<std::string>{folder() + "/raport.sh", "'/p/budowa'", "'pomiar'", "''"}));
    const auto own = PluginCommand({"Wykonywalny", folder() + "/wykonywalny.sh", PluginKind::Script}, context);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Program, folder() + "/wykonywalny.sh");
    // An executable script is started directly, so its path is not repeated among the arguments.
    EXPECT_EQ(own->Arguments.size(), 3u);
    file("konwerter", true);
    const auto program = PluginCommand({"Konwerter", folder() + "/konwerter", PluginKind::Program}, context);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->Program, folder() + "/konwerter");
}

}  // namespace plugins_test
