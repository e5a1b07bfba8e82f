/*
 * Checks how orthogonal tasks are saved and loaded: the INI text written today, its reading rules
 * for incomplete files, the older binary records and the DOS variants. Most tests write bytes or a
 * sample task into a temporary folder, read the file back and compare fields. ReadOrthoTask
 * handles both text and binary .ORT content, while the DOS files have their own reader. NoValue,
 * which appears as 1e20 in text, marks a missing number throughout, and a backup has to be taken
 * before the file is overwritten.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compute/basic/orthotask.h"
#include "platform/testsupport/locale_guard.h"

using namespace kavro::ortho;

namespace {

class OrthoTaskFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/orthotask-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before a test reads it. Binary mode keeps the CR LF pairs and the raw record bytes
    // unchanged.
    static void write(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir_;
};

// Mixes the cases the format must keep apart: a full row, a row with a measure but no number, and
// a row with c3 alone. The two result fields c5 and c6 stay NoValue, so that a reread task can
// equal this one.
OrthoTask sampleTask() {
    OrthoTask t;
    t.start = {"100", "SŁUP", 5012.345, 7123.5, 211.25, 12.5};
    t.end = {"101", "", 5080.1, 7199.75, 212.5, 101.37};
    t.editHeights = false;
    t.rows[0] = {"1", "BUD", 12.34, 5.67, NoValue, NoValue, 212.0, 0.75, 1.5};
    t.rows[1] = {"", "", 20, -3.25, NoValue, NoValue, NoValue, NoValue, NoValue};  // no number
    t.rows[2] = {"3", "", 30.125, NoValue, NoValue, NoValue, NoValue, NoValue, NoValue};
    return t;
}

// What the four values mean depends on the record's place in the file: for a line's end points
// they are X, Y, length and height, for a row they go to c3 to c6.
OldTaskRecord record(const std::string& number, const std::string& code, double a, double b, double c, double d) {
    OldTaskRecord r;
    r.number = number;
    r.code = code;
    r.value[0] = a;
    r.value[1] = b;
    r.value[2] = c;
    r.value[3] = d;
    return r;
}

}  // namespace

TEST_F(OrthoTaskFiles, IniRoundTripInBothDirections) {
    // Repeated under several locales because a decimal comma in either direction would break the
    // file: 12.5 must be written as Pm=12.5 and read back the same.
    kavro::testing::underEachLocale([&](const std::string&) {
        for (bool forward : {true, false}) {
            OrthoTask t = sampleTask();
            t.forward = forward;
            const std::string p = path("ZAD1.ORT");
            WriteOrthoTask(p, t, {});
            const std::string text = read(p);
            // Typ is written for the reverse direction alone; its absence means forward.
            EXPECT_EQ(text.find("Typ=") != std::string::npos, !forward) << text;
            EXPECT_NE(text.find("Pm=12.5"), std::string::npos) << text;
            EXPECT_EQ(ReadOrthoTask(p), t);
        }
    });
}

TEST_F(OrthoTaskFiles, IniKeysAndNumberFormats) {
    OrthoTask t = sampleTask();
    t.end.length = NoValue;
    t.start.length = NoValue;
    const std::string p = path("z.ort");
    // Two decimals for coordinates and measures, three for heights, with rounding on. Trailing
    // zeros are dropped, so 212.0 becomes 212. The value 30.125 is exact in binary, and 30.13
    // shows that a tie is rounded away from zero instead of to the even digit.
    WriteOrthoTask(p, t, {2, 3, true});
    const std::string text = read(p);
    for (const char* line : {"P=100\r\n", "Px=5012.35\r\n", "Pz=211.25\r\n", "K=101\r\n", "Ed_h=0\r\n",
                             "[1]\r\n1=1\r\n2=BUD\r\n3=12.34\r\n4=5.67\r\n5=212\r\n6=0.75\r\n7=1.5\r\n",
                             "[2]\r\n1=\r\n3=20\r\n", "[3]\r\n1=3\r\n3=30.13\r\n4=1e20\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (const char* absent : {"Dp=", "Pm=", "Kk=", "Typ=", "[4]"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    const OrthoTask back = ReadOrthoTask(p);
    EXPECT_EQ(back.end.length, NoValue);
    EXPECT_EQ(back.start.length, NoValue);
    EXPECT_EQ(back.rows[1].number, "");
    EXPECT_EQ(back.rows[1].c3, 20);
    // Without the rounding switch coordinates keep 10 decimals.
    WriteOrthoTask(p, t, {2, 3, false});
    EXPECT_NE(read(p).find("Px=5012.345\r\n"), std::string::npos);
}

TEST_F(OrthoTaskFiles, IniReadingRules) {
    const std::string p = path("old.ORT");
    // An old file without the start measure, a height without dh, a row 2
    // without key 3 whose other keys stay, a row after it that is not read.
    write(p,
          "[0]\r\nP=1\r\nPx=10\r\nPy=20\r\nPz=100\r\nK=2\r\nKx=10\r\nKy=120\r\nKz=x\r\nTyp=0\r\n"
          "[1]\r\n1=5\r\n3=10\r\n4=abc\r\n5=101.5\r\n"
          "[2]\r\n1=6\r\n2=KODTOOLONG\r\n5=99\r\n"
          "[3]\r\n1=7\r\n3=30\r\n");
    const OrthoTask t = ReadOrthoTask(p);
    // Typ=0 selects the reverse direction, and without an Ed_h key height editing is on.
    EXPECT_FALSE(t.forward);
    EXPECT_TRUE(t.editHeights);
    EXPECT_EQ(t.start.length, NoValue);
    EXPECT_EQ(t.end.H, NoValue);  // not a number
    EXPECT_EQ(t.rows[0].c4, NoValue);
    // Without a stored dh it is derived from the height: 101.5 - 100 = 1.5 here, and 99 - 100 = -1
    // in the next row.
    EXPECT_DOUBLE_EQ(t.rows[0].dh, 1.5);
    EXPECT_EQ(t.rows[1].number, "6");
    // Codes are cut to five characters on reading.
    EXPECT_EQ(t.rows[1].code, "KODTO");
    EXPECT_DOUBLE_EQ(t.rows[1].dh, -1);
    EXPECT_TRUE(t.rows[2].empty());

    // A text task whose start point has no coordinates yet is still a text
    // task, not an old binary one.
    const std::string q = path("nostart.ORT");
    write(q, "[0]\r\nP=r1\r\nPx=1e20\r\nPy=1e20\r\nK=2\r\nTyp=0\r\n[1]\r\n1=5\r\n3=10\r\n");
    const OrthoTask n = ReadOrthoTask(q);
    EXPECT_EQ(n.start.number, "r1");
    EXPECT_EQ(n.start.X, NoValue);
    EXPECT_EQ(n.end.number, "2");
    EXPECT_EQ(n.rows[0].number, "5");
}

TEST_F(OrthoTaskFiles, BinaryOrtFallback) {
    // The first two records are the line's ends and the rest are rows. The four trailing bytes do
    // not make a full record and must be ignored.
    std::string bytes = EncodeOldTaskRecord(record("1", "A", 10, 20, 5, 1.0)) +
                        EncodeOldTaskRecord(record("2", "", 10, 120, 100.02, 7)) +
                        EncodeOldTaskRecord(record("3", "KOD", 15, 2, 25, 22)) +
                        EncodeOldTaskRecord(record("4", "", 16, 3, NoValue, NoValue)) + "tail";
    const std::string p = path("BIN.ORT");
    write(p, bytes);
    const OrthoTask t = ReadOrthoTask(p);
    // The fourth value of the first record has two uses: it is the start height and, being
    // nonzero, also selects the forward direction.
    EXPECT_TRUE(t.forward);  // value 4 of record 1 is 1.0
    EXPECT_EQ(t.start.H, 1.0);
    EXPECT_EQ(t.start.length, 5);
    EXPECT_EQ(t.end.length, 100.02);
    EXPECT_EQ(t.end.Y, 120);
    EXPECT_EQ(t.rows[0].number, "3");
    EXPECT_EQ(t.rows[0].code, "KOD");
    EXPECT_EQ(t.rows[0].c6, 22);
    EXPECT_EQ(t.rows[1].c3, 16);
    EXPECT_TRUE(t.rows[2].empty());
    bytes.replace(44, 8, std::string(8, '\0'));  // value 4 of record 1: 0
    EXPECT_FALSE(ReadBinaryOrthoTask(bytes).forward);
}

TEST_F(OrthoTaskFiles, DosTasks) {
    // A line takes four records: start, end, one whose first value is the measured length, and a
    // closing one. The length 150.5 comes from the third record, so the 99 in the end record is
    // not used.
    const std::string line = EncodeOldTaskRecord(record("P", "", 1, 2, 3, 4)) +
                             EncodeOldTaskRecord(record("K", "", 5, 6, 99, 8)) +
                             EncodeOldTaskRecord(record("", "", 150.5, 0, 0, 0)) +
                             EncodeOldTaskRecord(record("", "", 0, 0, 0, 0));
    write(path("A.OR1"), line);
    OrthoTask t = ReadOrthoDosTaskFile(path("A.OR1"));
    EXPECT_TRUE(t.forward);
    EXPECT_EQ(t.start.number, "P");
    EXPECT_EQ(t.start.length, 3);
    EXPECT_EQ(t.start.H, 4);
    EXPECT_EQ(t.end.X, 5);
    EXPECT_EQ(t.end.H, 8);
    EXPECT_EQ(t.end.length, 150.5);
    EXPECT_TRUE(t.rows[0].empty());

    // In an .or2 file the points come before the four line records, so the reader has to find the
    // line from the end of the file.
    write(path("b.or2"), EncodeOldTaskRecord(record("r1", "", 10, 1, NoValue, NoValue)) + line);
    t = ReadOrthoDosTaskFile(path("b.or2"));
    EXPECT_FALSE(t.forward);
    EXPECT_EQ(t.rows[0].number, "r1");
    EXPECT_EQ(t.rows[0].c3, 10);
    EXPECT_EQ(t.end.length, 150.5);

    // Three records are one short of a line, so the file is refused instead of being read in part.
    write(path("c.or1"), line.substr(0, 3 * kOldRecordSize));
    EXPECT_THROW(ReadOrthoDosTaskFile(path("c.or1")), OrthoTaskError);
    std::string big;
    // One record over the limit is enough to be refused; the loop builds exactly kMaxDosRecords +
    // 1.
    for (std::size_t i = 0; i < kMaxDosRecords + 1; ++i) big += EncodeOldTaskRecord(record("x", "", 1, 1, 1, 1));
    EXPECT_THROW(ReadDosOrthoTask(big, true), OrthoTaskError);
    EXPECT_THROW(ReadOrthoDosTaskFile(path("missing.or1")), OrthoTaskError);
}

TEST_F(OrthoTaskFiles, KindsAndBackups) {
    EXPECT_EQ(OrthoTaskKind("a/ZAD1.ORT"), TaskFileKind::Ini);
    EXPECT_EQ(OrthoTaskKind("zad1.ort"), TaskFileKind::Ini);
    EXPECT_EQ(OrthoTaskKind("x.Or1"), TaskFileKind::Dos);
    EXPECT_EQ(OrthoTaskKind("x.OR2"), TaskFileKind::Dos);
    EXPECT_EQ(OrthoTaskKind("x.or3"), TaskFileKind::Other);
    // A name shorter than an extension must not be indexed before its start.
    EXPECT_EQ(OrthoTaskKind("rt"), TaskFileKind::Other);
    EXPECT_EQ(TaskBackupName("/p/ZAD1.ORT"), "/p/ZAD1.OR~");

    const std::string p = path("ZAD1.ORT");
    OrthoTask first = sampleTask();
    WriteOrthoTask(p, first, {});
    OrthoTask second = first;
    second.rows[0].number = "second";
    // The backup is taken before the write, so it holds the version about to be replaced. On the
    // second round it replaces the earlier backup: the first version is gone and the second is
    // kept.
    BackUpTaskFile(p);
    WriteOrthoTask(p, second, {});
    EXPECT_EQ(ReadOrthoTask(path("ZAD1.OR~")), first);
    OrthoTask third = first;
    third.rows[0].number = "third";
    BackUpTaskFile(p);
    WriteOrthoTask(p, third, {});
    EXPECT_EQ(ReadOrthoTask(path("ZAD1.OR~")), second);
    EXPECT_EQ(ReadOrthoTask(p), third);
}
