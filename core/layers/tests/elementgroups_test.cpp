/*
 * Checks the element group list against real files in a temporary folder made for each test. The
 * expected bytes come from an encoder written here and, where Python is present, from a separate
 * reader, so the list's writer is not judged by its own reader alone. Many tests keep the list in
 * an inner block: its destructor writes the file, so the file can be looked at only after the
 * block ends. The last test goes through a table object instead of making the list itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/layers/TLista_Obiektow.h"
#include "core/store/tests/store_fixture.h"

namespace {

using store_test::readFile;
using store_test::writeFile;

// The fields of one file record, in file order except that the padding is left to encode.
struct Record {
    std::int32_t stamp, group, code, element, value;
    char kind;
};

std::string encode(const std::vector<Record>& records) {
    std::string out;
    // Shifting gives the low byte first whatever the byte order of the machine: 120 becomes 78 00
    // 00 00 in hexadecimal.
    auto put = [&](std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((u >> s) & 0xFF));
    };
    for (const Record& r : records) {
        put(r.stamp);
        put(r.group);
        put(r.code);
        put(r.element);
        put(r.value);
        out.push_back(r.kind);
        out.append(3, '\0');
    }
    return out;
}

// The records of a .k2 file as Python's struct module reads them, one
// "stamp group code element value kind" line each.
std::string pythonRecords(const std::string& file) {
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "assert len(d)%24==0, len(d)\n"
        "for o in range(0,len(d),24):\n"
        "  s,g,c,e,v,k,p1,p2,p3=struct.unpack_from('<iiiiiBBBB',d,o)\n"
        "  assert p1==p2==p3==0\n"
        "  print(s,g,c,e,v,chr(k))\n";
    // Error output is joined to the result, so a failed assertion in the script shows up in the
    // text comparison instead of vanishing.
    return store_test::run("/usr/bin/python3 -c " + store_test::shellQuote(script) + " " +
                           store_test::shellQuote(file) + " 2>&1");
}

// Gives each test its own folder and a scripted user interface, which records the messages that a
// failing list shows.
class ElementGroupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/groups-XXXXXX";
        // mkdtemp replaces the X letters inside tmpl itself, so dir_ may be taken from it only
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ + "/T1.k2";
        scope_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
    }
    void TearDown() override {
        scope_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A null group gives an empty list, so a missing group fails the comparison instead of
    // crashing the test.
    std::vector<std::int32_t> memberIds(const ElementGroup* g) const {
        std::vector<std::int32_t> ids;
        if (g)
            for (const GroupMember& m : g->Members) ids.push_back(m.ElementId);
        return ids;
    }

    std::string dir_, file_;
    kavro::ui::ScriptedUi ui_;
    std::unique_ptr<kavro::ui::ScopedInstall> scope_;
};

TEST_F(ElementGroupsTest, NewTableStartsWithEmptyGroupOneAndFirstElementGoesToGroupTwo) {
    {
        TLista_Obiektow list(file_);
        ASSERT_NE(list.FindGroup(1), nullptr);
        EXPECT_EQ(list.FindGroup(1)->MemberCount, 0);
        EXPECT_EQ(list.FindGroup(1)->GroupCode, -1);
        EXPECT_EQ(list.Stamp(), -1);
        // The empty group 1 already takes number 1, so the next number is 2.
        EXPECT_EQ(list.AddMember(-1, 120, 7, 'z', 33), 2);
        EXPECT_EQ(list.AddMember(2, 120, 8, 'n', 34), 2);
        EXPECT_EQ(list.FindGroupOf(8, 'n')->GroupId, 2);
    }
    // Two members of 24 bytes each; group 1 has no member and adds nothing.
    ASSERT_EQ(readFile(file_).size(), 48u);
    if (store_test::havePython()) {
        // The element of kind n was added second but comes first, since n (0x6E) sorts before z
        // (0x7A).
        EXPECT_EQ(pythonRecords(file_), "-1 2 120 8 34 n\n-1 2 120 7 33 z\n");
    }

    TLista_Obiektow again(file_);
    EXPECT_EQ(again.FindGroup(1), nullptr);  // the empty group was not written
    ASSERT_NE(again.FindGroup(2), nullptr);
    EXPECT_EQ(again.FindGroup(2)->Stamp, -1);
    EXPECT_EQ(again.FindGroupOf(7, 'z'), again.FindGroup(2));
    EXPECT_EQ(again.FindGroupOf(8, 'n')->Members.size(), 2u);
}

TEST_F(ElementGroupsTest, KindLettersOutsideTheMapElementsAreRefused) {
    TLista_Obiektow list(file_);
    for (char kind : {'d', 'D', 'u', 'x', '\0', '1'}) {
        EXPECT_EQ(list.AddMember(-1, 5, 3, kind, 0), -1) << kind;
        EXPECT_EQ(list.FindMember(3, kind), nullptr);
    }
    // A refused element must not leave a new group behind: just the starting group 1 is there.
    EXPECT_EQ(list.GroupsInCreationOrder().size(), 1u);
    for (char kind : std::string("abehlnopswzABEHLNOPSWZ")) EXPECT_GE(list.AddMember(-1, 5, 3, kind, 0), 0) << kind;
}

TEST_F(ElementGroupsTest, GroupChoiceFollowsGroupIdAndCode) {
    TLista_Obiektow list(file_);
    EXPECT_EQ(list.AddMember(2, 118, 1, 'z', 0), 2);  // no group 2: made with that number
    EXPECT_EQ(list.AddMember(3, 118, 2, 'z', 0), 3);
    EXPECT_EQ(list.AddMember(4, 118, 3, 'o', 0), 4);

    // An element moves from its group into the one it is added to.
    EXPECT_EQ(list.AddMember(2, 118, 15, 'z', 0), 2);
    EXPECT_EQ(list.AddMember(3, 118, 15, 'z', 0), 3);
    EXPECT_EQ(memberIds(list.FindGroup(2)), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(memberIds(list.FindGroup(3)), (std::vector<std::int32_t>{2, 15}));

    // Another code starts a new group; no code joins the group as it is.
    EXPECT_EQ(list.AddMember(4, 120, 16, 'z', 0), 5);
    EXPECT_EQ(list.FindGroup(5)->GroupCode, 120);
    EXPECT_EQ(list.AddMember(4, -1, 17, 'z', 0), 4);
    EXPECT_EQ(memberIds(list.FindGroup(4)), (std::vector<std::int32_t>{3, 17}));

    EXPECT_EQ(list.AddMember(9, 7, 18, 'p', 0), 9);
    // Numbers go on from the highest one in use, 9, and do not fill the gap from 6 to 8.
    EXPECT_EQ(list.AddMember(-1, 7, 19, 'p', 0), 10);

    // z and Z are different kinds.
    EXPECT_EQ(list.AddMember(9, 7, 15, 'Z', 0), 9);
    EXPECT_EQ(list.FindGroupOf(15, 'z')->GroupId, 3);
    EXPECT_EQ(list.FindGroupOf(15, 'Z')->GroupId, 9);
}

TEST_F(ElementGroupsTest, RemovingMembersKeepsPositionsAndDropsEmptyGroupsFromTheFile) {
    {
        TLista_Obiektow list(file_);
        const std::int32_t g = list.AddMember(-1, 1, 10, 'o', 100);
        list.AddMember(g, 1, 11, 'o', 101);
        list.AddMember(g, 1, 12, 'o', 102);
        const std::int32_t single = list.AddMember(-1, 2, 20, 'n', 200);

        EXPECT_FALSE(list.RemoveMember(99, 'o'));
        // The kind letter is part of the key, so the capital O names another element and nothing
        // is removed.
        EXPECT_FALSE(list.RemoveMember(10, 'O'));
        EXPECT_TRUE(list.RemoveMember(10, 'o'));
        EXPECT_EQ(list.FindMember(10, 'o'), nullptr);
        ASSERT_NE(list.FindMember(12, 'o'), nullptr);
        // Elements 10, 11 and 12 stood at positions 0, 1 and 2. Removing 10 moves 12 down to 1,
        // and its entry has to follow, or it would point past the end of the members.
        EXPECT_EQ(list.FindMember(12, 'o')->Position, 1);
        EXPECT_EQ(list.FindGroup(g)->Members[1].MemberValue, 102);

        EXPECT_TRUE(list.RemoveMember(20, 'n'));
        EXPECT_EQ(list.FindGroupOf(20, 'n'), nullptr);
        ASSERT_NE(list.FindGroup(single), nullptr);  // stays while the list lives
        EXPECT_EQ(list.FindGroup(single)->MemberCount, 0);
        // The emptied group still holds number 3, so the next group is 4. After the file is read
        // again group 3 is gone, but group 4 keeps its number.
        EXPECT_EQ(list.AddMember(-1, 3, 30, 'p', 0), single + 1);
    }
    TLista_Obiektow again(file_);
    EXPECT_EQ(again.FindGroup(3), nullptr);
    EXPECT_EQ(memberIds(again.FindGroup(2)), (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(again.FindGroupOf(30, 'p')->GroupId, 4);
}

TEST_F(ElementGroupsTest, ReadsRecordsMaskingValuesAndSkippingBadKindsAndTails) {
    // Values keep their low 24 bits: (1 << 24) + 5 reads as 5, and -1, with all bits set, as
    // 0x00FFFFFF, which is 16777215. Element ids are not masked, so -4 stays -4.
    std::string bytes = encode({
        {7, 3, 118, 5, (1 << 24) + 5, 'z'},
        {7, 3, 118, 6, -1, 'z'},
        {7, 3, 118, 8, 1, 'd'},   // not a map element kind
        {9, 5, 120, -4, 2, 'Z'},
    });
    bytes += std::string(10, '\x01');  // a short tail
    writeFile(file_, bytes);

    TLista_Obiektow list(file_);
    ASSERT_NE(list.FindGroup(3), nullptr);
    const ElementGroup& g = *list.FindGroup(3);
    EXPECT_EQ(g.Stamp, 7);
    EXPECT_EQ(g.GroupCode, 118);
    ASSERT_EQ(g.Members.size(), 2u);
    EXPECT_EQ(g.Members[0].MemberValue, 5);
    EXPECT_EQ(g.Members[1].MemberValue, 0x00FFFFFF);
    EXPECT_EQ(list.FindMember(8, 'd'), nullptr);
    EXPECT_EQ(list.FindGroupOf(-4, 'Z')->Stamp, 9);
    EXPECT_EQ(list.Stamp(), 9);
    EXPECT_EQ(list.FindGroup(1), nullptr);  // groups were read: no empty group 1

    // Written by an explicit call, because a list that was only read has no changes for its
    // destructor to save. The refused record and the tail are not carried over.
    ASSERT_TRUE(list.WriteFile());
    if (store_test::havePython()) {  // member order: kind byte, then element id
        EXPECT_EQ(pythonRecords(file_), "9 5 120 -4 2 Z\n7 3 118 5 5 z\n7 3 118 6 16777215 z\n");
    }
}

TEST_F(ElementGroupsTest, AnEmptyOrUnreadableFileGivesGroupOne) {
    writeFile(file_, "");
    {
        TLista_Obiektow list(file_);
        EXPECT_NE(list.FindGroup(1), nullptr);
    }
    std::filesystem::remove(file_);
    // The path exists but cannot be read as a file, which has to count as missing rather than stop
    // the constructor.
    std::filesystem::create_directory(file_);  // a folder where the file should be
    TLista_Obiektow list(file_);
    EXPECT_NE(list.FindGroup(1), nullptr);
    EXPECT_EQ(list.Stamp(), -1);
}

TEST_F(ElementGroupsTest, AFailedWriteKeepsTheOldFileAndIsReported) {
    writeFile(file_, encode({{1, 2, 3, 4, 5, 'o'}}));
    const std::string before = readFile(file_);
    {
        TLista_Obiektow list(file_);
        // The list must have a change, or the destructor would have nothing to write and so no
        // failure to report. Code 3 matches group 2, so the element joins it.
        list.AddMember(2, 3, 6, 'o', 0);
        // The folder becomes unwritable by putting a file in its place.
        std::filesystem::rename(dir_, dir_ + ".moved");
        writeFile(dir_, "x");
        EXPECT_FALSE(list.WriteFile());
        // Drops what the explicit call may have shown, so that the single message counted below
        // comes from the destructor.
        ui_.clear();
    }
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("T1.k2"), std::string::npos);
    // The folder goes back to its place before the old file is read through its usual path, and so
    // that TearDown removes it.
    std::filesystem::remove(dir_);
    std::filesystem::rename(dir_ + ".moved", dir_);
    EXPECT_EQ(readFile(file_), before);
}

TEST_F(ElementGroupsTest, AFullGroupSendsTheNextElementToANewGroupWithTheSameCode) {
    TLista_Obiektow list(file_);
    const std::int32_t g = list.AddMember(-1, 50, 0, 'p', 0);
    // With element 0 already in, ids 1 to 5458 fill the group to 5459 members. Its storage is then
    // 16 + 12 * 5459 = 65524 bytes; one more member would make 65536, just beyond 16 bits. ASSERT
    // stops at the first wrong answer instead of reporting thousands.
    for (int i = 1; i < TLista_Obiektow::MaxMembers; ++i) ASSERT_EQ(list.AddMember(g, 50, i, 'p', 0), g);
    EXPECT_EQ(list.FindGroup(g)->MemberCount, TLista_Obiektow::MaxMembers);
    const std::int32_t next = list.AddMember(g, 50, TLista_Obiektow::MaxMembers, 'p', 0);
    EXPECT_EQ(next, g + 1);
    EXPECT_EQ(list.FindGroup(next)->GroupCode, 50);
    // Re-adding a member of the full group makes room for it first.
    EXPECT_EQ(list.AddMember(g, 50, 0, 'p', 9), g);
}

class ElementGroupHookTest : public store_test::StoreFixture {};

TEST_F(ElementGroupHookTest, TheTableObjectReadsAndWritesItsGroupFile) {
    // The hooks have to be in force before a table opens, since opening is when the list is made.
    kavro::layers::InstallElementGroupHooks();
    makeTableWithMap();
    {
        ScopedTable table(list(), "T1");
        ASSERT_TRUE(table);
        ASSERT_NE(table->ElementGroups, nullptr);
        EXPECT_EQ(table->ElementGroups->AddMember(-1, 4, 12, 'o', 1), 2);
    }
    const std::string k2 = project() + "/T1.k2";
    // The table closed at the end of the block above, and that wrote the one member.
    ASSERT_EQ(readFile(k2), encode({{-1, 2, 4, 12, 1, 'o'}}));
    {
        // A list that did not change is not written again.
        ScopedTable again(list(), "T1");
        ASSERT_NE(again->ElementGroups, nullptr);
        std::filesystem::remove(k2);
        // The file is exchanged while the table is open. If closing wrote the list, one record of
        // 24 bytes would be left; the 48 bytes found below show that it did not. The record of
        // kind d is there to make that difference, as the list would never write it.
        writeFile(k2, encode({{-1, 2, 4, 12, 1, 'o'}, {1, 1, 1, 1, 1, 'd'}}));
    }
    ASSERT_EQ(readFile(k2).size(), 48u);
    ScopedTable table(list(), "T1");
    ASSERT_NE(table->ElementGroups, nullptr);
    EXPECT_EQ(table->ElementGroups->FindGroupOf(12, 'o')->GroupCode, 4);
}

}  // namespace
