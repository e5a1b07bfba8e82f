// The REC 200 reader: fixed-column records of stations, backsights and
// observations.
#include "devices/tachymetry/rec200.h"

#include <gtest/gtest.h>

#include <fstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// A record: its sequence number in columns 9-10, its code in columns 12-13
// and its fields at their columns (from 1); `extra` puts one more character
// in front, as a line may come.
std::string rec200Record(const std::string& code, const std::vector<std::pair<std::size_t, std::string>>& fields,
                         bool extra = false) {
    // Seventy blanks leave room for the rightmost field used here: an eight-character vertical
    // angle from column 59 ends at column 66.
    std::string l(70, ' ');
    l.replace(8, 2, "07");
    l.replace(11, 2, code);
    // The text overwrites as many characters as it has, so nothing to its right moves: {34,
    // "1.550"} fills columns 34-38, and the order of the fields does not matter.
    for (const auto& [column, text] : fields) l.replace(column - 1, text.size(), text);
    while (l.back() == ' ') l.pop_back();
    return (extra ? " " + l : l) + "\r\n";
}
std::string rec200Station(const std::string& number, const std::string& ih, const std::string& th,
                          bool extra = false) {
    return rec200Record("01", {{15, number}, {34, ih}, {46, th}}, extra);
}
// An empty `v` writes nothing, and the trimmed line then ends with its direction, as a record
// without a vertical angle does.
std::string rec200Observation(const std::string& code, const std::string& number, const std::string& distance,
                              const std::string& hz, const std::string& v, bool extra = false) {
    return rec200Record(code, {{21, number}, {33, distance}, {46, hz}, {59, v}}, extra);
}

class Rec200ReaderTest : public TaskFolderTest {
protected:
    // Writer and reader live for one call, so each conversion starts with a fresh reader. The task
    // folder outlives them, and a test that converts twice has to clear it in between.
    void convert(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        Rec200Reader reader(writer);
        run(reader, bytes, piece);
    }
    ClashQuestion ask_;
};

// Two stations among lines that must leave no trace: an observation before the first station, a
// code 05 line and the END line. The second station's lines are one column off and its observation
// has no vertical angle.
const std::string kRec200Stations = rec200Observation("03", "0000099", "1.000", "1.0000", "100.0000") +  // no station yet
                                 rec200Station("00012", "1.550", "1.400") +
                                 rec200Observation("02", "0000101", "25.123", "0.0000", "99.1234") +
                                 rec200Observation("03", "0000102", "30.000", "45.0000", "101.0000") +
                                 rec200Record("05", {{15, "00099"}}) +  // no such code
                                 rec200Station("00000", "1.600", "1.500", true) +
                                 rec200Observation("03", "0000201", "12.000", "200.0000", "", true) + "  END\r\n";

TEST_F(Rec200ReaderTest, TheSameTasksInAnyPieces) {
    std::map<std::string, std::string> first;
    // Piece 0 comes first because its files are what the other runs are compared with. Pieces of 1
    // and 7 bytes cut records inside fields and between CR and LF.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        convert(kRec200Stations, piece);
        EXPECT_EQ(stations_, 2) << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_EQ(first.size(), 2u);
}

TEST_F(Rec200ReaderTest, StationsBacksightsAndObservations) {
    convert(kRec200Stations);
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(problems_.empty()) << problems_.front();
    const tachy::Station a = station("12.tch");
    EXPECT_EQ(a.Data.Number, "12");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(a.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(a.Verticals, tachy::VerticalMode::Zenith);
    EXPECT_EQ(a.Rows[1].Number, "101");
    // Code 02 makes a row a reference, code 03 does not; the two records are otherwise laid out
    // alike.
    EXPECT_TRUE(a.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(a.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 0);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, 99.1234);
    // The observation record has no target height; 1.4 comes from columns 46 on of the station
    // record before it.
    EXPECT_DOUBLE_EQ(a.Rows[1].TargetHeight, 1.4);
    EXPECT_EQ(a.Rows[2].Number, "102");
    EXPECT_FALSE(a.Rows[2].Reference);
    EXPECT_EQ(a.Rows[3].Number, "");  // the code 05 line and the picket before any station
    // A station of zeros is "0"; lines with one more character in front.
    const tachy::Station b = station("0.tch");
    EXPECT_DOUBLE_EQ(b.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(b.Rows[1].Number, "201");
    // A vertical angle that is not there is absent, not 0.
    EXPECT_FALSE(tachy::Present(b.Rows[1].Vertical));
    EXPECT_DOUBLE_EQ(b.Rows[1].Direction, 200);
}

TEST_F(Rec200ReaderTest, AFieldThatIsNoNumberIsAbsentAndReported) {
    convert(rec200Station("00012", "1.5S0", "1.400") + rec200Observation("03", "0000101", "25,123", "0.0000", "99.1"));
    // ASSERT, as the lines below index the list.
    ASSERT_EQ(problems_.size(), 2u);
    // The report gives the columns of the whole field, not of the text found: "1.5S0" fills 34-38
    // only.
    EXPECT_EQ(problems_[0], "wiersz 1: kolumny 34-40");
    EXPECT_EQ(problems_[1], "wiersz 2: kolumny 33-40");
    const tachy::Station s = station("12.tch");
    EXPECT_FALSE(tachy::Present(s.Data.InstrumentHeight));
    EXPECT_FALSE(tachy::Present(s.Rows[1].Distance));
    // A bad distance costs neither the row nor its other values.
    EXPECT_DOUBLE_EQ(s.Rows[1].Vertical, 99.1);
}

TEST_F(Rec200ReaderTest, AStationTaskGoesThroughTheClashQuestion) {
    // The temporary stream closes at the end of this statement, so "old" is on disk before the
    // conversion starts.
    std::ofstream(path("12.tch")) << "old";
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("12b");
    };
    convert(kRec200Stations);
    // The second station goes to 0.tch, which is not there yet, so one question is asked for two
    // stations.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(read(path("12.tch")), "old");
    EXPECT_EQ(station("12b.tch").Rows[2].Number, "102");
}

}  // namespace
}  // namespace kavro::transfer
