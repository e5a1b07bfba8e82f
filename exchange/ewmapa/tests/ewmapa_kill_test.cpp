// An EWMAPA parcel import broken off: the process killed right after each
// commit and at a spread of other steps, or the disk full from a step on. The
// map opened afterwards passes its checks and holds its rows of before the
// import or those of after every parcel with its new points, data-set rows
// and labels.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/testsupport/sweepmap.h"
#include "exchange/ewmapa/ewmapa.h"
#include "platform/db/testsupport/faults.h"
#include "platform/testsupport/sanitizers.h"

namespace ewmapa_kill_test {

namespace faults = kavro::db::faults;

constexpr long kSpread = kavro::testing::kSanitized ? 8 : 20;

std::string column(const std::string& t) { return std::string(20 - t.size(), ' ') + t; }

// Squares in a row, each sharing two corners with the next; the first on
// grid points 1, 2, 5, 4 of the fixture, the others on new numbered points.
std::string parcels(int n) {
    std::string s;
    auto vertex = [&](const std::string& number, double x, double y) {
        s += column(number) + "  " + std::to_string(x) + "  " + std::to_string(y) + "  0.00  0.00  0 N N  7 _\r\n";
    };
    auto number = [](int i, int side) { return i == 0 ? std::to_string(side ? 4 : 1) : std::to_string(100 + 2 * i + side); };
    for (int i = 0; i < n; ++i) {
        const double y0 = 10.0 * i, y1 = y0 + 10;
        s += column(std::to_string(i + 1)) + "\r\n  5.00  " + std::to_string(y0 + 5) + "  5.00  " + std::to_string(y0 + 5) +
             "    N  7 _\r\n5\r\n";
        vertex(number(i, 0), 0, y0);
        vertex(i == 0 ? "2" : number(i + 1, 0), 0, y1);
        vertex(i == 0 ? "5" : number(i + 1, 1), 10, y1);
        vertex(number(i, 1), 10, y0);
        vertex(number(i, 0), 0, y0);
        s += "\r\n";
    }
    return s;
}

class EwmapaImportKillTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        faults::install();
        EditsFixture::SetUp();
        file_ = root_ + "/dz.txt";
        std::ofstream(file_, std::ios::binary) << parcels(15);
        addLayer(7, "Działki", "d", true, false, "Numer_dzialki");
        t().Opis.edit();
        t().Opis.field("N_p").setString("Powierzchnia");
        t().Opis.post();
        addDataSet(7, {{"Numer_dzialki", kavro::db::FieldType::Text, 20}, {"Powierzchnia", kavro::db::FieldType::Float}});
        checkConsistency_ = false;
        table_.reset();
        list_.reset();
        {
            Topcja options = options_;
            Tlisttabele list(project(), &options, true);
            ASSERT_TRUE(list.AcquireTable("T1"));
        }
        before_ = kavro::store::testing::MapRowsDigest(project());
    }

    std::string scratch() {
        const std::string folder = root_ + "/run" + std::to_string(++runs_);
        faults::copyFolder(project(), folder);
        return folder;
    }

    kavro::exchange::ewmapa::ImportResult importInto(const std::string& folder, const std::function<void()>& opened) {
        Topcja options = options_;
        Tlisttabele list(folder, &options, true);
        std::shared_ptr<Ttabele> t = list.AcquireTable("T1");
        if (!t) throw std::runtime_error("T1 did not open");
        opened();
        return kavro::exchange::ewmapa::ImportParcelFile(*t, file_, 7, kavro::exchange::ewmapa::ImportOptions{});
    }

    std::string faultsOf(const std::string& folder, std::string& digest) {
        std::string found;
        {
            std::vector<kavro::db::Table> files;
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
                if (e.is_regular_file() && e.path().extension() == ".db")
                    files.push_back(kavro::db::Table::open(e.path().string(), kavro::db::OpenMode::Shared));
            for (const std::string& f : kavro::store::testing::MapConsistencyFaults(folder, "T1"))
                found += "  " + f + "\n";
        }
        for (const std::string& f : kavro::store::testing::TableFileFaults(folder)) found += "  " + f + "\n";
        digest = kavro::store::testing::MapRowsDigest(folder);
        return found;
    }

    struct Steps {
        long all = 0;
        std::vector<long> commits;
    };
    Steps countSteps(std::string& after) {
        const std::string folder = scratch();
        faults::disarm();
        const auto r = importInto(folder, [] { faults::resetCount(); });
        EXPECT_TRUE(r.Read) << r.Error;
        EXPECT_EQ(r.Objects, 15);
        Steps n{faults::steps(), faults::commitSteps()};
        after = kavro::store::testing::MapRowsDigest(folder);
        std::filesystem::remove_all(folder);
        return n;
    }

    std::string file_, before_;
    int runs_ = 0;
};

TEST_F(EwmapaImportKillTest, AKillLeavesTheMapUntouchedOrWithEveryParcel) {
    std::string after;
    const Steps steps = countSteps(after);
    ASSERT_NE(after, before_);
    std::vector<long> chosen;
    for (long s : steps.commits) chosen.push_back(s + 1);
    for (long k = 1; k <= kSpread; ++k) chosen.push_back(std::max(1L, steps.all * k / (kSpread + 1)));
    chosen.push_back(steps.all + 1);
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::string failures;
    int untouched = 0, whole = 0;
    for (long n : chosen) {
        const std::string folder = scratch();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int status = 0;
            try {
                status = importInto(folder, [n] { faults::arm(faults::Fault::Kill, n); }).Read ? 0 : 3;
            } catch (const std::exception&) {
                status = 2;
            }
            std::fflush(nullptr);
            ::_exit(status);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
        }
        std::string found;
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != faults::kKilledStatus))
            found = "  the import failed without the kill\n";
        std::string digest;
        found += faultsOf(folder, digest);
        if (digest == before_) ++untouched;
        else if (digest == after) ++whole;
        else found += "  the map holds part of the file\n";
        if (!found.empty() && failures.size() < 4000)
            failures += "step " + std::to_string(n) + " of " + std::to_string(steps.all) + ":\n" + found;
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(untouched, 1);
    EXPECT_GE(whole, 1);
}

TEST_F(EwmapaImportKillTest, AFullDiskLeavesTheMapUntouchedAndSaysSo) {
    std::string after;
    const Steps steps = countSteps(after);
    std::string failures;
    int refused = 0;
    for (long k = 1; k <= kSpread; ++k) {
        const long n = std::max(1L, steps.all * k / (kSpread + 1));
        const std::string folder = scratch();
        const auto r = importInto(folder, [n] { faults::arm(faults::Fault::DiskFull, n); });
        faults::disarm();
        std::string digest;
        std::string found = faultsOf(folder, digest);
        if (r.Read) {
            if (digest != after) found += "  the import reported success without every parcel\n";
        } else {
            ++refused;
            if (digest != before_) found += "  the map is not as before the import\n";
            if (r.Error.empty()) found += "  no error to tell the user\n";
        }
        if (!found.empty() && failures.size() < 4000)
            failures += "step " + std::to_string(n) + " of " + std::to_string(steps.all) + ":\n" + found;
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(failures, "");
    EXPECT_GE(refused, 1);
}

}  // namespace ewmapa_kill_test
