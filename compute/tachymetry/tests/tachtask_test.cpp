// Station task files: .tch, the old binary form, the DOS form and the text
// form, each written (where it is written) and read back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/tachymetry/tachtask.h"
#include "platform/binrec/binrec.h"
#include "platform/ini/bigini.h"
#include "platform/testsupport/temp_folder.h"
#include "platform/ui/ui.h"

namespace {

using namespace kavro::tachy;

// The path(), write() and read() calls below come from the base fixture, so the tests name their
// files relative to a temporary folder.
class TachTaskTest : public kavro::testing::TempFolderTest {};

// Takes distance before direction, as the binary record does, while the .tch keys run the other
// way (3 is the direction, 4 the distance). Fields not passed here, such as the code and the
// offset, keep the defaults of ObservationRow, and a row made without a target height has it
// absent.
ObservationRow row(const std::string& number, double d, double hz, double v, double hc = NoValue) {
    ObservationRow r;
    r.Number = number;
    r.Distance = d;
    r.Direction = hz;
    r.Vertical = v;
    r.TargetHeight = hc;
    return r;
}

// A station using every field: references, codes, offsets, a height
// reference, and rows after the last direction.
Station sample() {
    Station st;
    st.Data.Number = "ST1";
    st.Data.InstrumentHeight = 1.52;
    st.Data.Date = "2026-12-17";
    st.Data.Time = "09:30";
    // Holds both a tilde and a line feed, the two characters the remarks escape has to keep apart.
    st.Data.Remarks = "pochmurno ~ wiatr\ndruga linia";
    st.Distances = DistanceMode::Spatial;
    st.Verticals = VerticalMode::Zenith;
    st.Rows[1] = row("1001", 120.45, 0, 99.8765, 1.5);
    st.Rows[1].Reference = true;
    st.Rows[2] = row("1002", 98.12, 153.2345, 100.1234);
    st.Rows[2].Reference = true;
    st.Rows[2].Code = "KR";
    st.Rows[3] = row("12", 20, 210.5, 101.25, 1.8);
    // Three decimal places and a negative sign, so a writer that rounds to two places or drops the
    // sign fails the comparison.
    st.Rows[3].Offset = -2.125;
    st.Rows[3].HeightReference = true;
    st.Rows[4] = row("13", 25.5, 300.125, 99.5);
    // Rows after the last direction keep their data.
    st.Rows[5] = row("14", 30.25, NoValue, 98.5);
    // A row with a number and no measurement still counts as data: the tests expect LastDataRow()
    // to be 6 for this station.
    st.Rows[6].Number = "15";
    return st;
}

// Compares rows 1 to rows, both ends included; row numbers start at 1. An absent value must come
// back as the same NoValue, since it is compared like a number. The computed X, Y and H are left
// out of the comparison.
void expectSameRows(const Station& a, const Station& b, int rows, bool offsets = true) {
    for (int r = 1; r <= rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const ObservationRow &x = a.Rows[r], &y = b.Rows[r];
        EXPECT_EQ(x.Number, y.Number);
        EXPECT_EQ(x.Code, y.Code);
        EXPECT_DOUBLE_EQ(x.Distance, y.Distance);
        EXPECT_DOUBLE_EQ(x.Direction, y.Direction);
        EXPECT_DOUBLE_EQ(x.Vertical, y.Vertical);
        EXPECT_DOUBLE_EQ(x.TargetHeight, y.TargetHeight);
        EXPECT_EQ(x.Reference, y.Reference);
        if (offsets) {
            EXPECT_DOUBLE_EQ(x.Offset, y.Offset);
            EXPECT_EQ(x.HeightReference, y.HeightReference);
        }
    }
}

TEST_F(TachTaskTest, TchRoundTripsEveryField) {
    const Station st = sample();
    WriteTchTask(path("a.tch"), st, {3, 3});
    Station back;
    // Row 9 is not in the file, so the reader has to empty it. Without that, rows of the station
    // held before would mix with the rows read.
    back.Rows[9].Number = "left over";
    const ReadResult res = ReadTchTask(path("a.tch"), back);
    ASSERT_TRUE(res.ok());
    EXPECT_FALSE(res.Binary);
    EXPECT_EQ(back.Data.Number, "ST1");
    EXPECT_DOUBLE_EQ(back.Data.InstrumentHeight, 1.52);
    EXPECT_EQ(back.Data.Date, "2026-12-17");
    EXPECT_EQ(back.Data.Time, "09:30");
    EXPECT_EQ(back.Data.Remarks, "pochmurno ~ wiatr\ndruga linia");
    EXPECT_EQ(back.Distances, DistanceMode::Spatial);
    EXPECT_EQ(back.Verticals, VerticalMode::Zenith);
    expectSameRows(st, back, 6);
    EXPECT_TRUE(back.Rows[9].Number.empty());
    EXPECT_EQ(back.Rows.LastDataRow(), 6);
}

TEST_F(TachTaskTest, TchKeysAsOtherReadersExpectThem) {
    Station st = sample();
    st.Rows[1].X = 5000.12345;
    st.Rows[1].Y = 6000.5;
    st.Rows[1].H = 101.2345;
    WriteTchTask(path("a.tch"), st, {2, 2});
    // Reads the file with the plain ini reader and not with ReadTchTask, so a key that the task
    // writer and reader both got wrong would still show. Section 0 is the station and section n is
    // row n.
    TBigIniFile ini(path("a.tch"));
    EXPECT_EQ(ini.ReadString("0", "ST", ""), "ST1");
    EXPECT_EQ(ini.ReadString("0", "i", ""), "1.52");
    EXPECT_EQ(ini.ReadString("0", "Uwagi", ""), "pochmurno ~^ wiatr~~druga linia");
    // The mode switches are 1 for reduced distances and for height differences. This station has
    // spatial distances and zenith angles, so both are 0.
    EXPECT_EQ(ini.ReadString("0", "D_zred", ""), "0");
    EXPECT_EQ(ini.ReadString("0", "DH", ""), "0");
    // With {2, 2} the coordinates are stored with up to three places: 5000.12345 becomes 5000.123,
    // and 101.2345 becomes 101.235. Trailing zeros are dropped, so 6000.5 stays as it is.
    EXPECT_EQ(ini.ReadString("1", "11", ""), "5000.123");
    EXPECT_EQ(ini.ReadString("1", "12", ""), "6000.5");
    EXPECT_EQ(ini.ReadString("1", "13", ""), "101.235");
    EXPECT_EQ(ini.ReadString("1", "7", ""), "1");
    // Absence is stored in two ways. A missing coordinate, direction or distance is written as
    // 1e20, but a missing target height (key 6) or offset (key 20) has no key.
    EXPECT_EQ(ini.ReadString("2", "13", ""), "1e20");
    EXPECT_FALSE(ini.ValueExists("2", "6"));
    EXPECT_FALSE(ini.ValueExists("2", "20"));
    EXPECT_EQ(ini.ReadString("3", "20", ""), "-2.125");
    EXPECT_EQ(ini.ReadString("3", "8", ""), "1");
    EXPECT_EQ(ini.ReadString("5", "3", ""), "1e20");
    // Row 6 has nothing but a number and still gets its section; the file ends with the last data
    // row, so there is no section 7.
    EXPECT_TRUE(ini.SectionExists("6"));
    EXPECT_FALSE(ini.SectionExists("7"));
}

TEST_F(TachTaskTest, TchWriteFailureReachesTheCallerOnce) {
    kavro::ui::ScriptedUi ui;
    // Declared after ui, so it is destroyed first and the scripted interface outlives its
    // installation.
    kavro::ui::ScopedInstall installed(&ui);
    EXPECT_THROW(WriteTchTask(path("no/such/folder/a.tch"), sample(), {2, 2}), kavro::IniError);
    // The failure travels as the exception alone. If the writer also showed a message, a caller
    // that reports the exception would tell the user twice.
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(TachTaskTest, RemarksEscapes) {
    struct Case {
        const char* text;
        const char* stored;
    } cases[] = {
        {"a\nb", "a~~b"},
        {"a\r\nb", "a~~b"},
        {"~", "~^"},
        {"\n~", "~~~^"},
        {"~\n", "~^~~"},
        {"a~~b", "a~^~^b"},
    };
    // A line end is stored as two tildes and a tilde as tilde and caret, which keeps a mix of them
    // readable from left to right: "\n~" becomes "~~" followed by "~^", and decoding takes the
    // pairs off in that order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(EncodeRemarks(c.text), c.stored);
        std::string normal = c.text;
        // CR LF and LF are stored alike, so the kind of line end is lost and decoding gives a
        // plain line feed.
        if (normal == "a\r\nb") normal = "a\nb";
        EXPECT_EQ(DecodeRemarks(c.stored), normal);
    }
    // Older files: "~~" a line end, a lone "~" a CR.
    EXPECT_EQ(DecodeRemarks("a~b~~c"), "a\nb\nc");
}

TEST_F(TachTaskTest, TchDefaultsAndCodeDot) {
    // The file has no mode keys, no instrument height, no date and no time, so the reader's
    // defaults show. The code "1." ends in a dot, which marks the row as a reference and is not
    // part of the code.
    write(path("b.tch"), "[0]\r\nST=7\r\n[1]\r\n1=100\r\n2=1.\r\n3=12.5\r\n");
    Station st;
    ASSERT_TRUE(ReadTchTask(path("b.tch"), st).ok());
    EXPECT_EQ(st.Distances, DistanceMode::Reduced);
    EXPECT_EQ(st.Verticals, VerticalMode::Zenith);
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 0);
    EXPECT_EQ(st.Data.Date, kEmptyDate);
    EXPECT_EQ(st.Data.Time, kEmptyTime);
    EXPECT_EQ(st.Rows[1].Code, "1");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 12.5);
    // There is no key 4 in section 1, and a missing distance has to read as absent, not as 0.
    EXPECT_EQ(st.Rows[1].Distance, NoValue);
}

