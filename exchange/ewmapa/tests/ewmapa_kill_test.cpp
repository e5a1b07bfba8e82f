// The EWMAPA imports broken off (parcels, vectors, texts and GW files): the
// process killed right after each commit and at a spread of other steps, or
// the disk full from a step on. The map opened afterwards passes its checks
// and holds its rows of before the import or those of after the whole file
// (parcels with their new points, data-set rows and labels; segments with
// their helper points; texts; GW layers, points, texts and lines).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/tests/edits_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/ewmapa/ewmapa.h"
#include "exchange/ewmapa/gw.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace ewmapa_kill_test {

namespace faults = kavro::db::faults;

// Passed to both sweeps as the number of steps to try beside the commits. Lowered under
// sanitizers, where every run of an import is slower.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

// Right-aligns to 20 bytes, so "102" gets 17 spaces. The text must be at most 20 bytes long: the
// subtraction is unsigned and would wrap to a huge count.
std::string column(const std::string& t) { return std::string(20 - t.size(), ' ') + t; }

// Squares in a row, each sharing two corners with the next; the first on
// grid points 1, 2, 5, 4 of the fixture, the others on new numbered points.
std::string parcels(int n) {
    std::string s;
    auto vertex = [&](const std::string& number, double x, double y) {
        s += column(number) + "  " + std::to_string(x) + "  " + std::to_string(y) + "  0.00  0.00  0 N N  7 _\r\n";
    };
    // Side 0 is the corner at x 0, side 1 the one at x 10. Index 0 gives 1 and 4, index 1 gives
    // 102 and 103, index 2 gives 104 and 105.
    auto number = [](int i, int side) { return i == 0 ? std::to_string(side ? 4 : 1) : std::to_string(100 + 2 * i + side); };
    for (int i = 0; i < n; ++i) {
        const double y0 = 10.0 * i, y1 = y0 + 10;
        // The label position is written twice, at the centre of the square. The count is 5 for
        // four corners because the first vertex is repeated to close the ring.
        s += column(std::to_string(i + 1)) + "\r\n  5.00  " + std::to_string(y0 + 5) + "  5.00  " + std::to_string(y0 + 5) +
             "    N  7 _\r\n5\r\n";
        vertex(number(i, 0), 0, y0);
        // From the second square on, the far corners take the numbers of index i + 1: square 1
        // runs 102, 104, 105, 103, and square 2 starts from 104 and 105 again.
        vertex(i == 0 ? "2" : number(i + 1, 0), 0, y1);
        vertex(i == 0 ? "5" : number(i + 1, 1), 10, y1);
        vertex(number(i, 1), 10, y0);
        vertex(number(i, 0), 0, y0);
        s += "\r\n";
    }
    return s;
}

// Lines in a row, the second end of each the first of the next.
std::string vectors(int n) {
    std::string s;
    // Line i runs from 100 + i to 101 + i in the first coordinate, with the second fixed at 100,
    // so 15 lines have 16 distinct ends.
    for (int i = 0; i < n; ++i)
        s += std::to_string(100 + i) + ".00  100.00  " + std::to_string(101 + i) + ".00  100.00  0\r\n";
    return s;
}

std::string texts(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(50 + i) + ".00 60.00 2.50  360.0  \"napis " + std::to_string(i) + "\"\r\n";
    return s;
}

std::string gw(int n) {
    std::string s = "**\r\nGW\r\n";
    // With n = 15 there are 15 "s" lines, 5 "a" lines (i = 0, 3, 6, 9, 12) and 4 "t" lines (i = 0,
    // 4, 8, 12), the 24 records countSteps expects.
    for (int i = 0; i < n; ++i) {
        const std::string x = std::to_string(200 + i);
        s += "s s " + x + " 200 " + x + " 210 0\r\n";
        if (i % 3 == 0) s += "a " + x + " 220 x x x \xFE[PGR] end\r\n";
        if (i % 4 == 0) s += "t " + x + " 230 2.5 0 x \"gw\" end\r\n";
    }
    return s;
}

