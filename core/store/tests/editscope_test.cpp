// EditScope: every file an edit reaches, at the start or on the way, commits
// or rolls back with the rest.
#include "core/store/editscope.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/table.h"

namespace {

using kavro::db::Table;
using kavro::store::EditScope;

// Keeps one open cursor on each of kFiles small tables in a temporary folder. A test writes one
// row per file and then counts rows to tell a commit from a rollback.
class EditScopeTest : public ::testing::Test {
protected:
    static constexpr int kFiles = 15;  // more than one scope's list holds

    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/editscope-XXXXXX";
        // mkdtemp replaces the X's inside tmpl itself, so tmpl is the real path only after this
        // call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        kavro::db::TableDef def;
        def.fields = {{"Id", kavro::db::FieldType::AutoInc}, {"v", kavro::db::FieldType::Int32}};
        def.indexes = {kavro::db::primaryIndex("pk", "Id")};
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = root_ + "/t" + std::to_string(i) + ".db";
            kavro::db::createTable(path, def);
            tables_.push_back(Table::open(path));
        }
    }
    void TearDown() override {
        // The cursors close before their files are removed.
        tables_.clear();
        std::filesystem::remove_all(root_);
    }

    void write(int i) {
        tables_[i].append();
        tables_[i].field("v").setInteger(i);
        tables_[i].post();
    }
    // Rows of file i as another process would see them after a restart.
    std::int64_t committed(int i) {
        Table& t = tables_[i];
        const std::string path = t.path();
        // The old cursor closes first, so the count comes from a newly opened one.
        t.close();
        t = Table::open(path);
        return t.recordCount();
    }

    std::string root_;
    std::vector<Table> tables_;
};

TEST_F(EditScopeTest, FilesAddedAtTheStartAndOnTheWayCommitOrRollBackTogether) {
    struct Case {
        const char* name;
        int atStart;  // files 1 .. atStart with the anchor (file 0)
        bool oneByOne;  // the rest added one at a time, else in one list
        bool commit;
    };
    // The value of atStart also picks a branch below: 0 and 3 have their own, and anything else
    // adds all 15 files, so a case with another number needs a branch too.
    const Case cases[] = {
        {"anchor alone, the rest one by one, committed", 0, true, true},
        {"anchor alone, the rest one by one, rolled back", 0, true, false},
        {"every file at the start, committed", kFiles - 1, false, true},
        {"every file at the start, rolled back", kFiles - 1, false, false},
        {"a few at the start, the rest in one list, committed", 3, false, true},
        {"a few at the start, the rest in one list, rolled back", 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int64_t> before;
        // Counted anew for each case, as the rows of committed cases stay: the six cases start
        // from 0, 1, 1, 2, 2 and 3 rows per file.
        for (int i = 0; i < kFiles; ++i) before.push_back(committed(i));
        {
            EditScope scope(tables_[0]);
            std::vector<Table*> start;
            for (int i = 1; i <= c.atStart; ++i) start.push_back(&tables_[i]);
            if (c.atStart == 0) {
                // Repeats the anchor, which the scope covers already.
                scope.add(tables_[0]);
            } else if (c.atStart == 3) {
                scope.add({start[0], start[1], start[2]});
            } else {
                // The lists here and below spell out files up to 14, so they must follow a change
                // of kFiles.
                scope.add({&tables_[0], &tables_[1], &tables_[2], &tables_[3], &tables_[4], &tables_[5],
                           &tables_[6], &tables_[7], &tables_[8], &tables_[9], &tables_[10], &tables_[11],
                           &tables_[12], &tables_[13], &tables_[14]});
            }
            for (int i = 0; i <= c.atStart; ++i) {
                EXPECT_TRUE(scope.covers(tables_[i])) << i;
                write(i);
            }
            if (c.oneByOne) {
                for (int i = c.atStart + 1; i < kFiles; ++i) {
                    // A file is outside the scope until it is added, even while others are being
                    // written.
                    EXPECT_FALSE(scope.covers(tables_[i])) << i;
                    scope.add(tables_[i]);
                    write(i);
                }
            } else if (c.atStart < kFiles - 1) {
                scope.add({&tables_[4], &tables_[5], &tables_[6], &tables_[7], &tables_[8], &tables_[9],
                           &tables_[10], &tables_[11], &tables_[12], &tables_[13], &tables_[14]});
                for (int i = c.atStart + 1; i < kFiles; ++i) write(i);
            }
            for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(scope.covers(tables_[i])) << i;
            if (c.commit) scope.commit();
        }
        // Counted after the scope has ended, since its end without commit() is what rolls back,
        // and since committed() closes the cursors the scope works on.
        for (int i = 0; i < kFiles; ++i) EXPECT_EQ(committed(i), before[i] + (c.commit ? 1 : 0)) << "file " << i;
    }
}

TEST_F(EditScopeTest, ClosedCursorsRepeatsAndAClosedAnchorAreLeftOut) {
    Table closed;
    Table second = tables_[1].openAnother();
    tables_[0].close();  // the anchor: file 1 takes its place
    {
        // The list mixes a closed cursor, a null, a repeated cursor and a second cursor on file 1;
        // only file 1 is left to open the scope on.
        EditScope scope(tables_[0], {&closed, nullptr, &tables_[1], &second, &tables_[1]});
        EXPECT_TRUE(scope.isOpen());
        // Coverage goes by file: a row written through tables_[1] and the cursor second belong to
        // the same edit.
        EXPECT_TRUE(scope.covers(second));
        EXPECT_FALSE(scope.covers(closed));
        write(1);
        scope.add({&tables_[2], &closed});
        write(2);
        scope.commit();
        EXPECT_FALSE(scope.isOpen());
    }
    // The second cursor on file 1 closes too, so that committed() reopens a file on which the test
    // holds no other cursor.
    second.close();
    EXPECT_EQ(committed(1), 1);
    EXPECT_EQ(committed(2), 1);
}

}  // namespace