TEST_F(TachTaskTest, TchReadsPastManyEmptySections) {
    std::string text = "[0]\r\nST=5\r\n";
    // Thirty sections with an empty number and 1e20 for the values hold no data, yet reading must
    // go on past them. The row index comes from the section name, so section 31 lands in row 31
    // and not in row 1.
    for (int k = 1; k <= 30; ++k) text += "[" + std::to_string(k) + "]\r\n1=\r\n3=1e20\r\n4=1e20\r\n5=1e20\r\n";
    text += "[31]\r\n1=99\r\n3=10\r\n";
    write(path("c.tch"), text);
    Station st;
    ASSERT_TRUE(ReadTchTask(path("c.tch"), st).ok());
    EXPECT_EQ(st.Rows[31].Number, "99");
    EXPECT_DOUBLE_EQ(st.Rows[31].Direction, 10);
}

TEST_F(TachTaskTest, TchCodeWithADotStaysAPicket) {
    Station st;
    st.Rows[1] = row("5", 10, 20, 100);
    st.Rows[1].Code = "A.B";
    WriteTchTask(path("d.tch"), st, {2, 2});
    Station back;
    ASSERT_TRUE(ReadTchTask(path("d.tch"), back).ok());
    // A dot at the end of a code means a reference when read, so the writer takes dots out of
    // codes: "A.B" is stored as "AB" and the row stays an ordinary one.
    EXPECT_EQ(back.Rows[1].Code, "AB");
    EXPECT_FALSE(back.Rows[1].Reference);
}

