// Element streams, element files and block files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testsupport/temp_folder.h"
#include "settings/paths.h"
#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/stream.h"
#include "rastereditor/drawing/tests/fixtures.h"

using namespace kavro::rdraw;
using kavro::rdraw::fixtures::FillEveryElement;

namespace {

// Writes the low byte first by shifting, so the result does not depend on the byte order of the
// machine. For 8543, which is 0x215F, it gives 5F 21 00 00, and -1 gives four FF bytes because the
// mask keeps 8 bits of each shift.
std::string Le32(std::int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The header takes 12 bytes: magic at offset 0, version at 4, element count at 8. The type byte of
// the first element therefore sits at offset 12 and its data starts at 13, the offsets at which
// the tests below cut a good file.
std::string FileHeader(std::int32_t count) { return Le32(8543) + Le32(100) + Le32(count); }

}  // namespace

// Writing the list that was read and comparing the bytes covers every stored field at once. A
// field left out by both writer and reader would still pass, so some fields are also checked by
// value.
TEST(ElementFile, EveryTypeReadsBackToTheSameBytes) {
    TSGElementList list;
    FillEveryElement(list);
    ASSERT_EQ(list.Count(), 9);
    const std::string once = list.FileBytes();
    TSGElementList back;
    back.ReadFileBytes(once);
    EXPECT_FALSE(back.Modified);
    ASSERT_EQ(back.Count(), 9);
    // Holds because FillEveryElement adds its elements in the order of their type codes, 0 to 8.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(back.Get(i)->ElementType(), i) << i;
    EXPECT_EQ(back.FileBytes(), once);
    // The stored fields, the block number above the collection's among them.
    EXPECT_EQ(back.Get(0)->Name, "element 0 ż");
    // Decorate sets Tag to i * 7 - 3, so element 3 has 21 - 3 = 18.
    EXPECT_EQ(back.Get(3)->Tag, 18);
    EXPECT_EQ(static_cast<TSGBlockInsert*>(back.Get(7))->BlockNumber, 99);
    EXPECT_EQ(static_cast<TSGRectangle*>(back.Get(2))->Brush.Style, 150);
    auto* outer = static_cast<TSGGroupElement*>(back.Get(8));
    // The outer group holds a rectangle and then the inner group, whose single child is an
    // ellipse. This shows that nested children return to their own level.
    ASSERT_EQ(outer->ElementCount(), 2);
    EXPECT_EQ(outer->Elements.Get(1)->ElementType(), kTypeGroup);
    EXPECT_EQ(static_cast<TSGGroupElement*>(outer->Elements.Get(1))->ElementCount(), 1);
}

TEST(ElementFile, StreamDetails) {
    // A line without arcs or curves writes one 0 after its pen.
    TSGPolyLine plain(2, true);
    plain.Points.Add({0, 0});
    plain.Points.Add({1, 1});
    ByteWriter w;
    plain.SaveToStream(w);
    EXPECT_EQ(w.Data().back(), '\0');
    TSGPolyLine curved(2, true);
    curved.Points.Add({0, 0});
    curved.Points.Add({1, 1});
    curved.MakeCurve(0);
    ByteWriter wc;
    curved.SaveToStream(wc);
    // Both lines have the same two points and default pen, so the shared parts cancel out and the
    // difference of 45 bytes is what one curve adds.
    EXPECT_EQ(wc.Data().size(), w.Data().size() + 4 + 4 + 37);
    // A negative roundness is written as 0.
    TSGRectangle r({0, 0}, {4, 4});
    // Set through the field, not through SetRoundness, so that the negative value reaches the
    // writer.
    r.Roundness = -1;
    ByteWriter wr;
    r.SaveToStream(wr);
    TSGRectangle back(2, true);
    ByteReader rr(wr.Data());
    back.LoadFromStream(rr);
    EXPECT_EQ(back.Roundness, 0);
    // A text without points writes (0, 0) as its insertion point.
    TSGText t(5, true);
    ByteWriter wt;
    t.SaveToStream(wt);
    TSGText tb(5, true);
    ByteReader rt(wt.Data());
    tb.LoadFromStream(rt);
    EXPECT_EQ(tb.Points[0].X, 0);
    // The count after loading is five although no point was ever added to the text that was saved.
    EXPECT_EQ(tb.Points.Count(), 5);
}

// Each case starts from a valid file and spoils one place in it. The target list already holds an
// element of its own, so a reader that cleared or filled the list before it had checked everything
// would be noticed.
TEST(ElementFile, RefusedFilesLeaveTheListAsItWas) {
    TSGElementList good;
    FillEveryElement(good);
    const std::string bytes = good.FileBytes();
    // The substr offsets follow the header layout: 4 drops the magic, 8 the version too, 12 the
    // whole header and 13 also the first type byte. Type 9 is the first code after the group's 8.
    // 0x81 is negative where char is signed, and would look like the valid type 1 if its high bit
    // were masked off.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wrong magic", Le32(8542) + bytes.substr(4)},
        {"wrong version", Le32(8543) + Le32(101) + bytes.substr(8)},
        {"count beyond the bytes", FileHeader(1000000) + bytes.substr(12)},
        {"count above the limit", FileHeader(134217728) + bytes.substr(12)},
        {"negative count", FileHeader(-1) + bytes.substr(12)},
        {"type without class", FileHeader(1) + std::string(1, '\x09') + bytes.substr(13)},
        {"type with the high bit", FileHeader(1) + std::string(1, '\x81') + bytes.substr(13)},
        {"cut inside an element", bytes.substr(0, bytes.size() - 7)},
        {"point count beyond the bytes", FileHeader(1) + std::string(1, '\0') + bytes.substr(13, 200)},
    };
    for (const Case& c : cases) {
        TSGElementList list;
        list.Add(std::make_unique<TSGRectangle>(TSGPoint{0, 0}, TSGPoint{1, 1}));
        // Cleared after Add so that the check below shows whether the refused read touched the
        // flag.
        list.Modified = false;
        try {
            list.ReadFileBytes(c.bytes);
            // Does not end the test, unlike FAIL, so the remaining cases still run.
            ADD_FAILURE() << c.what << " was read";
        } catch (const SGError& e) {
            EXPECT_STREQ(e.what(), "Invalid element file") << c.what;
        }
        EXPECT_EQ(list.Count(), 1) << c.what;
        EXPECT_FALSE(list.Modified) << c.what;
    }
    // Groups nested beyond any drawing's need are refused, not recursed into.
    std::string deep = FileHeader(1);
    TSGGroupElement g(2, true);
    ByteWriter gw;
    g.SaveToStream(gw);
    // A group without children ends its stream with a 4-byte count of 0. Cutting that off leaves a
    // head to which another count can be joined.
    std::string head = gw.Data().substr(0, gw.Data().size() - 4);  // without the child count
    // Each record is the type byte 8, the group's own fields and a child count of 1, so the next
    // record is read as its child, 5000 levels down. The type byte is added here because
    // SaveToStream does not write it.
    for (int i = 0; i < 5000; ++i) deep += std::string(1, '\x08') + head + Le32(1);
    TSGElementList list;
    EXPECT_THROW(list.ReadFileBytes(deep), SGError);
}

