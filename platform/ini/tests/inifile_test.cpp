/*
 * Checks TIniFile against real files in a scratch folder: how it parses, what each write does to
 * the bytes, and what happens when reading or writing fails. Most tests put exact bytes on disk,
 * call the object and compare the whole file afterwards, so a change to an unrelated line, line
 * end or encoding shows up. The sharing tests use two objects, or TIniFile and TBigIniFile, on one
 * path with no flush call in between.
 */
#include "platform/ini/inifile.h"

#include <gtest/gtest.h>

#include "platform/ini/tests/testutil.h"

namespace {

using initest::readBytes;
using initest::writeBytes;

class IniFile : public ::testing::Test {
protected:
    // Declared before path, which is built from it; the folder is new for each test, so the file
    // does not exist until a test writes it.
    initest::TempDir dir;
    std::string path = dir / "init.INI";
};

TEST_F(IniFile, ReadsAsTheProfileFunctionsDo) {
    writeBytes(path,
               "top=ignored\n"
               "[ Ścieżki ]\n"
               "  Sciezka  =  \"C:\\projekty\"  \n"
               "; komentarz=1\n"
               "pojedynczy='x'\n"
               "niedomkniety=\"x'\n"
               "pusty=\n"
               "Sciezka=druga\n"
               "bez znaku\n"
               "[Inne]\n"
               "dsk_free=1\n"
               "liczba=2.5\n"
               "hex=0x10\n"
               "[ścieżki]\n"
               "nowy=z drugiej sekcji\n");
    TIniFile ini(path);
    // Names match without regard to case, Polish letters included. The first of the two equal keys
    // wins, and the blanks and the matching quotes around the value go.
    EXPECT_EQ(ini.ReadString("ŚCIEŻKI", "SCIEZKA", "?"), "C:\\projekty");
    EXPECT_EQ(ini.ReadString("Ścieżki", "pojedynczy", "?"), "x");
    // The quotes differ at the two ends, so neither is removed.
    EXPECT_EQ(ini.ReadString("Ścieżki", "niedomkniety", "?"), "\"x'");
    // A key with nothing after '=' exists, so the default is not used.
    EXPECT_EQ(ini.ReadString("Ścieżki", "pusty", "?"), "");
    EXPECT_EQ(ini.ReadString("Ścieżki", "; komentarz", "?"), "?");
    EXPECT_EQ(ini.ReadString("Ścieżki", "bez znaku", "?"), "?");
    EXPECT_EQ(ini.ReadString("Ścieżki", "nowy", "?"), "?");  // only the first of equal sections counts
    EXPECT_EQ(ini.ReadString("", "top", "?"), "?");
    EXPECT_TRUE(ini.ReadBool("inne", "dsk_free", false));
    EXPECT_EQ(ini.ReadFloat("Inne", "liczba", 0), 2.5);
    EXPECT_EQ(ini.ReadInteger("Inne", "hex", 0), 16);
    // "2.5" is not a whole number, so the default comes back instead of a truncated 2.
    EXPECT_EQ(ini.ReadInteger("Inne", "liczba", -1), -1);
    EXPECT_TRUE(ini.SectionExists("inne"));
    EXPECT_FALSE(ini.SectionExists("Brak"));
    EXPECT_TRUE(ini.ValueExists("Ścieżki", "pusty"));
    EXPECT_FALSE(ini.ValueExists("Ścieżki", "bez znaku"));

    // The old item shows that the list is replaced and not added to.
    TStrings list{"old"};
    ini.ReadSection("ścieżki", list);
    // Both equal keys are listed, although reading finds only the first; the comment and the line
    // without '=' are left out.
    EXPECT_EQ(list, (TStrings{"Sciezka", "pojedynczy", "niedomkniety", "pusty", "Sciezka"}));
    ini.ReadSections(list);
    EXPECT_EQ(list, (TStrings{"Ścieżki", "Inne"}));
    ini.ReadSectionValues("Inne", list);
    EXPECT_EQ(list, (TStrings{"dsk_free=1", "liczba=2.5", "hex=0x10"}));
}

TEST_F(IniFile, WritesChangeOnlyTheirLine) {
    const std::string head = "; naglowek\n[sciezka_projektow]\n";
    writeBytes(path, head + "sciezka = /stara  \n; uwaga\n\n\n[Inne]\r\nx=1\n");
    TIniFile ini(path);
    ini.WriteString("SCIEZKA_PROJEKTOW", "Sciezka", "/nowa");
    // The line is replaced whole: the key takes the caller's spelling and the blanks around '='
    // go. The single CR LF comes out as LF, like the other line ends of the file.
    EXPECT_EQ(readBytes(path), head + "Sciezka=/nowa\n; uwaga\n\n\n[Inne]\nx=1\n");
    ini.WriteString("sciezka_projektow", "drugi", "2");  // after the section's last line, before the blanks
    ini.WriteBool("Nowa", "flaga", true);                // a new section at the end
    ini.WriteFloat("Nowa", "f", 0.1);
    ini.WriteInteger("Inne", "x", -3);
    EXPECT_EQ(readBytes(path),
              head + "Sciezka=/nowa\n; uwaga\ndrugi=2\n\n\n[Inne]\nx=-3\n[Nowa]\nflaga=1\nf=0.1\n");
    ini.DeleteKey("Inne", "X");
    // Deleting a key or section that is not there changes nothing and raises nothing.
    ini.DeleteKey("Inne", "brak");
    // The section goes from its header to the next one, with its comment and blank lines; the
    // comment above the header stays.
    ini.EraseSection("SCIEZKA_projektow");
    ini.EraseSection("brak");
    EXPECT_EQ(readBytes(path), "; naglowek\n[Inne]\n[Nowa]\nflaga=1\nf=0.1\n");
}

TEST_F(IniFile, KeepsCrLfAndTheCodePage) {
    writeBytes(path, "[S]\r\nopis=\xA3\xF3\x64\x9F\r\n");  // "Łódź" in code page 1250
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("s", "OPIS", ""), "Łódź");
    // This letter has a code in page 1250 (BF), so the file keeps its encoding and the old bytes
    // stay as they were.
    ini.WriteString("S", "nowy", "ż");
    EXPECT_EQ(readBytes(path), "[S]\r\nopis=\xA3\xF3\x64\x9F\r\nnowy=\xBF\r\n");
    // The arrow does not fit the code page, so the whole file turns to UTF-8, the untouched line
    // included; the CR LF line ends stay.
    ini.WriteString("S", "nowy", "→");
    EXPECT_EQ(readBytes(path), "[S]\r\nopis=Łódź\r\nnowy=→\r\n");
    std::string fresh = dir / "nowy.ini";
    TIniFile created(fresh);
    created.WriteString("A", "k", "v");
    // A new file gets CR LF line ends.
    EXPECT_EQ(readBytes(fresh), "[A]\r\nk=v\r\n");
}