TEST_F(TachTaskTest, TchWithSectionsButNoDataIsNotBinary) {
    Station empty;
    WriteTchTask(path("e.tch"), empty, {2, 2});
    Station st;
    const ReadResult res = ReadTchTask(path("e.tch"), st);
    ASSERT_TRUE(res.ok());
    // What tells the text form from the binary one is that the file has sections, not that they
    // hold data. Otherwise an empty station could not be opened again after saving.
    EXPECT_FALSE(res.Binary);
    EXPECT_EQ(st.Rows.LastDataRow(), 0);
    EXPECT_TRUE(st.Data.Number.empty());
}

TEST_F(TachTaskTest, TchValuesNotFiniteOrHugeAreAbsent) {
    // 2e10 is an ordinary finite number and still has to read as absent, so the limit of a real
    // value lies below it. The offset 5 beside it is kept, so one bad value does not spoil the
    // row.
    write(path("f.tch"), "[1]\r\n1=1\r\n3=nan\r\n4=inf\r\n5=-1e300\r\n6=2e10\r\n20=5\r\n");
    Station st;
    ASSERT_TRUE(ReadTchTask(path("f.tch"), st).ok());
    EXPECT_EQ(st.Rows[1].Direction, NoValue);
    EXPECT_EQ(st.Rows[1].Distance, NoValue);
    EXPECT_EQ(st.Rows[1].Vertical, NoValue);
    EXPECT_EQ(st.Rows[1].TargetHeight, NoValue);
    EXPECT_DOUBLE_EQ(st.Rows[1].Offset, 5);
}

