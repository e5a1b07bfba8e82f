/*
 * Checks the cabinet writer and reader on their own, then the template file built on them: a set
 * of templates and elements is encoded to bytes, decoded and compared, and damaged or unsound
 * input must raise an error. The last tests go through real tables in temporary folders, saving
 * one store and loading the file into another. One sample set feeds the template-file tests, so a
 * change to its ids, order or texts reaches their expected values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "map/templates/dobfile.h"

namespace {

namespace tp = kavro::templates;
namespace fs = std::filesystem;

// Reads a little-endian 16-bit field. The casts to unsigned char keep bytes from 0x80 up from
// being sign-extended into the result. There is no bounds check, so the caller asserts the length
// first: 44 bytes cover the last field read, at 42 and 43.
unsigned u16(const std::string& s, std::size_t at) {
    return static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8);
}

tp::TemplateSet sampleSet() {
    tp::TemplateSet set;
    // Ids 3 and 7 leave gaps, so rows numbered afresh would not compare equal. The elements below
    // stand in ascending id order, which lets a test compare them directly with AllElements().
    set.Templates = {{3, "BUD", 101, "budynek mieszkalny", "BUDYNKI"}, {7, "ogr", 220, "ogrodzenie ażurowe", "OGRODZENIA"}};
    tp::ElementRecord text;
    text.Id = 2;
    text.Typ = tp::TextType;
    text.Nazwa = "numer";
    text.Id_o = 3;
    text.Kod_l = 101;
    text.F = {2.5, 2.5, 3.0, 0};
    // Alternate flags are set, so a flag read from its neighbour's place changes the record.
    text.B1 = text.B3 = text.B5 = true;
    text.S1 = "żółw";
    text.Kolor = -1;
    tp::ElementRecord line;
    line.Id = 9;
    line.Typ = tp::ClosedType;
    line.Nazwa = "obrys";
    line.Id_o = 3;
    line.F = {1.8, 1.8, 2.5, 3.5};
    line.I1 = 3;
    line.Kolor = 0x00FF8000;
    tp::ElementRecord symbol;
    symbol.Id = 12;
    symbol.Typ = tp::SymbolType;
    symbol.Nazwa = "słupek";
    symbol.Id_o = 7;
    symbol.Kod_l = 405;
    symbol.I1 = -1;
    symbol.B1 = true;
    symbol.Kolor = -1;
    set.Elements = {text, line, symbol};
    return set;
}

TEST(Cabinet, MembersComeBackInOrderAcrossBlocks) {
    // Over three 32 KB blocks, partly repetitive so that later blocks refer
    // back into earlier ones, partly random.
    std::mt19937 rng(7);
    std::string big;
    for (int k = 0; k < 70000; ++k) big.push_back(static_cast<char>(k % 3000 < 1500 ? 'a' + k % 7 : rng() & 0xFF));
    // The members total 3 + 0 + 70000 + 2 = 70005 bytes, since ź takes two in UTF-8. Two blocks of
    // 32768 hold 65536 and a third the remaining 4469, hence the three blocks expected below.
    const std::vector<tp::CabinetMember> files = {{"a.txt", "abc"}, {"empty", ""}, {"big.bin", big}, {"z", "ź"}};
    const std::string cab = tp::WriteCabinet(files);
    ASSERT_GE(cab.size(), 44u);
    EXPECT_EQ(cab.substr(0, 4), "MSCF");
    EXPECT_EQ(u16(cab, 28), 4u) << "file count";
    EXPECT_EQ(u16(cab, 36 + 6), 1u) << "MSZIP";
    EXPECT_EQ(u16(cab, 36 + 4), 3u) << "data blocks of 32 KB";
    EXPECT_EQ(tp::ReadCabinet(cab), files);
    // A cabinet without files is valid and reads back as an empty list, not as an error.
    EXPECT_TRUE(tp::ReadCabinet(tp::WriteCabinet({})).empty());
}

TEST(Cabinet, DamageIsReported) {
    const std::string cab = tp::WriteCabinet({{"tmp_ob.dat", std::string(5000, 'x') + "koniec"}});
    std::string flipped = cab;
    flipped[flipped.size() - 3] ^= 0x10;  // inside the compressed data: the checksum fails
    std::string noSum = flipped;
    // Offset of the first data block: header 36, folder entry 8, file entry 16 plus the name's 10
    // characters and its closing zero, 71 in all. A block begins with its four checksum bytes,
    // which the loop zeroes.
    const std::size_t block = 36 + 8 + 16 + std::string("tmp_ob.dat").size() + 1;
    for (int k = 0; k < 4; ++k) noSum[block + static_cast<std::size_t>(k)] = 0;  // no checksum: inflate must catch it
    std::string method = cab;
    method[36 + 6] = 3;  // LZX
    std::string version = cab;
    // Byte 25 holds the major number of the format version.
    version[25] = 2;
    const std::string cases[] = {"", "MSCF", "PK\x03\x04 not a cabinet at all, just text", flipped, method, version,
                                 cab.substr(0, cab.size() - 1), cab.substr(0, 50)};
    for (const std::string& c : cases) EXPECT_THROW(tp::ReadCabinet(c), tp::CabinetError) << c.size();
    // Without a checksum a block is taken on trust, and must still inflate to
    // its stated size.
    try {
        // Two outcomes pass: a CabinetError, or one file of the full 5000 + 6 bytes. Data of
        // another length fails the test.
        const auto files = tp::ReadCabinet(noSum);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].Data.size(), 5006u);
    } catch (const tp::CabinetError&) {
    }
}

TEST(Cabinet, ChecksumOfTheFormat) {
    // XOR of little-endian words; the tail bytes go in high to low.
    const unsigned char p[] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(tp::CabinetChecksum(p, 4, 0), 0x04030201u);
    EXPECT_EQ(tp::CabinetChecksum(p, 7, 0), 0x04030201u ^ 0x00050607u);
    // The third argument is a start value joined in by XOR. Here 0x04030201 ^ 0x05 gives
    // 0x04030204, and ^ 0xFF gives 0x040302FB.
    EXPECT_EQ(tp::CabinetChecksum(p, 5, 0xFF), 0x04030201u ^ 0x05u ^ 0xFFu);
}

TEST(DobFile, RoundTripKeepsRowsAndIdsInTheFourMembers) {
    const tp::TemplateSet set = sampleSet();
    const std::string bytes = tp::EncodeDob(set);
    const auto members = tp::ReadCabinet(bytes);
    ASSERT_EQ(members.size(), 4u);
    const char* names[] = {"tmp_el.dat", "tmp_el.idx", "tmp_ob.dat", "tmp_ob.idx"};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(members[k].Name, names[k]);
    EXPECT_EQ(tp::DecodeDob(bytes), set);
}

TEST(DobFile, UnsoundFilesAreRefused) {
    const tp::TemplateSet set = sampleSet();
    // Repacks a sound file without one member. The result is again a well-formed cabinet, so the
    // refusal must come from DecodeDob missing the member.
    auto without = [&](const char* name) {
        auto m = tp::ReadCabinet(tp::EncodeDob(set));
        std::erase_if(m, [&](const tp::CabinetMember& x) { return x.Name == name; });
        return tp::WriteCabinet(m);
    };
    tp::TemplateSet twice = set;
    twice.Templates[1].Id = twice.Templates[0].Id;
    tp::TemplateSet zero = set;
    zero.Elements[0].Id = 0;
    tp::TemplateSet badText = set;
    // 0xC5 opens a two-byte UTF-8 character and the blank cannot continue it. The blank also ends
    // the hex escape, which would otherwise swallow the "c". EncodeDob has to accept such a set,
    // because it runs outside EXPECT_THROW.
    badText.Templates[0].Opis = "\xC5 cut";
    const std::string encoded = tp::EncodeDob(set);
    const std::string cases[] = {without("tmp_ob.dat"), without("tmp_el.dat"), tp::EncodeDob(twice),
                                 tp::EncodeDob(zero),   tp::EncodeDob(badText), encoded.substr(0, encoded.size() / 2),
                                 "not a file of templates"};
    // The half file and the plain text are no readable cabinets, yet they too must surface as
    // DobError.
    for (const std::string& c : cases) EXPECT_THROW(tp::DecodeDob(c), tp::DobError);
    // The index members are not needed: the tables' indexes are fixed.
    EXPECT_EQ(tp::DecodeDob(without("tmp_ob.idx")), set);
}

TEST(DobFile, TextsLongerThanTheirFieldAreCut) {
    tp::TemplateSet set = sampleSet();
    set.Templates[0].Kod_z = std::string(25, 'k');
    set.Elements[0].S1.clear();
    // 120 letters take 240 bytes. The limit counts characters, so 100 letters remain and no letter
    // is split.
    for (int k = 0; k < 120; ++k) set.Elements[0].S1 += "ż";
    const tp::TemplateSet back = tp::DecodeDob(tp::EncodeDob(set));
    EXPECT_EQ(back.Templates[0].Kod_z, std::string(20, 'k'));
    EXPECT_EQ(back.Elements[0].S1.size(), 200u) << "100 characters of two bytes";
}

class DobStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        root = fs::path(::testing::TempDir()) / ("kavro_dob_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "a");
        fs::create_directories(root / "b");
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DobStoreTest, SaveAndOpenReplaceTheTables) {
    const tp::TemplateSet set = sampleSet();
    tp::TemplateStore a((root / "a").string());
    a.ReplaceAll(set.Templates, set.Elements);
    const std::string path = (root / "wzorce.dob").string();
    tp::SaveDob(a, path);

    tp::CreateTemplateTables((root / "b").string());
    tp::TemplateStore b((root / "b").string());
    const std::int32_t old = b.AddTemplate({0, "X", 1, "stary", "INNA"});
    tp::LoadDob(b, path);
    // The old row's id may now belong to a loaded template, so finding a row there is no failure
    // unless it still has the old code.
    EXPECT_FALSE(b.Template(old).has_value() && b.Template(old)->Kod_z == "X");
    EXPECT_EQ(b.AllTemplates("kod_z"), a.AllTemplates("kod_z"));
    EXPECT_EQ(b.AllElements(), set.Elements);
    EXPECT_EQ(b.ElementsOf(3).size(), 2u);
    // New rows go on after the loaded ids.
    EXPECT_GT(b.AddTemplate({0, "N", 2, "nowy", "INNA"}), 7);
}

TEST_F(DobStoreTest, ADamagedFileLeavesTheTablesAsTheyWere) {
    tp::CreateTemplateTables((root / "b").string());
    tp::TemplateStore b((root / "b").string());
    b.AddTemplate({0, "X", 1, "stary", "INNA"});
    const auto before = b.AllTemplates();
    const std::string path = (root / "zly.dob").string();
    std::string bytes = tp::EncodeDob(sampleSet());
    bytes.resize(bytes.size() - 10);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // LoadDob reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    EXPECT_THROW(tp::LoadDob(b, path), tp::DobError);
    EXPECT_THROW(tp::LoadDob(b, (root / "brak.dob").string()), tp::DobError);
    // A save that cannot write raises the error for the user.
    fs::create_directories(root / "folder.dob");
    EXPECT_THROW(tp::SaveDob(b, (root / "folder.dob").string()), tp::DobError) << "a folder in the way";
    // Compared last, so it covers both failed loads and the failed save.
    EXPECT_EQ(b.AllTemplates(), before);
}

}  // namespace
