// The Kern Alphacord memory, the AEM and Recota coded records, the SET 4C II
// records and the Reta file: tasks a station, in any chunking of the bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "devices/tachymetry/kern.h"
#include "devices/tachymetry/tests/transferfixture.h"

namespace kavro::transfer {
namespace {
// Apart from the other readers' tests, which share a unity build with these.
namespace kern {

using testing::TaskFolderTest;

// `text` at columns `from`.. of `l` (from 1), the line padded with blanks.
void put(std::string& l, std::size_t from, const std::string& text) {
    if (l.size() < from - 1 + text.size()) l.resize(from - 1 + text.size(), ' ');
    l.replace(from - 1, text.size(), text);
}
std::string kernStation(const std::string& number, const std::string& ih) {
    std::string l = "1 " + number;
    put(l, 14, ih);
    return l + "\r\n";
}
// An observation line: kind, number, code, Hz, V, D (fields without their
// points, as the recorder writes them) and th.
std::string kernObs(char kind, const std::string& number, const std::string& code, const std::string& hz,
                    const std::string& v = "", const std::string& d = "", const std::string& th = "") {
    std::string l(1, kind);
    put(l, 3, number);
    put(l, 14, code);
    put(l, 21, hz);
    if (kind != '2') {
        put(l, 30, v);
        put(l, 39, d);
        put(l, 48, th);
    }
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return l + "\r\n";
}

class KernReaderTest : public TaskFolderTest {
protected:
    std::string convert(const std::string& bytes, std::size_t piece = 0) {
        TaskWriter writer(dir_, ask_);
        KernReader reader(writer, angles_);
        return run(reader, bytes, piece);
    }
    std::map<std::string, std::string> convertInAnyPieces(const std::string& bytes, const std::string& result) {
        std::map<std::string, std::string> first;
        for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            clearFolder();
            EXPECT_EQ(convert(bytes, piece), result) << piece;
            if (piece == 0)
                first = files();
            else
                EXPECT_EQ(files(), first) << piece;
        }
        return first;
    }
    AngleUnit angles_ = [] {
        AngleUnit a;
        a.options.AnglesInGrads = true;
        return a;
    }();
    ClashQuestion ask_;
};

// Two stations: a direction-only reference, a full reference, pickets; a
// picket before any station is dropped; the recorder's closing "E".
const std::string kKern = kernObs('4', "1", "", "1000000", "1000000", "0010000", "1.5") +
                          kernStation("12", "1.550") + kernObs('2', "100", "OSN", "0000000") +
                          kernObs('3', "101", "", "1234567", "0995000", "0012345", "1.40") +
                          kernObs('4', "201", "KRAW", "2500000", "1010000", "0100000", "1.3") +
                          kernStation("13", "1.6") + kernObs('4', "301", "", "3000000", "0990000", "0020500", "0") +
                          "E\r\n";

TEST_F(KernReaderTest, StationsReferencesAndPicketsInAnyPieces) {
    const auto first = convertInAnyPieces(kKern, "Konwersja zakończona\r\nWczytano stanowisk: 2");
    EXPECT_EQ(first.size(), 2u);
    EXPECT_TRUE(problems_.empty());
    const tachy::Station s = station("12.tch");
    EXPECT_EQ(s.Data.Number, "12");
    EXPECT_DOUBLE_EQ(s.Data.InstrumentHeight, 1.55);
    EXPECT_EQ(s.Distances, tachy::DistanceMode::Spatial);
    EXPECT_EQ(s.Verticals, tachy::VerticalMode::Zenith);
    ASSERT_EQ(s.Rows.LastDataRow(), 3);
    // "2": a reference with its direction only, even a direction of 0.
    EXPECT_EQ(s.Rows[1].Number, "100");
    EXPECT_EQ(s.Rows[1].Code, "OSN");
    EXPECT_TRUE(s.Rows[1].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[1].Direction, 0.0);
    EXPECT_EQ(s.Rows[1].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[1].Vertical, tachy::NoValue);
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_TRUE(s.Rows[2].Reference);
    EXPECT_DOUBLE_EQ(s.Rows[2].Direction, 123.4567);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 99.5);
    EXPECT_DOUBLE_EQ(s.Rows[2].Distance, 12.345);
    EXPECT_DOUBLE_EQ(s.Rows[2].TargetHeight, 1.4);
    EXPECT_FALSE(s.Rows[3].Reference);
    EXPECT_EQ(s.Rows[3].Code, "KRAW");
    EXPECT_DOUBLE_EQ(s.Rows[3].Distance, 100.0);
    const tachy::Station t = station("13.tch");
    EXPECT_DOUBLE_EQ(t.Data.InstrumentHeight, 1.6);
    EXPECT_DOUBLE_EQ(t.Rows[1].Distance, 20.5);
    EXPECT_DOUBLE_EQ(t.Rows[1].TargetHeight, 0.0);
}

// With the options in degrees the grads of the recorder are turned.
TEST_F(KernReaderTest, AnglesGoToTheOptionsUnit) {
    angles_.options.AnglesInGrads = false;
    angles_.options.DecimalDegrees = true;
    convert(kernStation("5", "1.5") + kernObs('4', "6", "", "1000000", "0500000", "0010000", "1.5"));
    const tachy::Station s = station("5.tch");
    EXPECT_NEAR(s.Rows[1].Direction, 90.0, 1e-9);
    EXPECT_NEAR(s.Rows[1].Vertical, 45.0, 1e-9);
}

// Blank fields are absent, never 0; a field that is no number is absent and
// its line reported; a "3" or "4" line with nothing measured is skipped.
TEST_F(KernReaderTest, MissingAndUnreadableValuesAreAbsent) {
    const std::string bytes = kernStation("7", "") +                                        // 1: no ih
                              kernObs('3', "71", "", "1000000", "1000000", "0010000", "") +  // 2: no th
                              kernObs('4', "72", "", "", "1000000", "0010000", "1.5") +      // 3: no Hz
                              kernObs('4', "73", "", "1000000", "", "0010000", "1.5") +      // 4: no V
                              kernObs('4', "74", "", "1000000", "1000000", "", "1.5") +      // 5: no D
                              kernObs('4', "75", "", "", "", "", "1.5") +                    // 6: skipped
                              kernObs('4', "76", "", "10X0000", "1000000", "00A0000", "1,5");  // 7
    convertInAnyPieces(bytes, "Konwersja zakończona\r\nWczytano stanowisk: 1");
    const tachy::Station s = station("7.tch");
    EXPECT_EQ(s.Data.InstrumentHeight, tachy::NoValue);
    ASSERT_EQ(s.Rows.LastDataRow(), 5);
    EXPECT_EQ(s.Rows[1].TargetHeight, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[1].Distance, 10.0);
    EXPECT_EQ(s.Rows[2].Direction, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[2].Vertical, 100.0);
    EXPECT_EQ(s.Rows[3].Vertical, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[3].Direction, 100.0);
    EXPECT_EQ(s.Rows[4].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].Number, "76");
    EXPECT_EQ(s.Rows[5].Direction, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].Distance, tachy::NoValue);
    EXPECT_EQ(s.Rows[5].TargetHeight, tachy::NoValue);
    EXPECT_DOUBLE_EQ(s.Rows[5].Vertical, 100.0);
    EXPECT_EQ(problems_, (std::vector<std::string>{"wiersz 7: kolumny 21-27", "wiersz 7: kolumny 39-45",
                                                   "wiersz 7: kolumny 48-"}));
}