TEST_F(TachTaskTest, MissingTchReadsNothing) {
    // Starts from a filled station to show that a missing file leaves no rows of the station held
    // before.
    Station st = sample();
    EXPECT_EQ(ReadTchTask(path("none.tch"), st).Outcome, ReadOutcome::Missing);
    EXPECT_EQ(st.Rows.LastDataRow(), 0);
}

// A 50-byte record made field by field.
std::string record(const std::string& number, const std::string& code, double d, double hz, double v, double hc,
                   bool reference) {
    std::string out;
    // A short string takes one length byte and its full capacity, so the record is 11 bytes for
    // the number, 6 for the code, 32 for four doubles and 1 for the flag: 50 in all.
    kavro::binrec::AppendShortString(out, number, 10);
    kavro::binrec::AppendShortString(out, code, 5);
    for (double x : {d, hz, v, hc}) kavro::binrec::AppendDouble(out, x);
    // Appends a single char, so the zero byte counts towards the length; a C string would end at
    // it and the record would be a byte short.
    out += reference ? '\1' : '\0';
    return out;
}

TEST_F(TachTaskTest, OldBinaryTaskFromATch) {
    // The last record is the station header, not a row. Its distance field 1.0 stands for reduced
    // distances, its vertical field 1.0 for height differences and its target height 1.45 for the
    // instrument height. Three records therefore give two rows, and the blanks around " 12 " are
    // trimmed.
    const std::string bytes = record("1001", "K", 120.5, 0, 99.5, 1.5, true) + record(" 12 ", "", 20, 210, 101, 1.8, false) +
                              record("", "", 1.0, 0, 1.0, 1.45, false);
    ASSERT_EQ(bytes.size(), 3 * kRecordSize);
    write(path("stan5.x.tch"), bytes);
    Station st;
    const ReadResult res = ReadTchTask(path("stan5.x.tch"), st);
    ASSERT_TRUE(res.ok());
    EXPECT_TRUE(res.Binary);
    EXPECT_EQ(res.RowsRead, 2);
    // The header has no number, so the station takes the file name up to its first dot:
    // "stan5.x.tch" gives "stan5".
    EXPECT_EQ(st.Data.Number, "stan5");
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.45);
    EXPECT_EQ(st.Distances, DistanceMode::Reduced);
    EXPECT_EQ(st.Verticals, VerticalMode::HeightDifference);
    EXPECT_EQ(st.Rows[1].Number, "1001");
    EXPECT_EQ(st.Rows[1].Code, "K");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 99.5);
    EXPECT_EQ(st.Rows[2].Number, "12");
    EXPECT_DOUBLE_EQ(st.Rows[2].Direction, 210);
    EXPECT_EQ(st.Rows.LastDataRow(), 2);
}

TEST_F(TachTaskTest, BinaryHeaderIsTheLastRecordEvenPastTheRowLimit) {
    std::string bytes;
    // Fills the table to its limit, so the header that follows is record 1001. A reader that
    // stopped at the row limit would miss the station number and the modes.
    for (int r = 1; r <= kMaxRows; ++r) bytes += record(std::to_string(r), "", 10, 1, 100, 1.5, false);
    bytes += record("BIG", "", 0.0, 0, 0.0, 1.6, false);
    Station st;
    const ReadResult res = ReadOldBinaryTask(bytes, "big.tch", st);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(st.Data.Number, "BIG");
    EXPECT_EQ(st.Distances, DistanceMode::Spatial);
    EXPECT_EQ(st.Rows[kMaxRows].Number, "1000");
    // One record more than the rows hold: the extra row is counted as dropped.
    Station over;
    // Now 1002 records: 1001 rows and the header. One row does not fit, and the header is still
    // found at the end.
    const ReadResult more = ReadOldBinaryTask(record("X", "", 1, 1, 1, 1, false) + bytes, "big.tch", over);
    EXPECT_EQ(more.RowsDropped, 1);
    EXPECT_EQ(over.Data.Number, "BIG");
}

