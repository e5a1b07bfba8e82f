// A shapefile import broken off: the process killed right after each commit
// and at a spread of other steps, or the disk full from a step on. The map
// opened afterwards passes its checks and holds its rows of before the
// import or those of after the whole file: the layer, the points or objects
// with their helper points, and the data-set rows.
#include <gtest/gtest.h>
#include <shapefil.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/edits/pointhooks.h"
#include "core/edits/tests/edits_fixture.h"
#include "core/pointstore/pointstore.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/importsweep.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/shp/shpfiles.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace shp_kill_test {

namespace faults = kavro::db::faults;
using namespace kavro::exchange::shp;

// Steps of the import broken off besides those right after a commit.
constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

struct ImportCase {
    const char* name;
    const char* file;   // under the fixture's folder, without ".shp"
    const char* layer;
    bool addLayer;
};
// Polygons onto a layer whose data set has the column: objects, helper
// points and rows. Points onto a layer that the import appends: the layer
// row, the points through the point store, their layer.
const ImportCase kCases[] = {
    {"polygons", "budynki", "Budynki", false},
    {"points", "Pikiety", "Pikiety", true},
};

class ShpImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        addLayer(2, "Budynki", "", true);
        addDataSet(2, {{"NAZWA", kavro::db::FieldType::Text, 20}});
        writePolygons(root_ + "/budynki", 12);
        writePoints(root_ + "/Pikiety", 30);
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        {
            // Opened once more, so that what an opening puts in order is
            // done before the runs.
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    // Squares side by side, each sharing a side with the next, named in
    // the attribute table.
    static void writePolygons(const std::string& base, int n) {
        SHPHandle h = SHPCreate(base.c_str(), SHPT_POLYGON);
        DBFHandle d = DBFCreateEx(base.c_str(), "LDID/200");
        DBFAddField(d, "NAZWA", FTString, 20, 0);
        for (int i = 0; i < n; ++i) {
            const double x0 = 100 + 5.0 * i, x1 = x0 + 5;
            // Clockwise in (X = north, Y = east): an outer ring.
            double ys[] = {x0, x0, x1, x1, x0};
            double xs[] = {200, 205, 205, 200, 200};
            SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, ys, xs, nullptr);
            SHPWriteObject(h, -1, o);
            SHPDestroyObject(o);
            DBFWriteStringAttribute(d, i, 0, ("B" + std::to_string(i)).c_str());
        }
        DBFClose(d);
        SHPClose(h);
    }
    static void writePoints(const std::string& base, int n) {
        SHPHandle h = SHPCreate(base.c_str(), SHPT_POINTZ);
        for (int i = 0; i < n; ++i) {
            double y = 300 + i, x = 400 + (i % 5), z = 100 + 0.5 * i;
            SHPObject* o = SHPCreateObject(SHPT_POINTZ, -1, 0, nullptr, nullptr, 1, &y, &x, &z, nullptr);
            SHPWriteObject(h, -1, o);
            SHPDestroyObject(o);
        }
        SHPClose(h);
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    ShpImportResult importInto(const std::string& folder, const ImportCase& c, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        PointStoreSession session;
        session.Hooks = kavro::edits::MapPointHooks();
        opened();
        return ImportShapefile(*t, root_ + "/" + c.file + ".shp", c.layer, session, c.addLayer);
    }

    kavro::store::testing::RunSteps countSteps(const ImportCase& c, std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const ShpImportResult r = importInto(folder, c, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Imported) << c.name << ": " << r.Error;
        kavro::store::testing::RunSteps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string before_;
    int runs_ = 0;
};

TEST_F(ShpImportKillTest, AKillLeavesTheMapUntouchedOrWithTheWholeFile) {
    for (const ImportCase& c : kCases) {
        std::string after;
        const kavro::store::testing::RunSteps steps = countSteps(c, after);
        ASSERT_NE(after, before_) << c.name << ": the import stored nothing";
        std::string failures;
        int untouched = 0, whole = 0;
        for (long n : kavro::store::testing::KillSteps(steps, kSpread)) {
            const std::string folder = scratch();
            const auto end = kavro::store::testing::RunKilledAt(n, [&](const std::function<void()>& arm) { return importInto(folder, c, arm).Imported; });
            std::string found = end == kavro::store::testing::KillEnd::Failed ? "  the import failed without the kill\n" : "";
            std::string digest;
            found += kavro::store::testing::RunFaults(folder, "T1", digest);
            if (digest == before_) ++untouched;
            else if (digest == after) ++whole;
            else found += "  the map holds part of the file\n";
            kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
            std::filesystem::remove_all(folder);
        }
        EXPECT_EQ(failures, "") << c.name;
        EXPECT_GE(untouched, 1) << c.name;
        EXPECT_GE(whole, 1) << c.name;
    }
}

TEST_F(ShpImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    for (const ImportCase& c : kCases) {
        std::string after;
        const kavro::store::testing::RunSteps steps = countSteps(c, after);
        std::string failures;
        int refused = 0;
        for (long n : kavro::store::testing::SpreadSteps(steps.all, kSpread)) {
            const std::string folder = scratch();
            const ShpImportResult r = importInto(folder, c, [n] { faults::arm(faults::Fault::DiskFull, n); });
            faults::disarm();
            std::string digest;
            std::string found = kavro::store::testing::RunFaults(folder, "T1", digest);
            if (r.Imported) {
                if (digest != after) found += "  the import reported success without the whole file\n";
            } else {
                ++refused;
                if (digest != before_) found += "  the map is not as before the import\n";
                if (r.Error.empty()) found += "  no error to tell the user\n";
            }
            kavro::store::testing::NoteRunFaults(failures, n, steps.all, found);
            std::filesystem::remove_all(folder);
        }
        EXPECT_EQ(failures, "") << c.name;
        EXPECT_GE(refused, 1) << c.name;
    }
}

}  // namespace shp_kill_test