class ElementFiles : public kavro::testing::TempFolderTest {};

TEST_F(ElementFiles, SaveAndLoad) {
    TSGElementList list;
    FillEveryElement(list);
    const std::string file = path("map.sga");
    list.SaveToFile(file);
    TSGElementList back;
    ASSERT_TRUE(back.LoadFromFile(file));
    EXPECT_EQ(back.FileBytes(), list.FileBytes());
    // A missing file is reported by the return value and a damaged one by SGError. In both cases
    // the list keeps its nine elements.
    EXPECT_FALSE(back.LoadFromFile(path("absent.sga")));
    EXPECT_EQ(back.Count(), 9);
    // A damaged file on disk: the list keeps what it had.
    {
        // The inner block closes the stream, so the bytes are on disk before the load below. The
        // header promises three elements, but the data ends after the type byte of the first.
        std::ofstream out(path("bad.sga"), std::ios::binary);
        out << FileHeader(3) << '\x02';
    }
    EXPECT_THROW(back.LoadFromFile(path("bad.sga")), SGError);
    EXPECT_EQ(back.Count(), 9);
    // Saving leaves no temporary file beside the element file.
    int files = 0;
    // Counts the names that begin with map.sga, so a leftover with an added suffix would raise the
    // count to 2, while bad.sga is passed over.
    for (const auto& e : std::filesystem::directory_iterator(path("")))
        if (e.path().filename().string().rfind("map.sga", 0) == 0) ++files;
    EXPECT_EQ(files, 1);
}

