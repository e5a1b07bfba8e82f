/*
 * Feeds hand-built SDR33 and SDR5 records through an SdrReader into a TaskWriter and checks the
 * .tch task files, coordinate points and problem messages that come out. Each conversion builds a
 * new writer and reader over the test's folder, so no reader state passes from one run to the
 * next. The same bytes are fed with different piece sizes, and the files from piece 0 are the
 * standard for the others. The folder is cleared before each such pass, since files left by the
 * last one would hide a missing write.
 */
#include "devices/tachymetry/sdr.h"

#include <gtest/gtest.h>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// An SDR33 record: the type, then 16-character fields from column 5.
std::string rec33(const std::string& type, const std::vector<std::string>& fields) {
    std::string l = type;
    for (const std::string& f : fields) {
        std::string w = f;
        // Resize both pads and cuts, so field n, counted from 0, starts at column 5 + 16n whatever
        // its text: the second field is columns 21-36. This holds only while type has four
        // characters.
        w.resize(16, ' ');
        l += w;
    }
    return l + "\r\n";
}

class SdrReaderTest : public TaskFolderTest {
protected:
    std::string convert(SdrForm form, const std::string& bytes, std::size_t piece) {
        // The writer is declared before the reader built on it, so it is destroyed after it; both
        // are gone before a test looks into the folder.
        TaskWriter writer(dir_);
        SdrReader reader(writer, form);
        return run(reader, bytes, piece);
    }
};

const std::string kSdr33 =
    "00NMSDR33 V04-03.00    01-Jan-05 00:00 111111\r\n" +
    rec33("10NM", {"JOB1", "", "", "", "1.234"}) +
    rec33("02TP", {"000012", "5000.000", "6000.000", "100.000", "1.550"}) +
    rec33("09F1", {"12", "000101", "10.123", "99.5000", "123.4567", "KOD"}) +
    rec33("09F1", {"12", "102", "20.000", "101.0000", ""}) +  // no direction: not written
    rec33("03NM", {"1.700"}) +
    rec33("07TP", {"12", "103", "30.000", "100.0000", "0.0000"}) +
    rec33("02TP", {"0000", "", "", "", "1.6"}) +  // zeros only: station "0"
    rec33("09F2", {"0", "201", "5.000", "100.0000", "200.0000"}) +
    rec33("02TP", {"ST.5", "", "", "", "1.6"}) +  // a "." in it: columns 5-8
    rec33("02TP", {"99", "", "", "", "1.6"}) +    // no observation: no task
    rec33("08KI", {"7", "1000.5", "2000.25", "", ""}) +
    rec33("08TP", {"8", "x", "2000", "3", ""});  // no number: no point

TEST_F(SdrReaderTest, Sdr33TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(SdrForm::Sdr33, kSdr33, piece), "Konwersja zakończona\r\nWczytano stanowisk: 2");
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(first.count("JOB1.tch"), 0u);  // the job opens no task
    EXPECT_EQ(first.count("ST_5.tch"), 0u);
    EXPECT_EQ(first.count("99.tch"), 0u);
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Rows[1].Number, "101");
    EXPECT_EQ(s.Rows[1].Code, "KOD");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10.123);
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 123.4567);
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.55);  // no 03NM yet: the instrument height
    EXPECT_EQ(s.Rows[2].Number, "103");
    EXPECT_TRUE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.7);
    EXPECT_EQ(s.Rows.LastDataRow(), 2);
    EXPECT_EQ(station("0.tch").Rows[1].Number, "201");

    // Three passes over the same data still give two points and one problem, so these lists hold
    // the last pass alone. The first point is station 12, whose 02TP record carries coordinates;
    // stations with blank coordinate fields add none.
    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[0].number, "12");
    EXPECT_DOUBLE_EQ(points_[0].X, 5000);
    EXPECT_EQ(points_[1].number, "7");
    EXPECT_DOUBLE_EQ(points_[1].Y, 2000.25);
    // A blank height keeps the point, with H absent, while the text x in a coordinate field
    // rejects point 8 as a whole.
    EXPECT_FALSE(Has(points_[1].H));
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find("kolumny 21-36"), std::string::npos) << problems_[0];
}