TEST_F(TachTaskTest, BinaryShorterThanARecordIsRefused) {
    Station st = sample();
    // Tries both ends of the range too short for a record, 1 byte and 49 bytes, through the .tch
    // binary reader and the DOS reader.
    for (std::size_t size : {std::size_t{1}, kRecordSize - 1}) {
        const ReadResult res = ReadOldBinaryTask(std::string(size, 'x'), "a.tch", st);
        EXPECT_EQ(res.Outcome, ReadOutcome::Refused);
        EXPECT_EQ(res.Message, kBinaryTooShort);
        const ReadResult dos = ReadDosTaskBytes(std::string(size, 'x'), "A", st);
        EXPECT_EQ(dos.Outcome, ReadOutcome::Refused);
    }
    // A refused read leaves the station as it was, so the user's data survive a wrong choice of
    // file.
    EXPECT_EQ(st.Data.Number, "ST1");
    EXPECT_EQ(st.Rows[4].Number, "13");
    // Through the .tch reader too: a short file without sections.
    write(path("short.tch"), "abc");
    EXPECT_EQ(ReadTchTask(path("short.tch"), st).Outcome, ReadOutcome::Refused);
}

// A .tch that is a link to another file or to a folder is refused with a
// Polish message and reads no station; the same bytes through the DOS
// reader too.
TEST_F(TachTaskTest, LinkToAnotherFileOrAFolderIsRefused) {
    // Eight lines of 44 bytes make 352 bytes, enough for seven records. The length check alone
    // lets such text through, so it has to be refused for its content.
    std::string accounts;
    for (int i = 0; i < 8; ++i) accounts += "s:x:101:10" + std::to_string(i) + "::/nonexistent:/usr/sbin/nologin\n";
    write(path("passwd"), accounts);
    std::filesystem::create_directories(path("folder/inside"));
    std::filesystem::create_symlink(path("passwd"), path("text.tch"));
    std::filesystem::create_directory_symlink(path("folder"), path("folder.tch"));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"text.tch", kNotATaskFile},
        {"folder.tch", "(to jest folder)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Station st;
        const ReadResult res = ReadTchTask(path(c.file), st);
        EXPECT_EQ(res.Outcome, ReadOutcome::Refused);
        EXPECT_NE(res.Message.find(c.message), std::string::npos) << res.Message;
        // The system's own English error text must not reach the user.
        EXPECT_EQ(res.Message.find("Is a directory"), std::string::npos) << res.Message;
        EXPECT_EQ(st.Data.Number, "");
        EXPECT_EQ(st.Rows.LastDataRow(), 0);
    }
    Station dos = sample();
    const ReadResult res = ReadDosTaskBytes(accounts, "A", dos);
    EXPECT_EQ(res.Outcome, ReadOutcome::Refused);
    EXPECT_EQ(res.Message, kNotATaskFile);
    EXPECT_EQ(dos.Data.Number, "ST1");
}

TEST_F(TachTaskTest, DosRoundTripsWhatItHolds) {
    Station st = sample();
    // Clears what a DOS record has no place for, namely date, time, remarks, offset and height
    // reference. After that the list of losses has to be empty and the round trip exact.
    st.Data.Date = kEmptyDate;
    st.Data.Time = kEmptyTime;
    st.Data.Remarks.clear();
    st.Rows[3].Offset = NoValue;
    st.Rows[3].HeightReference = false;
    EXPECT_TRUE(DosTaskLosses(st).empty());
    WriteDosTask(path("ST1.$$$"), st);
    // Six rows and the header record: 7 times 50 is 350 bytes.
    EXPECT_EQ(read(path("ST1.$$$")).size(), 7 * kRecordSize);
    Station back;
    const ReadResult res = ReadDosTask(path("ST1.$$$"), back);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(back.Data.Number, "ST1");
    EXPECT_DOUBLE_EQ(back.Data.InstrumentHeight, 1.52);
    EXPECT_EQ(back.Distances, DistanceMode::Spatial);
    EXPECT_EQ(back.Verticals, VerticalMode::Zenith);
    expectSameRows(st, back, 6);
    EXPECT_EQ(back.Rows.LastDataRow(), 6);
    // Height differences and reduced distances in the header.
    st.Distances = DistanceMode::Reduced;
    st.Verticals = VerticalMode::HeightDifference;
    // Overwrites the file and reads it into a station that still has the other modes, so the modes
    // must come from the new header.
    WriteDosTask(path("ST1.$$$"), st);
    ASSERT_TRUE(ReadDosTask(path("ST1.$$$"), back).ok());
    EXPECT_EQ(back.Distances, DistanceMode::Reduced);
    EXPECT_EQ(back.Verticals, VerticalMode::HeightDifference);
}

