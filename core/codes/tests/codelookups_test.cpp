/*
 * Checks the code lookups against a small dictionary in memory, then a set of text helpers and the
 * progress gauge. The lookup tests share a fixture whose five records are chosen so that character
 * codes and numeric codes can be confused with each other. The remaining tests need no dictionary:
 * they feed tables of inputs and expected outputs, or drive a scripted user interface.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/codes/codelookups.h"
#include "core/codes/tkodk.h"
#include "core/services/lastcodes.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"

namespace {

// Record 4 has the character code "703", which is also the kod_l of record 3, so a search for 703
// shows which field was tried first. Record 5 has kod_l 0, which must not be taken for a missing
// code.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const CodeRecord& r : std::vector<CodeRecord>{
                 {1, "BUD", 101, 1, "Budynek", 1},
                 {2, "DRZ", 12, 7, "Drzewo", 2},
                 {3, "ŻYW", 703, 7, "Żywopłot", 3},
                 {4, "703", 5, 1, "Kod znakowy z cyfr", 4},
                 {5, "SLP", 0, 3, "Słup", 5},
             }) {
            d_.Current = r;
            d_.Post();
        }
    }

    tkodk d_;
};

// Takes ints because a value such as 0xAF does not fit a signed char and would be refused as a
// narrowing conversion inside braces.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s.push_back(static_cast<char>(c));
    return s;
}

}  // namespace

TEST_F(LookupTest, CodeTextFollowsTheDisplayMode) {
    EXPECT_EQ(GetCodeText(&d_, 3, true), "ŻYW");
    EXPECT_EQ(GetCodeText(&d_, 99, true), "");
    EXPECT_EQ(GetCodeText(&d_, 2, true), "DRZ");
    EXPECT_EQ(GetCodeText(&d_, 3, false), "703");
    // A kod_l of 0 is shown as "0"; only the unknown id 99 gives an empty text.
    EXPECT_EQ(GetCodeText(&d_, 5, false), "0");
    EXPECT_EQ(GetCodeText(&d_, 99, false), "");
    EXPECT_EQ(GetCodeText(&d_, 2, false), "12");
    EXPECT_EQ(GetCharCodeText(&d_, 3), "ŻYW");
    EXPECT_EQ(GetCharCodeText(&d_, 99), "");
    // Looking up by id has not switched the dictionary to another order.
    EXPECT_EQ(d_.GetIndexfieldnames(), "id_k");

    EXPECT_EQ(GetCodeText(nullptr, 1, false), "");
    EXPECT_EQ(CodeIdByText(nullptr, "BUD", false), -1);
    EXPECT_EQ(CodeObjectName(nullptr, "BUD", false), "");
}

TEST_F(LookupTest, CodeIdByTextInBothModes) {
    struct Case {
        bool characterCodes;
        const char* text;
        std::int32_t id;
    };
    // The flag decides what is searched first. "703" is id 4 as a character code but id 3 as a
    // number. In numeric mode a text that is no number falls back to the character code, so "BUD"
    // still gives 1, while "12" in character mode has no such way back and gives -1. Blanks around
    // a number are ignored, but "12a" is not read as 12.
    const Case cases[] = {
        {true, "BUD", 1},  {true, "bud", 1},  {true, "żyw", 3},  {true, "703", 4},
        {true, "12", -1},  {true, "", -1},    {true, "BUDBUDBUDBX", -1},
        {false, "101", 1}, {false, "703", 3}, {false, "12", 2},  {false, " 12 ", 2},
        {false, "0", 5},   {false, "BUD", 1}, {false, "bud", 1}, {false, "ŻYW", 3},
        {false, "12a", -1}, {false, "999", -1}, {false, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodeIdByText(&d_, c.text, c.characterCodes), c.id) << c.characterCodes << " '" << c.text << "'";
    }
}

TEST_F(LookupTest, FindCodeIdTriesUpperCaseTypedAndNumber) {
    struct Case {
        const char* text;
        std::int32_t id;
    };
    // There is no mode flag here: "12" matches no character code and so is found through kod_l as
    // id 2, and "0" reaches id 5 the same way.
    const Case cases[] = {
        {"bud", 1}, {"BUD", 1}, {"12", 2},   {"12a", -1}, {"", -1},
        {"703", 4},  // the character code wins over kod_l 703
        {"żyw", 3}, {"0", 5},   {"-3", -1},  {"nic", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindCodeId(&d_, c.text), c.id) << " '" << c.text << "'";
    EXPECT_EQ(FindCodeId(nullptr, "BUD"), -1);
}

TEST_F(LookupTest, CodeObjectNameByTheModesKey) {
    EXPECT_EQ(CodeObjectName(&d_, "bud", true), "Budynek");
    EXPECT_EQ(CodeObjectName(&d_, "703", true), "Kod znakowy z cyfr");
    EXPECT_EQ(CodeObjectName(&d_, "xyz", true), "");
    EXPECT_EQ(CodeObjectName(&d_, "703", false), "Żywopłot");
    EXPECT_EQ(CodeObjectName(&d_, "BUD", false), "");  // no fall-back to the character code
    EXPECT_EQ(CodeObjectName(&d_, "0", false), "Słup");
}

TEST_F(LookupTest, MainDictionaryFillsRecentCodes) {
    RecentCodes recent;
    // An order and an empty buffer that the lookup would have to change if it searched through the
    // shared state, so the two checks further down would notice it.
    d_.SetIndexfieldnames("kod_l");
    d_.Current = CodeRecord{};
    // The caller passes -1 as numeric code and the dictionary's 703 replaces it. For an id the
    // dictionary lacks, as 42 below, the passed number stays and the name is empty.
    recent.Add(3, -1, "", false, RecentCodeLookup(&d_));
    // The latest addition stands at index 0, which is why each check reads that entry.
    EXPECT_EQ(recent.Entries[0].Code, 3);
    EXPECT_EQ(recent.Entries[0].Name, "ŻYW");
    EXPECT_EQ(recent.Entries[0].NumericCode, 703);
    EXPECT_EQ(d_.GetIndexfieldnames(), "kod_l");  // the shared buffer and order are left alone
    EXPECT_EQ(d_.Current, CodeRecord{});
    recent.Add(42, 9, "", false, RecentCodeLookup(&d_));  // not in the dictionary
    EXPECT_EQ(recent.Entries[0].Name, "");
    EXPECT_EQ(recent.Entries[0].NumericCode, 9);

    // A lookup made without a dictionary acts like one that finds nothing: the entry is still
    // added, with the caller's 7.
    recent.Add(1, 7, "", false, RecentCodeLookup(nullptr));
    EXPECT_EQ(recent.Entries[0].Code, 1);
    EXPECT_EQ(recent.Entries[0].Name, "");
    EXPECT_EQ(recent.Entries[0].NumericCode, 7);
}

TEST(TextUtilities, ToFileNameChars) {
    // The dot is replaced too, so an extension must be added after the conversion. In the first
    // case the blank and "(" give two underscores, and ")" and "." give two more. Characters
    // outside the replaced set, such as # and the backslash, pass through.
    const std::pair<const char*, const char*> cases[] = {
        {"Łąka (nowa).dxf", "Laka__nowa__dxf"},
        {"a-b+c/d*e;f:g,h\"i j", "a_b_c_d_e_f_g_h_i_j"},
        {"ĄĆĘŁŃÓŚŹŻąćęłńóśźż", "ACELNOSZZacelnoszz"},
        {"plik_1#€ü\\x", "plik_1#€ü\\x"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ToFileNameChars(in), out) << in;
}

TEST(TextUtilities, Cp1250ToCp852MovesExactlyThePolishLetters) {
    // Checked against the iconv tables of both code pages.
    using kavro::text::CodePage;
    std::set<unsigned char> polish;
    for (const char* letter : {"Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ź", "Ż", "ą", "ć", "ę", "ł", "ń", "ó", "ś", "ź", "ż"}) {
        bool lossless = false;
        const std::string in1250 = kavro::text::fromUtf8(letter, CodePage::Cp1250, '?', &lossless);
        // Without this check a letter missing from a code page would turn into '?' and the
        // comparison below could pass for the wrong reason.
        ASSERT_TRUE(lossless);
        const std::string in852 = kavro::text::fromUtf8(letter, CodePage::Cp852, '?', &lossless);
        ASSERT_TRUE(lossless);
        ASSERT_EQ(in1250.size(), 1u);
        EXPECT_EQ(Cp1250ToCp852(in1250), in852) << letter;
        EXPECT_EQ(TextToCp852(letter), in852) << letter;
        polish.insert(static_cast<unsigned char>(in1250[0]));
    }
    // Eighteen distinct bytes, so the loop below covers the other 238 values, which must come
    // through unchanged.
    ASSERT_EQ(polish.size(), 18u);
    for (int b = 0; b < 256; ++b) {
        if (polish.count(static_cast<unsigned char>(b))) continue;
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Cp1250ToCp852(one), one) << b;
    }
    EXPECT_EQ(Cp1250ToCp852(bytes({0xAF, 0xF3, 0xB3, 0xE6})), bytes({0xBD, 0xA2, 0x88, 0x86}));  // Żółć
    // The euro sign arrives as 0x80, its byte in code page 1250, because only the Polish letters
    // are moved to their code page 852 places.
    EXPECT_EQ(TextToCp852("Żółć €1"), bytes({0xBD, 0xA2, 0x88, 0x86, ' ', 0x80, '1'}));
}

TEST(TextUtilities, FileExtensionOf) {
    // At most three characters are returned, counted as letters and not bytes: "łąka" gives "łąk",
    // which is five bytes. A dot in a folder name does not start an extension.
    const std::pair<const char*, const char*> cases[] = {
        {"a.b.WSP", "WSP"}, {"nazwa", ""},          {"x.ab", "ab"},          {"plik.łąka", "łąk"},
        {"koniec.", ""},    {".db", "db"},          {"katalog.x/plik", ""},  {"katalog.x/plik.txt", "txt"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(FileExtensionOf(in), out) << in;
}

TEST(TextUtilities, ApplyDriveLetterOnlyWithANetworkDrive) {
    std::string path = "/home/jan/proj";
    ApplyDriveLetter(path, "");
    EXPECT_EQ(path, "/home/jan/proj");
    path = "C:\\proj";
    // The drive letter takes the place of the path's first character, so C becomes N and the rest
    // stays. An empty path has nothing to replace and remains empty.
    ApplyDriveLetter(path, "N");
    EXPECT_EQ(path, "N:\\proj");
    path = "C:\\proj";
    ApplyDriveLetter(path, "Nx");  // its first letter only
    EXPECT_EQ(path, "N:\\proj");
    path.clear();
    ApplyDriveLetter(path, "N");
    EXPECT_EQ(path, "");
}

TEST(TextUtilities, ProgressDrivesTheGauge) {
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and never outlives the object it points to.
    kavro::ui::ScopedInstall install(&ui);
    ProgressStart(5);
    EXPECT_TRUE(ui.progressVisible());
    EXPECT_EQ(ui.progressMaximum(), 5);
    EXPECT_EQ(ui.progressPosition(), 0);
    ProgressStep();
    ProgressStep();
    EXPECT_EQ(ui.progressPosition(), 2);
    ProgressHide();
    EXPECT_FALSE(ui.progressVisible());
}