// A 02TP record alone must not open a file: station 12 would overwrite the task already on disk,
// and station 13 would add a second one.
TEST_F(SdrReaderTest, AStationWithoutObservationsReplacesNoTask) {
    write(path("12.tch"), "[0]\nST=old\n");
    convert(SdrForm::Sdr33, rec33("02TP", {"12", "", "", "", "1.5"}) + rec33("02TP", {"13", "", "", "", "1.5"}), 0);
    EXPECT_EQ(read(path("12.tch")), "[0]\nST=old\n");
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(SdrReaderTest, Sdr5StationsObservationsAndPoints) {
    // Columns: 5-8 station, 37-46 instrument height; observations 9-12
    // target, 13-22 distance, 23-32 vertical, 33-42 direction, 43-47 code.
    const std::string data =
        "02TP0001                            1.500     \r\n"
        "09F10001010210.123    99.5000   123.4567  KOD  \r\n"
        "09F100010103          100.0000  200.0000       \r\n"
        "03F11.700\r\n"
        "08NM00000000000000075000.000 6000.000 100.000\r\n"
        "02TP0002                            1.600     \r\n"
        "09NM00020201 5.000    100.0000  300.0000       \r\n"
        "02NM0003                            1.600     \r\n";
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        // The count of 3 includes station 0003, which has no observation; the SDR33 data above
        // counts just its two observed stations.
        EXPECT_EQ(convert(SdrForm::Sdr5, data, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3");
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    const tachy::Station s = station("1.tch");
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Rows[1].Number, "102");
    EXPECT_EQ(s.Rows[1].Code, "KOD");
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10.123);
    // The 03F1 record comes later, so the target height is still the instrument height.
    EXPECT_DOUBLE_EQ(s.Rows[1].TargetHeight, 1.5);
    // An empty field is absent, not 0.
    EXPECT_EQ(s.Rows[2].Number, "103");
    EXPECT_FALSE(tachy::Present(s.Rows[2].Distance));
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 100);
    // Every station's distances are slope distances.
    EXPECT_EQ(station("2.tch").Distances, tachy::DistanceMode::Spatial);
    // The 1.700 set under station 1 stays in force after the next 02TP record, so it is used here
    // and not station 2's instrument height of 1.6.
    EXPECT_DOUBLE_EQ(station("2.tch").Rows[1].TargetHeight, 1.7);
    ASSERT_EQ(points_.size(), 1u);
    // Number and X touch in the record, as 75000.000, so the split has to come from the columns: 7
    // and 5000.
    EXPECT_EQ(points_[0].number, "7");
    EXPECT_DOUBLE_EQ(points_[0].X, 5000);
    EXPECT_DOUBLE_EQ(points_[0].Y, 6000);
    EXPECT_DOUBLE_EQ(points_[0].H, 100);
}

// A file cut short in its last record: that record is not read and its line
// is named; a whole last record without a line end is read.
TEST_F(SdrReaderTest, ACutLastRecordIsReported) {
    struct Case {
        SdrForm form;
        std::size_t keep;  // characters of the observation record left
        bool cut;
    };
    std::string obs33 = rec33("09F1", {"12", "101", "10.123", "99.5000", "123.4567", "KOD"});
    // Dropping the line end leaves 4 + 6 * 16 = 100 characters, so keep counts record characters
    // and the full-length case ends without a line end.
    obs33.resize(obs33.size() - 2);
    const std::string obs5 = "09F10001010210.123    99.5000   123.4567  KOD  ";
    // The SDR33 direction starts at column 69: 75 characters end in 123.456 and are cut, while 78
    // hold 123.4567 and two blanks and are read, though the code is missing. 40 characters stop
    // inside the distance. In SDR5 the direction starts at column 33, so 38 characters leave
    // 123.45.
    const std::vector<Case> cases = {
        {SdrForm::Sdr33, 2, true},   {SdrForm::Sdr33, 40, true}, {SdrForm::Sdr33, 75, true},
        {SdrForm::Sdr33, 78, false}, {SdrForm::Sdr33, obs33.size(), false},
        {SdrForm::Sdr5, 20, true},   {SdrForm::Sdr5, 38, true},  {SdrForm::Sdr5, obs5.size(), false},
    };
    for (const Case& c : cases) {
        const bool is33 = c.form == SdrForm::Sdr33;
        const std::string bytes = is33 ? rec33("02TP", {"12", "", "", "", "1.55"}) + obs33.substr(0, c.keep)
                                       : "02TP0001                            1.500     \r\n" + obs5.substr(0, c.keep);
        const std::string task = is33 ? "12.tch" : "1.tch";
        for (const std::size_t piece : {std::size_t{0}, std::size_t{7}}) {
            clearFolder();
            convert(c.form, bytes, piece);
            // A refused observation can leave no task file at all, so a missing file counts as
            // zero rows and is not opened.
            const int rows = files().count(task) ? station(task).Rows.LastDataRow() : 0;
            if (c.cut) {
                // The whole list is compared, so a cut record must give this one message and no
                // second one for a field inside it.
                EXPECT_EQ(problems_, std::vector<std::string>{"wiersz 2: niepełny zapis"}) << bytes;
                EXPECT_EQ(rows, 0) << bytes;
            } else {
                EXPECT_TRUE(problems_.empty()) << bytes;
                ASSERT_EQ(rows, 1) << bytes;
                EXPECT_DOUBLE_EQ(station(task).Rows[1].Direction, 123.4567);
            }
        }
    }
}

}  // namespace
}  // namespace kavro::transfer