TEST_F(TachTaskTest, DosLossesAreListedBeforeWriting) {
    Station st = sample();
    st.Data.Number = "STANOWISKO12";
    st.Rows[4].Number = "123456789012";
    const std::vector<std::string> losses = DosTaskLosses(st);
    // One entry for the station number, one for date, time and remarks together, then the rows in
    // ascending order. Row 3 gives two entries, for its offset and its height reference.
    ASSERT_EQ(losses.size(), 5u);
    EXPECT_EQ(losses[0], "Numer stanowiska \"STANOWISKO12\" zostanie skrócony do \"STANOWISKO\"");
    EXPECT_EQ(losses[1], "Data, godzina i uwagi stanowiska nie zostaną zapisane");
    EXPECT_EQ(losses[2], "Wiersz 3: domiar nie zostanie zapisany");
    EXPECT_EQ(losses[3], "Wiersz 3: nawiązanie wysokościowe nie zostanie zapisane");
    EXPECT_EQ(losses[4], "Wiersz 4: numer \"123456789012\" zostanie skrócony do \"1234567890\"");
    WriteDosTask(path("a.$$$"), st);
    Station back;
    // Listing the losses does not stop the writing. The fallback number passed here is empty, so
    // the shortened number must come from the header record.
    ASSERT_TRUE(ReadDosTaskBytes(read(path("a.$$$")), "", back).ok());
    EXPECT_EQ(back.Rows[4].Number, "1234567890");
    EXPECT_EQ(back.Data.Number, "STANOWISKO");
}

TEST_F(TachTaskTest, DosNamingAndEmptyVerticalRule) {
    const DosTaskName n = DosTaskFileName("/p/ST12.$$$");
    EXPECT_EQ(n.File, "/p/ST12.$$$");
    EXPECT_EQ(n.StationNumber, "ST12");
    // The row has a vertical of 0 and the header has no number, so the station is named after the
    // file. Under zenith angles the 0 means that nothing was measured and is read as absent.
    const std::string bytes = record("5", "", 10, 20, 0, 99, false) + record("", "", 1.0, 0, 0.0, 1.5, false);
    write(path("ST12.$$$"), bytes);
    Station st;
    ASSERT_TRUE(ReadDosTask(path("ST12.$$$"), st).ok());
    EXPECT_EQ(st.Data.Number, "ST12");
    EXPECT_EQ(st.Rows[1].Vertical, NoValue);
    // Read while the station is in height differences, the 0 stays.
    Station dh;
    // The header of this file says zenith angles, yet the 0 is kept: the rule goes by the mode the
    // station had before reading.
    dh.Verticals = VerticalMode::HeightDifference;
    ASSERT_TRUE(ReadDosTask(path("ST12.$$$"), dh).ok());
    EXPECT_DOUBLE_EQ(dh.Rows[1].Vertical, 0);
    EXPECT_EQ(ReadDosTask(path("NONE.$$$"), st).Outcome, ReadOutcome::Missing);
    // A name longer than the rule knows: the file chosen is read.
    write(path("stanowisko_glowne.$$$"), bytes);
    ASSERT_TRUE(ReadDosTask(path("stanowisko_glowne.$$$"), st).ok());
    EXPECT_EQ(st.Rows[1].Number, "5");
}