class EwmapaImportKillTest : public edits_test::EditsFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        kind_ = GetParam();
        file_ = root_ + "/plik.txt";
        // Binary mode keeps the \r\n pairs as built. The stream is a temporary, so the file is
        // flushed and closed at the end of this statement, before an import reads it.
        std::ofstream(file_, std::ios::binary) << (kind_ == "parcels"   ? parcels(15)
                                                   : kind_ == "vectors" ? vectors(15)
                                                   : kind_ == "texts"   ? texts(15)
                                                                        : gw(15));
        addLayer(7, "Działki", "d", true, false, "Numer_dzialki");
        // No row is looked up first, so the edit goes to the row addLayer leaves current.
        t().Opis.edit();
        t().Opis.field("N_p").setString("Powierzchnia");
        t().Opis.post();
        addDataSet(7, {{"Numer_dzialki", kavro::db::FieldType::Text, 20}, {"Powierzchnia", kavro::db::FieldType::Float}});
        checkConsistency_ = false;
        // The fixture's own handles are dropped, table before list, so that the folder is closed
        // when scratch() copies it.
        table_.reset();
        list_.reset();
        {
            // One open and close with the options importInto uses, before the digest is taken, so
            // that whatever opening writes is part of before_ and doesn't pass for a change made
            // by the import.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    std::string scratch() {
        // The counter gives each run a folder of its own, so what a broken-off run leaves behind
        // can't reach the next one.
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    struct Run {
        bool Read = false;
        int Stored = 0;
        std::string Error;
    };
    Run importInto(const std::string& folder, const std::function<void()>& opened) {
        // The list gets the address of options, so options is declared first and destroyed last;
        // the table handle goes before both. All three are gone when the caller looks at the
        // result.
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        // A throw, because the ASSERT macros can't be used in a function that returns a value.
        if (!t) throw std::runtime_error("T1 did not open");
        // Called between opening and importing: counting and arming start here, so a step number
        // means the same point of the import in the counted run and in the swept ones.
        opened();
        namespace ew = kavro::exchange::ewmapa;
        if (kind_ == "gw") {
            const ew::GwResult r = ew::TEwMapaGW(*t, "Arial").ReadFile(file_);
            return {r.Read, r.Points + r.Texts + r.Segments, r.Error};
        }
        const ew::ImportResult r = kind_ == "parcels"   ? ew::ImportParcelFile(*t, file_, 7, ew::ImportOptions{})
                                   : kind_ == "vectors" ? ew::ImportVectorFile(*t, file_, 1, ew::ImportOptions{})
                                                        : ew::ImportTextFile(*t, file_, 1, ew::ImportOptions{});
        return {r.Read, kind_ == "texts" ? r.Texts : r.Objects, r.Error};
    }

    // One run without faults. The steps are read after importInto has returned, so closing the
    // table and list is counted too, and before the digest opens the folder again.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const auto r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Read) << r.Error;
        // For GW 15 segments, 5 points and 4 texts; the other kinds store one record per generated
        // item.
        EXPECT_EQ(r.Stored, kind_ == "gw" ? 15 + 5 + 4 : 15);
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string kind_, file_, before_;
    int runs_ = 0;
};

TEST_P(EwmapaImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeFile) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // With equal digests a map left untouched couldn't be told from one with the whole file, and
    // the sweep would prove nothing.
    ASSERT_NE(after, before_);
    const kavro::store::testing::SweepTally t = kavro::store::testing::KillSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm) { return importInto(folder, arm).Read; });
    EXPECT_EQ(t.failures, "");
    // Both outcomes must turn up at least once; a sweep whose kills all fell on one side of the
    // deciding commit would not have tested the other.
    EXPECT_GE(t.untouched, 1);
    EXPECT_GE(t.whole, 1);
}

TEST_P(EwmapaImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // Unlike the kill sweep, the process lives on here, so the callback also hands back the
    // import's error text for the sweep to judge.
    const kavro::store::testing::SweepTally t = kavro::store::testing::FullDiskSweep(
        steps, kSpread, before_, after, [this] { return scratch(); },
        [&](const std::string& folder, const std::function<void()>& arm, std::string& error) {
            const auto r = importInto(folder, arm);
            error = r.Error;
            return r.Read;
        });
    EXPECT_EQ(t.failures, "");
    // At least one run has to be refused, otherwise the full disk was not met by the import at
    // all.
    EXPECT_GE(t.refused, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, EwmapaImportKillTest, ::testing::Values("parcels", "vectors", "texts", "gw"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace ewmapa_kill_test