// Neither object may answer from an outdated copy. Each one also writes a key of its own, which
// would wipe out the other's last value if it wrote back old contents.
TEST_F(IniFile, TwoObjectsSeeEachOthersWritesAtOnce) {
    TIniFile a(path), b(path);
    EXPECT_EQ(b.ReadString("S", "k", "none"), "none");
    for (int i = 0; i < 50; ++i) {
        a.WriteInteger("S", "k", i);  // same size every time for i < 10
        ASSERT_EQ(b.ReadInteger("S", "k", -1), i);
        b.WriteInteger("S", "m", i);
        ASSERT_EQ(a.ReadInteger("S", "m", -1), i);
        ASSERT_EQ(a.ReadInteger("S", "k", -1), i);
    }
    a.EraseSection("S");
    EXPECT_FALSE(b.SectionExists("S"));
    // Changes by someone else, in place, are seen too, even when they keep
    // the size and come within one tick of the file system's clock.
    for (int i = 10; i < 30; ++i) {
        writeBytes(path, "[S]\nk=" + std::to_string(i) + "\n");
        ASSERT_EQ(a.ReadInteger("S", "k", -1), i);
    }
}

TEST_F(IniFile, UnreadableFileRaisesAndNothingChanges) {
    // A directory in place of the file cannot be read by any user, root included, which file
    // permissions would not ensure.
    std::filesystem::create_directory(path);
    try {
        TIniFile ini(path);
        FAIL() << "no error";
    } catch (const kavro::IniError& e) {
        // The message must name the file.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    std::filesystem::remove(path);

    writeBytes(path, "[S]\nk=1\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    // The object has already read the file once; it must now raise and not answer from what it
    // remembers.
    std::filesystem::rename(path, dir / "saved");
    std::filesystem::create_directory(path);
    EXPECT_THROW(ini.ReadString("S", "k", ""), kavro::IniError);
    EXPECT_THROW(ini.WriteString("S", "k", "2"), kavro::IniError);
    EXPECT_THROW(ini.EraseSection("S"), kavro::IniError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    // Only the renamed file and the directory are there, so the failed writes left no temporary
    // file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(IniFile, FailedWriteLeavesTheOldFileWhole) {
    // The file has 8 + 2000 + 1 = 2009 bytes, and the new value has the same length, so a write
    // stopped at 1000 bytes fails part of the way through.
    const std::string old = "[S]\nk=1\n" + std::string(2000, ';') + "\n";
    writeBytes(path, old);
    TIniFile ini(path);
    {
        // The limit holds for every file the process writes, so it ends with this block, before
        // anything else is checked.
        initest::FileSizeLimit limit(1000);
        EXPECT_THROW(ini.WriteString("S", "k", "2"), kavro::IniError);
    }
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
    // One entry in the folder: the original, with no half-written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(IniFile, SharesFilesWithTBigIniFile) {
    {
        TBigIniFile big(path);
        big.WriteString("Zadanie", "nazwa", "Ćwiczenie");
        big.WriteFloat("Zadanie", "x", 5500000.25);
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("zadanie", "NAZWA", ""), "Ćwiczenie");
    // The fraction .25 is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(ini.ReadFloat("Zadanie", "x", 0), 5500000.25);
    ini.WriteString("Zadanie", "nazwa", "Nowe");
    TBigIniFile again(path);
    EXPECT_EQ(again.ReadString("Zadanie", "nazwa", ""), "Nowe");
    EXPECT_EQ(again.ReadFloat("Zadanie", "x", 0), 5500000.25);
}

}  // namespace
