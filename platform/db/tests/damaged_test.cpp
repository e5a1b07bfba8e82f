// Walking a damaged table file: the cursor ends with a Damaged error rather
// than going round for ever.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/tests/testutil.h"

namespace kavro::db {
namespace {

using test::TempDir;

// Its definitions are sound, but the b-tree of `data` hands back rows out of
// the order of its index.
const std::string kOutOfOrder = std::string(KAVRO_SOURCE_DIR) + "/platform/db/tests/data/rows-out-of-order.db";

struct Walk {
    const char* name;
    bool backwards;
};

TEST(DamagedFiles, WalkingRowsOutOfTheIndexOrderEndsWithDamaged) {
    const Walk walks[] = {{"forwards", false}, {"backwards", true}};
    // Every row takes at least a byte of the file: more steps than that
    // without an end means the walk goes round.
    const auto bound = static_cast<long>(std::filesystem::file_size(kOutOfOrder));
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        TempDir dir;
        std::filesystem::copy_file(kOutOfOrder, dir / "t.db");
        const std::string before = test::readBytes(dir / "t.db");
        long steps = 0;
        bool damaged = false;
        try {
            Table t = Table::open(dir / "t.db", OpenMode::ReadOnly);
            for (w.backwards ? t.last() : t.first(); !(w.backwards ? t.bof() : t.eof()) && steps <= bound; ++steps) {
                for (int i = 0; i < t.fieldCount(); ++i) (void)t.field(i).asString();
                w.backwards ? t.prior() : t.next();
            }
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Damaged) << e.what();
            damaged = true;
        }
        EXPECT_LE(steps, bound) << "the walk never ends";
        EXPECT_TRUE(damaged);
        EXPECT_EQ(test::readBytes(dir / "t.db"), before);
    }
}

}  // namespace
}  // namespace kavro::db
