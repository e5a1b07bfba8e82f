// The fault injector of the tests: counted steps, kills and full disks.
#include "platform/db/testsupport/faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

TableDef smallDef() {
    TableDef d;
    d.fields = {{"Id", FieldType::AutoInc}, {"v", FieldType::Int32}};
    d.indexes = {primaryIndex("Id", "Id")};
    return d;
}

std::int64_t rows(const std::string& path) {
    Table t = Table::open(path);
    return t.recordCount();
}

void appendThree(const std::string& folder) {
    Table t = Table::open(folder + "/t.db");
    Transaction tx(t);
    for (int i = 0; i < 3; ++i) {
        t.append();
        t["v"].setInteger(i);
        t.post();
    }
    tx.commit();
}

TEST(Faults, CountsWritesAndNotReads) {
    faults::install();
    TempDir dir;
    createTable(dir / "t.db", smallDef());
    appendThree(dir.path());  // the first opening's own writes are done
    faults::resetCount();
    EXPECT_EQ(rows(dir / "t.db"), 3);
    const long afterRead = faults::steps();
    appendThree(dir.path());
    EXPECT_GT(faults::steps(), afterRead);
    faults::resetCount();
    {
        Table t = Table::open(dir / "t.db");
        for (t.first(); !t.eof(); t.next()) (void)t["v"].asInteger();
        // Opening a file for writing counts; reading it does not.
        const long opened = faults::steps();
        t.last();
        t.first();
        EXPECT_EQ(faults::steps(), opened);
    }
}

// A sweep over a one-file commit meets both outcomes: killed or failed before
// the commit, nothing; after it, everything.
TEST(Faults, SweepsMeetBothOutcomesOfOneCommit) {
    faults::install();
    TempDir fixture;
    createTable(fixture / "t.db", smallDef());
    struct Case {
        const char* name;
        bool kill;
    };
    for (const Case& c : {Case{"kill", true}, Case{"full disk", false}}) {
        SCOPED_TRACE(c.name);
        int before = 0, after = 0;
        auto check = [&](const std::string& folder, const faults::Outcome& o) {
            ASSERT_EQ(checkIntegrity(folder + "/t.db"), "ok") << "step " << o.step;
            const std::int64_t n = rows(folder + "/t.db");
            if (!c.kill && !o.finished) {
                EXPECT_FALSE(o.error.empty());
            }
            if (o.finished) {
                EXPECT_EQ(n, 3) << "step " << o.step;
            } else {
                EXPECT_TRUE(n == 0 || n == 3) << "step " << o.step << ": " << n << " rows";
            }
            (n == 0 ? before : after) += 1;
        };
        const faults::SweepResult r = c.kill ? faults::killSweep(fixture.path(), appendThree, check)
                                             : faults::fullDiskSweep(fixture.path(), appendThree, check);
        EXPECT_TRUE(r.completed) << r.problem;
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0);
        EXPECT_EQ(before + after, r.runs);
    }
}

// The steps that complete a commit are where a kill starts to find that
// commit's rows: killed at one of them the commit is not yet whole, killed
// at the next step it is.
TEST(Faults, CommitStepsAreWhereAKillStartsToFindTheRows) {
    faults::install();
    TempDir fixture;
    createTable(fixture / "t.db", smallDef());
    appendThree(fixture.path());  // the first opening's own writes are done
    const auto twice = [](const std::string& folder) {
        appendThree(folder);
        appendThree(folder);
    };
    std::vector<long> commits;
    {
        TempDir run;
        faults::copyFolder(fixture.path(), run.path());
        faults::resetCount();
        twice(run.path());
        commits = faults::commitSteps();
        EXPECT_EQ(rows(run / "t.db"), 9);
    }
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_LT(commits[0], commits[1]);
    std::string wrong;
    const auto check = [&](const std::string& folder, const faults::Outcome& o) {
        const std::int64_t done = std::count_if(commits.begin(), commits.end(), [&](long c) { return c < o.step; });
        const std::int64_t n = rows(folder + "/t.db");
        if (n != 3 + 3 * (o.finished ? 2 : done))
            wrong += "step " + std::to_string(o.step) + ": " + std::to_string(n) + " rows\n";
    };
    const faults::SweepResult r = faults::killSweep(fixture.path(), twice, check);
    EXPECT_TRUE(r.completed) << r.problem;
    EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace kavro::db
