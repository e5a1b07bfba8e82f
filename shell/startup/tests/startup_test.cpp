/*
 * Checks what happens before the main window exists: setting up the shell globals from a program
 * folder, the low-space warning, the version text and the choice of language. The set-up tests
 * write bin/init.INI into a scratch folder, call InitializeShellGlobals and then look at the
 * globals, the files and the messages caught by a scripted UI. Those globals belong to the whole
 * process and a successful set-up is not repeated, so ReleaseShellGlobals has to come before every
 * new attempt. The current language is process-wide too, and the language tests set it back or
 * reload it from their own registry file.
 */
#include "shell/startup/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/ini/inifile.h"
#include "platform/registry/registry.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "shell/session/session.h"
#include "shell/startup/language.h"
#include "shell/startup/tests/scratch.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    ScratchFolder program;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};

    void SetUp() override { ReleaseShellGlobals(); }
    void TearDown() override { ReleaseShellGlobals(); }

    // The configured value is quoted as it stands in the file. An empty one leaves two spaces
    // after "Katalog:".
    std::string fallbackMessage(const std::string& configured) const {
        return "Katalog: " + configured + " nie istnieje. Zostanie ustawiony domyślny katalog projektów : " +
               program.path() + "/projekty";
    }
};

TEST_F(StartupTest, MissingInitIniGivesTheProgramsProjectsFolderQuietly) {
    // The trailing slash is passed on purpose: ProgramDir must come out without it, or paths
    // joined to it would hold a double slash.
    ASSERT_TRUE(InitializeShellGlobals(program.path() + "/"));
    EXPECT_EQ(ProgramDir, program.path());
    EXPECT_EQ(ProjectsDir, program.path() + "/projekty");
    EXPECT_TRUE(std::filesystem::is_directory(program / "projekty"));
    EXPECT_TRUE(ui.shown().empty());
    // Without the file the defaults apply, and it is not created. Only a configured folder that
    // fails is reported and written back.
    EXPECT_FALSE(program.exists("bin/init.INI"));

    EXPECT_EQ(*GlobalOptions, Topcja{});
    EXPECT_EQ(GlobalOptions->ContourInterval, 1.0);
    EXPECT_EQ(GlobalOptions->NetworkDrive, "");
    ASSERT_NE(ReportOutput, nullptr);
    EXPECT_EQ(ReportOutput->PageLength, 60);
    EXPECT_EQ(ReportOutput->CellSeparator, '|');
    EXPECT_FALSE(ReportOutput->ResultsJournal);

    // A second call does nothing.
    GlobalOptions->ProjectFolder = "Proj";
    TReportOutput* report = ReportOutput;
    // A different folder makes a repeated set-up visible: it would move ProgramDir, reset the
    // project name and create projekty there.
    ScratchFolder other;
    EXPECT_TRUE(InitializeShellGlobals(other.path()));
    EXPECT_EQ(ProgramDir, program.path());
    EXPECT_EQ(GlobalOptions->ProjectFolder, "Proj");
    EXPECT_EQ(ReportOutput, report);
    EXPECT_FALSE(other.exists("projekty"));
}

TEST_F(StartupTest, ConfiguredFoldersThatCanBeEnteredAreKeptAsWritten) {
    std::filesystem::create_directories(program / "dane/projekty");
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {program / "dane/projekty", program / "dane/projekty"},
        {program / "dane/projekty/", program / "dane/projekty"},
        {"dane/projekty", program / "dane/projekty"},  // relative to the program folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Needed in each round, since otherwise the second value would meet globals already set up
        // and never be read.
        ReleaseShellGlobals();
        ui.clear();
        const std::string ini = "[sciezka_projektow]\r\nsciezka=" + c.value + "\r\n";
        program.write("bin/init.INI", ini);
        ASSERT_TRUE(InitializeShellGlobals(program.path()));
        EXPECT_EQ(ProjectsDir, c.expected);
        EXPECT_TRUE(ui.shown().empty());
        // Only the value in memory is normalised. The file keeps its trailing slash or relative
        // path byte for byte.
        EXPECT_EQ(program.read("bin/init.INI"), ini);
    }
}