TEST(BlockFile, HeaderChecksComeFirst) {
    TSGBlocks blocks;
    auto b = std::make_unique<TSGBlock>();
    b->SetName("my block");
    b->AddElement(std::make_unique<TSGEllipse>(TSGPoint{0, 0}, TSGPoint{2, 1}));
    blocks.AddBlock(std::move(b));
    // A new collection already holds a default block at index 0, so the added one is number 1.
    ASSERT_EQ(blocks.Count(), 2);
    // SetName takes the space out of the name.
    EXPECT_EQ(blocks.GetBlock(1).Name, "myblock");
    // The length 4 must be given because the literal contains a zero byte, at which a plain
    // conversion to std::string would stop. The third byte is the version: 0x65 is 101, and 0x64
    // in the other tests is the accepted 100.
    const std::string version101 = std::string("\x60\x21\x65\x00", 4) + Le32(0);
    ByteReader r(version101);
    try {
        blocks.ReadFromStream(r);
        FAIL() << "version 101 was read";
    } catch (const SGError& e) {
        EXPECT_STREQ(e.what(), "Invalid blocks version");
    }
    EXPECT_EQ(blocks.Count(), 2);
    const std::string wrongMagic = std::string("\x61\x21\x64\x00", 4) + Le32(0);
    ByteReader rm(wrongMagic);
    EXPECT_THROW(blocks.ReadFromStream(rm), SGError);
    // A member of unknown type, or a count beyond the bytes: refused, kept.
    for (const std::string& body : {Le32(1) + Le32(0) + "\x01\x01" + Le32(1) + "\x0C",
                                    Le32(70000000) + Le32(0)}) {
        // The first body describes one block with an empty name, two one-byte values, one element
        // and then the type 12, which no element has. The second claims 70000000 blocks with four
        // bytes left.
        const std::string bad = std::string("\x60\x21\x64\x00", 4) + body;
        ByteReader rb(bad);
        try {
            blocks.ReadFromStream(rb);
            FAIL() << "a bad block file was read";
        } catch (const SGError& e) {
            EXPECT_STREQ(e.what(), "Invalid blocks file");
        }
        EXPECT_EQ(blocks.Count(), 2);
    }
}

// The record holds the name "new", two bytes of 1, a count of one and the type of an ellipse, then
// ends. Name and values can thus be read before the failure, and the checks pass only if none of
// them has been put into the block by then.
TEST(BlockFile, ARefusedBlockRecordLeavesTheBlock) {
    TSGBlock b;
    b.SetName("kept");
    // Set to false because the bytes in the record are 1; a value taken over from it would show.
    b.LineStyleFlag1 = false;
    b.AddElement(std::make_unique<TSGEllipse>(TSGPoint{0, 0}, TSGPoint{2, 1}));
    const std::string cut = Le32(3) + "new" + "\x01\x01" + Le32(1) + "\x04";
    ByteReader r(cut);
    EXPECT_THROW(b.ReadFromStream(r), SGError);
    EXPECT_EQ(b.Name, "kept");
    EXPECT_FALSE(b.LineStyleFlag1);
    EXPECT_EQ(b.ElementCount(), 1);
}

TEST(BlockFile, CountZeroReadsOneDefaultBlock) {
    TSGBlocks blocks;
    int changes = 0;
    blocks.OnChange = [&](TSGBlocks&) { ++changes; };
    const std::string empty = std::string("\x60\x21\x64\x00", 4) + Le32(0);
    ByteReader r(empty);
    blocks.ReadFromStream(r);
    ASSERT_EQ(blocks.Count(), 1);
    EXPECT_EQ(blocks.GetBlock(0).Name, "Block#0");
    ASSERT_EQ(blocks.GetBlock(0).ElementCount(), 1);
    EXPECT_EQ(blocks.GetBlock(0).GetElement(0)->ElementType(), kTypeRectangle);
    EXPECT_TRUE(SameSGRect(blocks.GetBlock(0).Extent, TSGRect{0, 0, 10, 10}));
    // At least one notice is required; how many a read sends is left open.
    EXPECT_GE(changes, 1);
    EXPECT_THROW(blocks.GetBlock(1), SGError);
    EXPECT_THROW(blocks.GetBlock(0).GetElement(1), SGError);
}