TEST_F(TachTaskTest, AppendFollowsTheLastRowAndRefusesOtherModes) {
    Station file;
    file.Data.Number = "ST9";
    file.Distances = DistanceMode::Spatial;
    for (int r = 1; r <= 3; ++r) file.Rows[r] = row("p" + std::to_string(r), 10.0 * r, r, 100);
    WriteTchTask(path("three.tch"), file, {2, 2});

    Station st;
    st.Distances = DistanceMode::Spatial;
    for (int r = 1; r <= 7; ++r) st.Rows[r] = row(std::to_string(r), 5, r, 100);
    const ReadResult res = AppendTchTask(path("three.tch"), st);
    ASSERT_TRUE(res.ok());
    // Rows 1 to 7 are in use, so the three rows of the file go to 8, 9 and 10 and the earlier ones
    // stay in place.
    EXPECT_EQ(res.FirstRow, 8);
    EXPECT_EQ(res.RowsRead, 3);
    EXPECT_EQ(st.Rows[8].Number, "p1");
    EXPECT_EQ(st.Rows[10].Number, "p3");
    EXPECT_EQ(st.Rows[7].Number, "7");
    EXPECT_EQ(st.Data.Number, "ST9");

    // Reduced distances here, slope distances in the file: refused, nothing changed.
    Station other;
    other.Distances = DistanceMode::Reduced;
    other.Data.Number = "A";
    other.Rows[1] = row("1", 5, 1, 100);
    // Both modes are compared before a row is taken over; mixing reduced and slope distances in
    // one table would make its rows mean different things.
    const ReadResult refused = AppendTchTask(path("three.tch"), other);
    EXPECT_EQ(refused.Outcome, ReadOutcome::Refused);
    EXPECT_EQ(refused.Message, kAppendModesDiffer);
    EXPECT_EQ(other.Data.Number, "A");
    EXPECT_TRUE(other.Rows[2].Number.empty());
    // An empty table takes any modes.
    Station empty;
    ASSERT_TRUE(AppendTchTask(path("three.tch"), empty).ok());
    EXPECT_EQ(empty.Distances, DistanceMode::Spatial);
    EXPECT_EQ(empty.Rows[1].Number, "p1");
}

TEST_F(TachTaskTest, AppendBeyondRowLimitCountsDropped) {
    Station file;
    for (int r = 1; r <= 3; ++r) file.Rows[r] = row("p" + std::to_string(r), 10, r, 100);
    WriteTchTask(path("three.tch"), file, {2, 2});
    Station st;
    // Appending starts after the last row in use, not in the first gap. Rows 1 to 998 are empty
    // here, yet just row 1000 is free, so one row is read and two are dropped.
    st.Rows[kMaxRows - 1] = row("x", 1, 1, 1);
    const ReadResult res = AppendTchTask(path("three.tch"), st);
    EXPECT_EQ(res.RowsRead, 1);
    EXPECT_EQ(res.RowsDropped, 2);
    EXPECT_EQ(st.Rows[kMaxRows].Number, "p1");
}

