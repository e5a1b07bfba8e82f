// A GEO-INFO exchange file's import broken off: the process killed right
// after each commit and at a spread of other steps, or the disk full from a
// step on. The map opened afterwards passes its checks and holds its rows of
// before the import or those of after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "exchange/geoinfo/geoinforeader.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"
#include "platform/text/codepage.h"

namespace geoinforeader_kill_test {

namespace faults = kavro::db::faults;
using namespace kavro::exchange::geoinfo;

// Each step costs a copied map folder and an import of its own, so a sanitized build, which runs
// slower, samples 8 steps instead of 20.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

class GeoInfoExchangeKillTest : public datasets_test::DataSetFixture {
protected:
    void SetUp() override {
        faults::install();
        DataSetFixture::SetUp();
        // The layers and the point columns exist: the import writes rows only.
        {
            kavro::db::Table opis = kavro::db::Table::open(mapFile("opis"));
            const std::pair<int, const char*> names[] = {{2, "DZIAŁKI"}, {5, "PUNKTY"}};
            for (auto [nr, name] : names) {
                ASSERT_TRUE(opis.findKey({kavro::db::Value(nr)}));
                opis.edit();
                opis["Nazwa"].setString(name);
                opis.post();
            }
        }
        // The layer names were written through a separate Table, so the table is let go and
        // acquired again before the layers are used.
        table_.reset();
        table_ = list().AcquireTable("T1");
        ASSERT_TRUE(CreateLayerDataSet(t(), 2, kavro::datasets::ParcelSet));
        ASSERT_TRUE(AddPointTableField(t(), {"arkusz", 0, 12}));
        ASSERT_TRUE(AddPointTableField(t(), {"obreb", 0, 20}));
        file_ = root_ + "/wymiana.txt";
        // The file holds two points of its own section, 90 and 91, and two parcels whose corners
        // share 101 and 102. The parcels bring 101 to 105, so a whole import adds 7 points and 2
        // objects, the numbers countSteps expects.
        std::ofstream(file_, std::ios::binary) << kavro::text::fromUtf8(
            "#_PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\n"
            "#PUNKTY=Kod;Nowy_numer;X_w_ukł_bieżącym;Y_w_ukł_bieżącym\nP;90;1;1\nP;91;2;2\n#KONIEC\n"
            "#DZIAŁKI=Kod;Numer_dzialki\nDZ;12/3\n;101;100;200\n;102;100;210\n;103;110;210\n;104;110;200\n"
            "DZ;12/4\n;101;100;200\n;102;100;210\n;105;90;210\n#KONIEC\n",
            kavro::text::CodePage::Cp852);
        config_.Sections = {{"działki", 1}, {"punkty", 1}};
        config_.CodeSections = {{"dz", "DZIAŁKI"}, {"p", "PUNKTY"}};
        // Nothing may hold the map open while it is copied. The fresh list below opens T1 once and
        // closes it again, so rows that an opening may write are already in before_ and are not
        // taken for a part of the import.
        table_.reset();
        list_.reset();
        {
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // Each run works on a numbered copy, so the project itself stays as before_ describes it and
    // no run sees the rows of another.
    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    // Calls opened after T1 is open and before the import starts. The counting run resets its
    // counter there and the fault runs arm there, so step n means the same step in both. The table
    // and then the list are destroyed on return, so callers examine a closed map.
    GeoInfoImportResult importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        return ImportGeoInfoFile(*t, file_, config_, {"PUNKTY", "DZIAŁKI"});
    }

    // Runs the import once without a fault and returns its steps, closing the map included. The
    // count is taken before the digest, so reading the map back adds nothing to it. The digest of
    // the finished map goes to after.
    kavro::store::testing::RunSteps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const GeoInfoImportResult r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Done) << r.Error;
        EXPECT_EQ(r.Objects, 2);
        EXPECT_EQ(r.Points, 7);
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string file_;
    GeoInfoConfig config_;
    std::string before_;
    int runs_ = 0;
};

TEST_F(GeoInfoExchangeKillTest, AKillLeavesTheMapUntouchedOrWhole) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    // With equal digests an untouched map could not be told from a whole one, and the sweep would
    // prove nothing.
    ASSERT_NE(after, before_);
    std::string failures;
    int untouched = 0, whole = 0;
    for (long n : kavro::store::testing::KillSteps(steps, kSpread)) {
        const std::string folder = scratch();
        const auto end = kavro::store::testing::RunKilledAt(
            n, [&](const std::function<void()>& arm) { return importInto(folder, arm).Done; });
        std::string found = end == kavro::store::testing::KillEnd::Failed ? "  the import failed without the kill\n" : "";
        std::string digest;
        found += kavro::store::testing::RunFaults(folder, "T1", digest);
        if (digest == before_) ++untouched;
        else if (digest == after) ++whole;
        else found += "  the map holds part of the import\n";
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    // Both outcomes must occur. A sweep whose kills all fell on one side of the decisive commit
    // would otherwise pass.
    EXPECT_GE(untouched, 1);
    EXPECT_GE(whole, 1);
}

TEST_F(GeoInfoExchangeKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const kavro::store::testing::RunSteps steps = countSteps(after);
    std::string failures;
    int refused = 0;
    for (long n : kavro::store::testing::SpreadSteps(steps.all, kSpread)) {
        const std::string folder = scratch();
        const GeoInfoImportResult r = importInto(folder, [n] { faults::arm(faults::Fault::DiskFull, n); });
        // Disarmed before the map is examined, or the full disk would hit the check's own writes
        // as well.
        faults::disarm();
        std::string digest;
        std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
        // A fault that does not stop the import is allowed, but success then has to mean the
        // complete rows. A refusal needs both an error text and the old rows.
        if (r.Done) {
            if (digest != after) found += "  the import reported success without the whole file\n";
        } else {
            ++refused;
            if (r.Error.empty()) found += "  no error to tell\n";
            if (digest != before_) found += "  the map is not as before the import\n";
        }
        kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(refused, 1);
}

}  // namespace geoinforeader_kill_test