// Stations whose numbers agree in their first 8 characters go to one task
// file: the second asks before it replaces the first. The task takes the
// first 8 characters of a longer number.
TEST_F(KernReaderTest, StationsAlikeInEightCharactersAskTheRenameQuestion) {
    std::vector<std::string> asked;
    ask_ = [&asked](const std::string& shown, bool) -> std::optional<std::string> {
        asked.push_back(shown);
        return std::string("drugie");
    };
    convert(kernStation("123456789AB", "1.5") + kernObs('4', "1", "", "1000000", "1000000", "0010000", "1") +
            kernStation("12345678B", "1.6") + kernObs('4', "2", "", "1000000", "1000000", "0010000", "1"));
    EXPECT_EQ(asked, std::vector<std::string>{"12345678"});
    ASSERT_EQ(files().size(), 2u);
    EXPECT_EQ(station("12345678.tch").Rows[1].Number, "1");
    EXPECT_DOUBLE_EQ(station("12345678.tch").Data.InstrumentHeight, 1.5);
    EXPECT_EQ(station("drugie.tch").Rows[1].Number, "2");
    EXPECT_DOUBLE_EQ(station("drugie.tch").Data.InstrumentHeight, 1.6);
}

}  // namespace kern
}  // namespace
}  // namespace kavro::transfer