TEST_F(TachTaskTest, TextTask) {
    // Line one is the station number and line two the instrument height. A leading "$" marks a
    // reference and is taken off the number, tabs and blanks both separate values, and the empty
    // line is skipped without counting as a row.
    const std::string text = "  ST12  \r\n1.55\r\n$12\t10.5\t100.0\t99.5\t1.5\r\n\r\n13 20.25 150 101 1.6\r\n";
    Station st;
    ReadResult res = ReadTextTaskBytes(text, false, st);
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(res.RowsRead, 2);
    EXPECT_EQ(st.Data.Number, "ST12");
    EXPECT_DOUBLE_EQ(st.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(st.Rows[1].Number, "12");
    EXPECT_TRUE(st.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(st.Rows[1].Distance, 10.5);
    EXPECT_DOUBLE_EQ(st.Rows[1].Direction, 100.0);
    EXPECT_DOUBLE_EQ(st.Rows[1].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(st.Rows[1].TargetHeight, 1.5);
    EXPECT_EQ(st.Rows[1].Offset, NoValue);
    EXPECT_EQ(st.Rows[2].Number, "13");
    EXPECT_DOUBLE_EQ(st.Rows[2].TargetHeight, 1.6);

    // With codes, and a line that lacks its last value ends the reading.
    const std::string coded = "S\n0\n7 KR 10 20 100 1.5\n8\t10.5\t100.0\t99.5\n9 KR 10 20 100 1.5\n";
    // Row 8 is short of values, so reading stops there and row 9 is not reached. Row 7 stays read.
    // The station still held two rows from the text above, so an empty row 2 also shows that old
    // rows are cleared.
    res = ReadTextTaskBytes(coded, true, st);
    EXPECT_EQ(res.Outcome, ReadOutcome::FormatError);
    EXPECT_EQ(res.Message, kTextFormatError);
    EXPECT_EQ(res.RowsRead, 1);
    EXPECT_EQ(st.Rows[1].Code, "KR");
    EXPECT_TRUE(st.Rows[2].Number.empty());
    res = ReadTextTaskBytes("S\n0\n$12\t10.5\t100.0\t99.5\n", false, st);
    EXPECT_EQ(res.Outcome, ReadOutcome::FormatError);
}

TEST_F(TachTaskTest, KindsAndBackups) {
    EXPECT_EQ(TaskKindOf("/a/b.tch"), TaskKind::Tch);
    EXPECT_EQ(TaskKindOf("/a/B.TXT"), TaskKind::Text);
    EXPECT_EQ(TaskKindOf("/a/ST1.$$$"), TaskKind::Dos);
    EXPECT_EQ(TaskKindOf("/a/b.niw"), TaskKind::Other);
    EXPECT_TRUE(IsDosTaskPath("x.$$$"));
    EXPECT_FALSE(IsDosTaskPath("x.tch"));
    // The last letter of the extension gives way to a tilde.
    EXPECT_EQ(TaskBackupPath("/a/b.tch"), "/a/b.tc~");
    write(path("b.tch"), "new");
    write(path("b.tc~"), "old backup");
    // The backup is a move that replaces an earlier backup, so afterwards the task file itself is
    // gone until it is written again.
    ASSERT_TRUE(MakeTaskBackup(path("b.tch")));
    EXPECT_FALSE(std::filesystem::exists(path("b.tch")));
    EXPECT_EQ(read(path("b.tc~")), "new");
}

}  // namespace
TEST_F(TachTaskTest, TchFileIsWholeSectionsWithCrLfAndItsEncoding) {
    Station st;
    st.Data.Number = "S\t1";
    st.Data.InstrumentHeight = 1.5;
    st.Data.Remarks = "żółw";
    st.Data.Date = "2004-05-07";
    st.Data.Time = "08:03";
    st.Distances = DistanceMode::Reduced;
    st.Rows[1] = row("7", 12.5, 100, 99.5);
    st.Rows[1].Code = "K.R";
    st.Rows[1].Reference = true;
    const std::string text = TchTaskText(st, {2, 2});
    // The order of keys is part of what is checked: the reference key 7 comes after the
    // coordinates 11 to 13, and a blank line closes each section. The tab in the station number
    // and the dot in the code are dropped.
    EXPECT_EQ(text,
              "[0]\r\nST=S1\r\ni=1.5\r\nData=2004-05-07\r\nGodz=08:03\r\nUwagi=żółw\r\nD_zred=1\r\nDH=0\r\n\r\n"
              "[1]\r\n1=7\r\n2=KR\r\n3=100\r\n4=12.5\r\n5=99.5\r\n11=1e20\r\n12=1e20\r\n13=1e20\r\n7=1\r\n\r\n");
    // Written in code page 1250 where every letter fits, over a file whose
    // name differs only in case.
    { std::ofstream(path("A.TCH")) << "[0]\r\nST=old\r\n"; }
    WriteTchTask(path("a.tch"), st, {2, 2});
    // The writer has to use the existing A.TCH. On a file system that tells case apart, a second
    // file would otherwise appear beside it and the old one would stay out of date.
    EXPECT_FALSE(std::filesystem::exists(path("a.tch")));
    // Binary mode keeps the CR LF pairs and the code page bytes as they are on disk.
    std::ifstream in(path("A.TCH"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The three escapes are ż, ó and ł in code page 1250. The letter w is no hexadecimal digit, so
    // it ends the last escape.
    EXPECT_NE(bytes.str().find("Uwagi=\xbf\xf3\xb3w\r\n"), std::string::npos);
    Station back;
    ASSERT_TRUE(ReadTchTask(path("A.TCH"), back).ok());
    EXPECT_EQ(back.Data.Remarks, "żółw");
    EXPECT_EQ(back.Rows[1].Code, "KR");
    EXPECT_TRUE(back.Rows[1].Reference);
}
