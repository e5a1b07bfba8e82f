// The Nikon DTM 310 and 400 reader: stations in both of their layouts,
// backsights, observations and coordinates after "MG".
#include "devices/tachymetry/nikondtm.h"

#include <gtest/gtest.h>

#include <fstream>

#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {

using testing::TaskFolderTest;

// Three stations: the first with "station.backsight " in field 4, the others
// with the backsight in field 7; a point of kind 1 and one of kind 4.
const std::string kDtm400 =
    "1,01MG,5000.000\r\n"                                 // kind 0 without a station
    "2,1MG,12,KOD,5000.000,6000.000,100.000\r\n"
    "3,0,x,12.101 ,y,1.550 m,z,0.0000 g\r\n"  // "m" and "g" after a blank
    "4,2MG,101,SL,25.123,102.3456,98.7654,1.500\r\n"
    "5,2MG,102,,30.000,150.0000,101.0000,1.400\r\n"
    "6,0,x,13,y,1.600,12,200.0000\r\n"
    "7,2MG,12,,40.000,0.0000,100.0000,1.500\r\n"
    "8,4MG,13,,5100.000,5900.000,101.000\r\n"
    "9,5MG,ignored\r\n"
    "10,A,x,14,y,1.450,13,100.0000\r\n"                   // a letter reads as a station
    "11,2MG,103,,12.000,50.0000,,1.300\r\n";

class Nikon400ReaderTest : public TaskFolderTest {
protected:
    // The clash question is taken from ask_ at this point, so a test that needs one must set it
    // before the call. Left unset, an empty question is passed on.
    std::string convert(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        Nikon400Reader reader(writer);
        return run(reader, bytes, piece);
    }
    ClashQuestion ask_;
};

TEST_F(Nikon400ReaderTest, ThreeStationsInAnyPieces) {
    std::map<std::string, std::string> first;
    // The run in one piece comes first and gives the files the other two are compared with.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        EXPECT_EQ(convert(kDtm400, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3") << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_EQ(first.size(), 3u);
}