TEST(BlockFile, NamesAndRoundTrip) {
    TSGBlocks blocks;
    for (int i = 0; i < 3; ++i) blocks.AddBlock(std::make_unique<TSGBlock>());
    // Index 0 is the default block, so three additions reach index 3, and a block added without a
    // name gets one from its index.
    EXPECT_EQ(blocks.GetBlock(3).Name, "Block#3");
    auto spaced = std::make_unique<TSGBlock>();
    // No points are added, so the round trip also covers an element with an empty point list.
    spaced->AddElement(std::make_unique<TSGPolygon>(3, true));
    blocks.AddBlock(std::move(spaced));
    ByteWriter w;
    blocks.WriteToStream(w);
    // A name read from a file keeps its spaces.
    std::string bytes = w.Data();
    const auto at = bytes.find("Block#3");
    // The replacement has the same 7 bytes as the old name, so the length stored before it stays
    // right and nothing after it moves.
    bytes.replace(at, 7, "Block 3");
    TSGBlocks back;
    ByteReader r(bytes);
    back.ReadFromStream(r);
    EXPECT_EQ(back.GetBlock(3).Name, "Block 3");
    ByteWriter again;
    back.WriteToStream(again);
    // The name must survive reading and writing with its space, although SetName would remove it.
    // A reader that went through SetName would fail here.
    EXPECT_EQ(again.Data(), bytes);
}

class BlockFiles : public kavro::testing::TempFolderTest {};

TEST_F(BlockFiles, SaveReplacesTheFileWhole) {
    TSGBlocks blocks("Blocks", "");
    blocks.AddBlock(std::make_unique<TSGBlock>());
    const std::string file = path("Blocks.sgb");
    {
        std::ofstream out(file, std::ios::binary);
        // If saving only wrote over the start of the old file, a tail of x bytes would remain
        // after the new content.
        out << std::string(5000, 'x');  // longer than what is written
    }
    blocks.SaveToFile(file);
    // Saving under a path also makes it the collection's FileName, which LoadFromFile without an
    // argument reads from.
    EXPECT_EQ(blocks.FileName, file);
    TSGBlocks back("Blocks", file);
    ASSERT_TRUE(back.LoadFromFile());
    EXPECT_EQ(back.Count(), 2);
    EXPECT_EQ(std::filesystem::file_size(file), read(file).size());
    TSGBlocks none("Blocks", path("absent.sgb"));
    EXPECT_FALSE(none.LoadFromFile());
    // A missing file leaves the default block in place.
    EXPECT_EQ(none.Count(), 1);
}

TEST_F(BlockFiles, ReadAtStartFromTheProgramFolder) {
    std::filesystem::create_directories(path("program"));
    std::filesystem::create_directories(path("work"));
    // The two collections differ in size, three blocks against one, so the count at the end tells
    // which folder was read.
    TSGBlocks three("Blocks", "");
    three.AddBlock(std::make_unique<TSGBlock>());
    three.AddBlock(std::make_unique<TSGBlock>());
    three.SaveToFile(path("program/Blocks.sgb"));
    {
        std::ofstream bad(path("program/Linecaps.sgl"), std::ios::binary);
        bad << "junk";
    }
    TSGBlocks one("Blocks", "");
    one.SaveToFile(path("work/Blocks.sgb"));  // the current folder's is never read
    // ProgramDir and the current folder belong to the whole process. Both are put back before the
    // first check, since a failing ASSERT would leave the test at once.
    const std::string savedDir = ProgramDir;
    const auto savedCwd = std::filesystem::current_path();
    ProgramDir = path("program");
    std::filesystem::current_path(path("work"));
    const std::vector<std::string> errors = LoadProgramBlockFiles();
    std::filesystem::current_path(savedCwd);
    ProgramDir = savedDir;
    EXPECT_EQ(SGBlocks().Count(), 3);
    EXPECT_EQ(SGBlocks().FileName, path("program/Blocks.sgb"));
    // The junk file gives one message with its name in it and does not keep Blocks.sgb from being
    // loaded.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Linecaps.sgl"), std::string::npos);
    EXPECT_EQ(SGLineCaps().Count(), 1);  // the default cap stays
    // SGBlocks is shared by all tests of the process, so the three blocks are replaced by the
    // default one for those that run later.
    SGBlocks().Clear();
    SGBlocks().EnsureDefault();
}
