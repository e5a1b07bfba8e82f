/*
 * Checks the list of recently used codes, from adding entries to storing them in a project's INI
 * file. Add puts a new code at the front of the 16 entries and may ask the lookup for its name;
 * Save and Load carry the list through the Last_kod section of projekt.INI. The fixture supplies a
 * fresh project folder for a test, so what one test saves is not seen by another.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/services/lastcodes.h"
#include "core/services/tests/services_fixture.h"
#include "platform/ini/inifile.h"

namespace {

// Holds a list and a lookup that starts out unset; a test that needs a code dictionary assigns one
// before it calls add().
class LastCodesTest : public services_test::ProjectFixture {
protected:
    std::vector<int> codes() const {
        std::vector<int> v;
        for (const TLastCode& c : recent_.Entries) v.push_back(c.Code);
        return v;
    }
    void add(std::int32_t code, std::int32_t numericCode, const std::string& name, bool flag) {
        recent_.Add(code, numericCode, name, flag, lookup_);
    }
    void save() { recent_.Save(ProjectsDir, options_.ProjectFolder); }

    RecentCodes recent_;
    LastCodeLookup lookup_;
};

}  // namespace

TEST_F(LastCodesTest, NewCodesGoFirstAndTheOldestDropsOut) {
    // The codes go in ascending order, so after 16 calls code c stands at index 16 - c.
    for (int code = 1; code <= 16; ++code) add(code, code * 10, "K" + std::to_string(code), code % 2 == 0);
    EXPECT_EQ(codes(), (std::vector<int>{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(recent_.Entries[0].NumericCode, 160);
    EXPECT_EQ(recent_.Entries[0].Name, "K16");
    EXPECT_TRUE(recent_.Entries[0].Flag);

    // A code already held changes nothing, wherever it is.
    add(3, 999, "other", true);
    add(16, 999, "other", false);
    EXPECT_EQ(codes(), (std::vector<int>{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    // Code 3 sits at index 13 and keeps its first values, 30 and "K3"; adding it again neither
    // updates nor moves it.
    EXPECT_EQ(recent_.Entries[13].NumericCode, 30);
    EXPECT_EQ(recent_.Entries[13].Name, "K3");

    add(17, 170, "K17", false);
    EXPECT_EQ(codes(), (std::vector<int>{17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // 17 enters at the front and pushes out code 1, the oldest, so K2 is now last.
    EXPECT_EQ(recent_.Entries[15].Name, "K2");

    // -1 marks unused entries and is never added.
    add(-1, 0, "x", false);
    EXPECT_EQ(recent_.Entries[0].Code, 17);
}

TEST_F(LastCodesTest, EmptyNameIsTakenFromTheCodeDictionary) {
    add(5, 50, "", false);  // no dictionary yet: kept as given
    EXPECT_EQ(recent_.Entries[0].Name, "");
    EXPECT_EQ(recent_.Entries[0].NumericCode, 50);

    // Knows only code 7. Returning false must leave the caller's own values in force, as code 8
    // shows below.
    lookup_ = [](std::int32_t code, std::string& name, std::int32_t& numeric) {
        if (code != 7) return false;
        name = "BUD";
        numeric = 701;
        return true;
    };
    add(7, 0, "", true);
    EXPECT_EQ(recent_.Entries[0].Name, "BUD");
    // The numeric code comes from the dictionary together with the name, replacing the 0 passed
    // in.
    EXPECT_EQ(recent_.Entries[0].NumericCode, 701);
    EXPECT_TRUE(recent_.Entries[0].Flag);
    add(8, 80, "", false);  // unknown to the dictionary
    EXPECT_EQ(recent_.Entries[0].Name, "");
    EXPECT_EQ(recent_.Entries[0].NumericCode, 80);
    add(9, 90, "Given", false);  // a name given: no lookup
    EXPECT_EQ(recent_.Entries[0].Name, "Given");
    EXPECT_EQ(recent_.Entries[0].NumericCode, 90);
}

TEST_F(LastCodesTest, LoadReadsTheProjectSection) {
    // Stale data in the first entry shows that Load clears the list even when there is no file to
    // read.
    recent_.Entries[0] = {42, 42, "stale", true};
    recent_.Load(projectDir());  // no projekt.INI
    for (const TLastCode& c : recent_.Entries) {
        EXPECT_EQ(c.Code, -1);
        EXPECT_EQ(c.NumericCode, -1);
        EXPECT_EQ(c.Name, "");
        EXPECT_FALSE(c.Flag);
    }

    // The file and section names differ in case from those Save uses, and must still be found. The
    // keys are the entry number, counted from 1, alone or followed by a letter; in "1O" that is
    // the letter O, not a zero.
    write(projectDir() + "/PROJEKT.ini",
          "[main]\ndata_mod=x\n[last_kod]\n1=12\n1O=120\n1K=BUD\n1P=1\n2=13\n16=99\n16K=Łąka\n");
    recent_.Load(projectDir());
    EXPECT_EQ(recent_.Entries[0].Code, 12);
    EXPECT_EQ(recent_.Entries[0].NumericCode, 120);
    EXPECT_EQ(recent_.Entries[0].Name, "BUD");
    EXPECT_TRUE(recent_.Entries[0].Flag);
    EXPECT_EQ(recent_.Entries[1].Code, 13);
    // Entry 2 has only its code, so its numeric code falls back to -1.
    EXPECT_EQ(recent_.Entries[1].NumericCode, -1);
    EXPECT_EQ(recent_.Entries[2].Code, -1);
    EXPECT_EQ(recent_.Entries[15].Code, 99);
    EXPECT_EQ(recent_.Entries[15].Name, "Łąka");
}

TEST_F(LastCodesTest, SaveWritesUsedEntriesAndLeavesTheOthersKeys) {
    write(projectDir() + "/projekt.INI", "[main]\nnazwa=x\n[Last_kod]\n1=1\n3=33\n3O=330\n3K=OLD\n3P=1\n");
    recent_.Load(projectDir());
    // The loaded entries are dropped, so after the two calls below only entries 1 and 2 are in use
    // while the file still holds keys for entry 3.
    recent_ = {};
    add(8, 80, "Ośr", true);
    add(9, 90, "B", false);
    save();

    TIniFile ini(projectDir() + "/projekt.INI");
    // The code added last is first in the list, so 9 becomes entry 1 and overwrites the old 1=1.
    EXPECT_EQ(ini.ReadInteger("Last_kod", "1", 0), 9);
    EXPECT_EQ(ini.ReadInteger("Last_kod", "1O", 0), 90);
    EXPECT_EQ(ini.ReadString("Last_kod", "1K", ""), "B");
    EXPECT_EQ(ini.ReadString("Last_kod", "1P", ""), "0");
    EXPECT_EQ(ini.ReadInteger("Last_kod", "2", 0), 8);
    EXPECT_EQ(ini.ReadString("Last_kod", "2K", ""), "Ośr");
    EXPECT_EQ(ini.ReadString("Last_kod", "2P", ""), "1");
    // Entry 3 is unused now: its old keys stay.
    EXPECT_EQ(ini.ReadInteger("Last_kod", "3", 0), 33);
    EXPECT_EQ(ini.ReadString("Last_kod", "3K", ""), "OLD");
    // An unused entry without old keys gets none: no -1 is written for it.
    EXPECT_FALSE(ini.ValueExists("Last_kod", "4"));
    EXPECT_EQ(ini.ReadString("main", "nazwa", ""), "x");

    recent_.Load(projectDir());
    EXPECT_EQ(recent_.Entries[0].Code, 9);
    EXPECT_EQ(recent_.Entries[1].Name, "Ośr");
    // Because the old keys of entry 3 were left, code 33 is back after loading, although it was
    // not in the saved list.
    EXPECT_EQ(recent_.Entries[2].Code, 33);
}

TEST_F(LastCodesTest, SaveWithoutAProjectWritesNothing) {
    add(8, 80, "x", false);
    options_.ProjectFolder.clear();
    save();
    // With an empty project name the path would fall in the projects folder itself, so this is
    // where a stray file would appear.
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/projekt.INI"));

    options_.ProjectFolder = "gone";  // the folder no longer exists
    // A named project whose folder is gone is an error, unlike no project at all, and the folder
    // is not created again.
    EXPECT_THROW(save(), kavro::IniError);
    EXPECT_FALSE(std::filesystem::exists(ProjectsDir + "/gone"));
}