TEST_F(Nikon400ReaderTest, StationsBacksightsObservationsAndPoints) {
    convert(kDtm400);
    EXPECT_TRUE(problems_.empty()) << problems_.front();
    // The dotted layout: the first words of fields 6 and 8.
    const tachy::Station a = station("12.tch");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(a.Rows[1].Number, "101");
    EXPECT_TRUE(a.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 0);
    // The fields after "2MG" are number, code, distance, direction, zenith angle and target
    // height. Point 101 is also the backsight, yet its observation gets a row of its own.
    EXPECT_EQ(a.Rows[2].Number, "101");
    EXPECT_EQ(a.Rows[2].Code, "SL");
    EXPECT_DOUBLE_EQ(a.Rows[2].Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.Rows[2].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(a.Rows[2].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(a.Rows[2].TargetHeight, 1.5);
    EXPECT_EQ(a.Rows[3].Number, "102");
    const tachy::Station b = station("13.tch");
    EXPECT_EQ(b.Data.Number, "13");
    EXPECT_DOUBLE_EQ(b.Data.InstrumentHeight, 1.6);
    EXPECT_EQ(b.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(b.Verticals, tachy::VerticalMode::Zenith);
    // With no dot in field 4 the backsight comes from field 7 and its direction from field 8, here
    // 12 and 200.0000.
    EXPECT_EQ(b.Rows[1].Number, "12");
    EXPECT_TRUE(b.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(b.Rows[1].Direction, 200);
    // A backsight row holds no measured distance, which keeps it apart from the observation of the
    // same point in row 2.
    EXPECT_FALSE(tachy::Present(b.Rows[1].Distance));
    EXPECT_EQ(b.Rows[2].Number, "12");
    EXPECT_DOUBLE_EQ(b.Rows[2].Distance, 40);
    EXPECT_DOUBLE_EQ(b.Rows[2].TargetHeight, 1.5);
    const tachy::Station c = station("14.tch");
    EXPECT_EQ(c.Rows[2].Number, "103");
    // A missing zenith angle is absent, not 0.
    EXPECT_FALSE(tachy::Present(c.Rows[2].Vertical));
    // One point from the "1MG" line and one from the "4MG" line. The "01MG" line at the start and
    // the "5MG" line add none and, as checked above, raise no problem.
    ASSERT_EQ(points_.size(), 2u);
    EXPECT_EQ(points_[0].number, "12");
    EXPECT_EQ(points_[0].code, "KOD");
    EXPECT_DOUBLE_EQ(points_[0].X, 5000);
    EXPECT_DOUBLE_EQ(points_[0].Y, 6000);
    EXPECT_DOUBLE_EQ(points_[0].H, 100);
    EXPECT_EQ(points_[1].number, "13");
}

TEST_F(Nikon400ReaderTest, TheDottedLayoutAndFileNames) {
    const struct {
        const char* line;
        const char* task;
        const char* backsight;
        double ih, direction;
    } cases[] = {
        {"1,0,x,12.101 ,y,1.550,z,0.5000 g", "12.tch", "101", 1.55, 0.5},
        {"1,0,x,7,y,1.5,8,33.3000", "7.tch", "8", 1.5, 33.3},
        {"1,0,x,A B,y,1.5,8,33.3000", "A@B.tch", "8", 1.5, 33.3},
        {"1,0,x,S*1,y,1.5,,", "S@1.tch", "", 1.5, 0},
    };
    for (const auto& c : cases) {
        clearFolder();
        // The added observation shows where the rows begin: row 2 after a backsight, row 1 without
        // one.
        convert(std::string(c.line) + "\r\n2,2MG,5,,10,20,100,1.5\r\n");
        ASSERT_EQ(files().count(c.task), 1u) << c.line;
        const tachy::Station s = station(c.task);
        EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, c.ih) << c.line;
        if (*c.backsight) {
            EXPECT_EQ(s.Rows[1].Number, c.backsight) << c.line;
            EXPECT_TRUE(s.Rows[1].Reference) << c.line;
            EXPECT_DOUBLE_EQ(s.Rows[1].Direction, c.direction) << c.line;
            EXPECT_EQ(s.Rows[2].Number, "5") << c.line;
        } else {
            EXPECT_EQ(s.Rows[1].Number, "5") << c.line;
        }
    }
}

TEST_F(Nikon400ReaderTest, AStationWithoutInstrumentHeightTakesNoObservations) {
    // The reading of point 1 has no station, and the one of point 5 follows station 7, whose
    // height field is empty. Neither is written nor kept for station 9, which has its backsight 8
    // in row 1 and point 6 in row 2. Station 7 is not counted and gets no file.
    EXPECT_EQ(convert("1,2MG,1,,10,20,100,1.5\r\n"           // before any station
                      "2,0,x,7,y,,8,33.3000\r\n"
                      "3,2MG,5,,10,20,100,1.5\r\n"
                      "4,0,x,9,y,1.6,8,33.3000\r\n"
                      "5,2MG,6,,10,20,100,1.5\r\n"),
              "Konwersja zakończona\r\nWczytano stanowisk: 1");
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(station("9.tch").Rows[2].Number, "6");
}

TEST_F(Nikon400ReaderTest, AStationTaskGoesThroughTheClashQuestion) {
    std::ofstream(path("13.tch")) << "old";
    std::vector<std::string> asked;
    // Has to be set before convert, which hands it to the writer. The answer is a name without
    // ".tch".
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("13b");
    };
    convert(kDtm400);
    // Stations 12 and 14 have no file yet, so the question comes once, for 13.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(read(path("13.tch")), "old");
    EXPECT_EQ(station("13b.tch").Rows[2].Number, "12");
}

// DTM 300: observations before the first station are not written; two
// stations in a row close the first with its height and no observation; a
// station whose height is no number takes no observations, and its point is
// still stored.
const std::string kDtm300 =
    "  0 MG 99 , 1.000, 1.0000, 100.0000, 1.500\r\n"
    "  1 MG 12.1.550 ,5000.000,6000.000,100.000\r\n"
    "  0 MG 101 , 25.123, 102.3456, 98.7654, 1.500\r\n"
    "  0 MG 102 ,D30.000,H150.0000,V101.0000,T1.400\r\n"
    "  0 MG 103 , 12.000, 50.0000, , 1.300\r\n"
    "  1 MG 13.1.600 ,5100.000,5900.000,101.000\r\n"
    "  2 MG 14.1.4X0 ,5200.000,5800.000,102.000\r\n"
    "  0 MG 201 , 10.000, 10.0000, 100.0000, 1.500\r\n"
    "  3 MG no dot here\r\n"
    "  1 MG 15.1.450 ,5300.000,5700.000,103.000\r\n"
    "  0 MG 301 , 11.000, 11.0000, 99.0000, 1.200";

TEST_F(Nikon400ReaderTest, Dtm300StationsObservationsAndPointsInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        TaskWriter writer(dir_);
        // Built here because the fixture's convert makes a Nikon400Reader. Without a form argument
        // the reader expects lines such as those in kDtm300.
        Nikon300Reader reader(writer);
        EXPECT_EQ(run(reader, kDtm300, piece), "Konwersja zakończona\r\nWczytano stanowisk: 3") << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_EQ(problems_[0], "wiersz 7: wysokość instrumentu");
    EXPECT_EQ(first.size(), 3u);
    // "12.1.550" splits at its first dot into station 12 and height 1.550. The reading of point 99
    // came before it and is not in the task, so 101 is row 1; these lines name no backsight.
    const tachy::Station a = station("12.tch");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(a.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(a.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(a.Rows[1].TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(a.Rows[2].Distance, 30);  // a mark after the comma
    EXPECT_DOUBLE_EQ(a.Rows[2].TargetHeight, 1.4);
    EXPECT_FALSE(tachy::Present(a.Rows[3].Vertical));  // missing: absent, not 0
    // Row 4 is empty: readings 101, 102 and 103 are the last of this station.
    EXPECT_EQ(a.Rows[4].Number, "");
    // Station 14 follows directly, so this task has its height but no rows. It still exists and is
    // counted among the three.
    const tachy::Station b = station("13.tch");
    EXPECT_EQ(b.Rows[1].Number, "");
    EXPECT_EQ(files().count("14.tch"), 0u);
    // Point 201 was read under station 14 and is dropped, not passed on to 15. Point 301 stands on
    // a last line without a line end, which is read all the same.
    EXPECT_EQ(station("15.tch").Rows[1].Number, "301");
    // One point for each of the stations 12, 13, 14 and 15.
    ASSERT_EQ(points_.size(), 4u);
    EXPECT_EQ(points_[2].number, "14");
    EXPECT_DOUBLE_EQ(points_[2].X, 5200);
    EXPECT_DOUBLE_EQ(points_[2].Y, 5800);
    EXPECT_DOUBLE_EQ(points_[2].H, 102);
}

// A DTM 300 file: the kind follows the first comma, the body the first comma
// after "MG", and each line's last character is not read.
constexpr const char* kDtm300File =
    "01,1 MG,12.1.550,5000.000,6000.000,100.000;\r\n"
    "02,0 MG,101 , 25.123, 102.3456, 98.7654, 1.500;\r\n"
    "03,0 MG,102 ,D30.000,H150.0000,V101.0000,T1.4009\r\n"
    "04,5 MG,no dot in this line at all ever;\r\n"
    "05,2 MG,13.0,5100.000,5900.000,101.000;\r\n"
    "06,0 MG,201 , 10.000, 10.0000, 100.0000, 1.500;";

TEST_F(Nikon400ReaderTest, Dtm300FileStationsAndTheirZeroHeightPointsInAnyPieces) {
    std::map<std::string, std::string> first;
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        clearFolder();
        TaskWriter writer(dir_);
        Nikon300Reader reader(writer, Nikon300Form::File);
        // In this form the closing message has no count of stations.
        EXPECT_EQ(run(reader, kDtm300File, piece), "Konwersja zakończona") << piece;
        if (piece == 0)
            first = files();
        else
            EXPECT_EQ(files(), first) << piece;
    }
    EXPECT_TRUE(problems_.empty()) << problems_.front();
    ASSERT_EQ(first.size(), 2u);
    const tachy::Station a = station("12.tch");
    EXPECT_EQ(a.Data.Number, "12");
    EXPECT_DOUBLE_EQ(a.Data.InstrumentHeight, 1.55);
    // The last character goes before the fields are read, so "1.500;" gives the target height 1.5.
    // The final line of kDtm300File ends in ";" without a line end and loses just the ";".
    EXPECT_EQ(a.Rows[1].Number, "101");
    EXPECT_DOUBLE_EQ(a.Rows[1].Distance, 25.123);
    EXPECT_DOUBLE_EQ(a.Rows[1].Direction, 102.3456);
    EXPECT_DOUBLE_EQ(a.Rows[1].Vertical, 98.7654);
    EXPECT_DOUBLE_EQ(a.Rows[1].TargetHeight, 1.5);
    EXPECT_DOUBLE_EQ(a.Rows[2].Distance, 30);
    EXPECT_DOUBLE_EQ(a.Rows[2].TargetHeight, 1.4);  // the last character dropped
    // Two observations fill rows 1 and 2, and the "5 MG" line adds nothing.
    EXPECT_EQ(a.Rows[3].Number, "");
    const tachy::Station b = station("13.tch");
    // 0 is a stated height, not an absent one, so station 13 takes point 201 as its first row.
    EXPECT_DOUBLE_EQ(b.Data.InstrumentHeight, 0);
    EXPECT_EQ(b.Rows[1].Number, "201");
    EXPECT_DOUBLE_EQ(b.Rows[1].TargetHeight, 1.5);
    // Only the station set up with height 0 is a point.
    ASSERT_EQ(points_.size(), 1u);
    EXPECT_EQ(points_[0].number, "13");
    EXPECT_DOUBLE_EQ(points_[0].X, 5100);
    EXPECT_DOUBLE_EQ(points_[0].Y, 5900);
    EXPECT_DOUBLE_EQ(points_[0].H, 101);
}

}  // namespace
}  // namespace kavro::transfer