TEST_F(StartupTest, AFolderThatCannotBeEnteredFallsBackAndIsWrittenBack) {
    program.write("not-a-folder", "x");
    // A missing path, a plain file and an empty value are treated alike. An empty value is thus
    // not the same as a missing init.INI, which stays quiet.
    for (const std::string& configured : {program / "brak", program / "not-a-folder", std::string()}) {
        SCOPED_TRACE(configured);
        ReleaseShellGlobals();
        ui.clear();
        // The round before created this folder, so it is removed to prove that the fallback
        // creates it again.
        std::filesystem::remove_all(program / "projekty");
        program.write("bin/init.INI", "[Inne]\r\ndsk_free=1\r\n[sciezka_projektow]\r\nsciezka=" + configured + "\r\n");

        ASSERT_TRUE(InitializeShellGlobals(program.path()));
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].message.text, fallbackMessage(configured));
        EXPECT_EQ(ProjectsDir, program / "projekty");
        EXPECT_TRUE(std::filesystem::is_directory(program / "projekty"));
        EXPECT_EQ(TIniFile(program / "bin/init.INI").ReadString("sciezka_projektow", "sciezka", ""),
                  program / "projekty");
        // Writing the path back must leave the other sections of the file alone.
        EXPECT_NE(program.read("bin/init.INI").find("dsk_free=1"), std::string::npos);
    }
}

TEST_F(StartupTest, UnreadableInitIniEndsTheStartWithoutWriting) {
    // A directory under the file's name exists but cannot be read as a file, whatever rights the
    // test runs with.
    std::filesystem::create_directories(program / "bin/init.INI");
    EXPECT_FALSE(InitializeShellGlobals(program.path()));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_NE(ui.shown()[0].message.text.find(program / "bin/init.INI"), std::string::npos);
    EXPECT_NE(ui.shown()[0].message.text.find("Program zostanie zamknięty."), std::string::npos);
    EXPECT_FALSE(program.exists("projekty"));
    // After a failed start the options can still be read and hold their defaults, but there is no
    // report output and no projects folder.
    EXPECT_EQ(*GlobalOptions, Topcja{});
    EXPECT_EQ(ReportOutput, nullptr);
    // Not marked as done: a later call tries again.
    std::filesystem::remove(program / "bin/init.INI");
    EXPECT_TRUE(InitializeShellGlobals(program.path()));
}

// The function gets the free megabytes as a number, so no real disk is needed. The pairs 4 and 5,
// and 9 and 10, pin both limits: 5 already gets the milder text and 10 gets none.
TEST(FreeSpaceTest, WarnsBelowTenAndBelowFiveMegabytes) {
    const std::string severe =
        "Za mało miejsca na dysku /dane/projekty. Program nie zachowa wszystkich efektów pracy. "
        "Należy przerwać działanie programu !";
    const std::string mild = "Za mało miejsca na dysku /dane/projekty. Program może nie zachować wszystkich efektów pracy !";
    const struct {
        std::uint64_t mb;
        std::optional<std::string> expected;
    } cases[] = {{0, severe}, {4, severe}, {5, mild}, {9, mild}, {10, std::nullopt}, {100000, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(FreeSpaceWarning(c.mb, "/dane/projekty"), c.expected) << c.mb;
}

TEST(VersionTest, FourNumbersOrUnknown) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"7.2.0.15", "7.2.0.15"}, {"7.0.0.1", "7.0.0.1"}, {"7.2", "7.2.0.0"}, {"07.1.0.0", "7.1.0.0"},
                 {"", "nieznana"},         {"7.x", "nieznana"},   {"7..1", "nieznana"}, {"1.2.3.4.5", "nieznana"},
                 {"70000.1", "nieznana"}};
    for (const auto& c : cases) EXPECT_EQ(FormatVersionText(c.in), c.out) << c.in;
    // The built-in version is a well-formed four-number text.
    EXPECT_NE(ProgramVersionText(), "nieznana");
    // Formatting a text already in normal form must not change it.
    EXPECT_EQ(FormatVersionText(ProgramVersionText()), ProgramVersionText());
}

TEST(LanguageTest, ReadsTheLastLanguageOrPolish) {
    ScratchFolder dir;
    const std::string file = dir / "registry.ini";
    // The registry file does not exist yet, which gives Polish.
    StartLanguagePack(file);
    EXPECT_EQ(CurrentLanguageId(), 1045);

    kavro::registry::Registry reg(file);
    reg.writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey, "LocalizerExt", 1031);
    // reg is still open here, so the written value must already be in the file.
    StartLanguagePack(file);
    EXPECT_EQ(CurrentLanguageId(), 1031);

    // Text in place of a number falls back to Polish and does not leave the 1031 loaded before.
    reg.writeString(kavro::registry::Hive::CurrentUser, LanguagePackKey, "LocalizerExt", "niemiecki");
    StartLanguagePack(file);
    EXPECT_EQ(CurrentLanguageId(), 1045);
}

TEST(LanguageTest, TheChoiceIsKeptUnderTheLanguageKey) {
    ScratchFolder dir;
    const std::string file = dir / "registry.ini";
    // English is the pack's neutral identifier 9, not 1033.
    EXPECT_TRUE(StoreLanguageId(EnglishLanguageId, file));
    EXPECT_EQ(CurrentLanguageId(), 9);
    // Puts the language in memory back to Polish, so the 9 read next can only have come from the
    // file.
    SetCurrentLanguageId(PolishLanguageId);
    StartLanguagePack(file);
    EXPECT_EQ(CurrentLanguageId(), 9);
    // The key path is written out instead of using LanguagePackKey, so changing the constant,
    // which would lose users' stored choice, fails here.
    EXPECT_EQ(kavro::registry::Registry(file).readInteger(kavro::registry::Hive::CurrentUser,
                                                          "Software\\dravinel\\kavro\\EditorOnFly", "LocalizerExt"),
              9);
    // Restores the process-wide language for the tests that follow.
    SetCurrentLanguageId(PolishLanguageId);
}

TEST(LanguageTest, TheMenuListsPolishAndEachLanguageWithATranslationFile) {
    ScratchFolder dir;
    // Looks at the folder anew on each call, so files added or removed in between count.
    const auto ids = [&] {
        std::vector<int> v;
        for (const InterfaceLanguage& l : AvailableLanguages(dir.path())) v.push_back(l.Id);
        return v;
    };
    // Polish is offered without a translation file.
    EXPECT_EQ(ids(), std::vector<int>{1045});
    dir.write("kavro_de.qm", "x");
    // A folder of that name is no translation; an unknown code is not offered.
    std::filesystem::create_directories(dir / "kavro_en.qm");
    dir.write("kavro_fr.qm", "x");
    EXPECT_EQ(ids(), (std::vector<int>{1045, 1031}));
    std::filesystem::remove(dir / "kavro_en.qm");
    dir.write("kavro_en.qm", "x");
    // The order is fixed and does not follow the files: English comes before German although its
    // file was added later.
    EXPECT_EQ(ids(), (std::vector<int>{1045, 9, 1031}));
    const std::vector<InterfaceLanguage> all = AvailableLanguages(dir.path());
    EXPECT_EQ(all[0].EnglishName, "Polish");
    EXPECT_EQ(all[1].EnglishName, "English");
    EXPECT_EQ(all[2].EnglishName, "German");
    EXPECT_EQ(TranslationFile(dir.path(), all[2]), dir / "kavro_de.qm");
}

TEST(LanguageTest, TheLanguageOfALocale) {
    struct Case {
        const char* locale;
        int id;
    };
    // Upper and lower case are equal, and the region, encoding and modifier are ignored, with
    // either _ or - as separator. The language code has to match as a whole, so "dee_DE" is not
    // German. An id of 0 means that no offered language fits.
    for (const Case& c : {Case{"de_DE.UTF-8", 1031}, Case{"de", 1031}, Case{"de_AT", 1031}, Case{"en_GB", 9},
                          Case{"EN_us", 9}, Case{"en-US", 9}, Case{"pl_PL", 1045}, Case{"pl_PL@euro", 1045},
                          Case{"C", 0}, Case{"C.UTF-8", 0}, Case{"", 0}, Case{"fr_FR", 0}, Case{"dee_DE", 0}})
        EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale;
    // Looking up an identifier that is not offered gives a null pointer.
    EXPECT_EQ(LanguageById(1033), nullptr);
    EXPECT_EQ(LanguageById(9)->Code, "en");
}

}  // namespace
