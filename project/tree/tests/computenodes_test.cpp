// The "Obliczenia" branch of a project: the kind rows, the task files listed
// from the project folder and the hooks that open or start a task.
#include <QDateTime>
#include <QFile>

#include "project/tree/computenodes.h"
#include "project/tree/tests/tree_fixture.h"

namespace kavro::project::testing {
namespace {

// The shell hooks are replaced by ones that write down each call as text, so the tests compare
// what was asked for, and in which order, without any task window.
class ComputeNodesTest : public TreeFixture {
protected:
    std::vector<std::string> calls;  // "new <kind>" / "open <kind> <path>"

    TreeContext context() {
        TreeContext c = TreeFixture::context();
        c.Shell.NewComputationTask = [this](int kind) { calls.push_back("new " + std::to_string(kind)); };
        c.Shell.OpenComputationTask = [this](int kind, const std::string& path) {
            calls.push_back("open " + std::to_string(kind) + " " + path);
        };
        return c;
    }
    // The earlier tree is destroyed before the next one is made, so that two trees never exist at
    // once. IsWritable is set before CreateRoot and answers true for every path, which keeps the
    // rows independent of the folder's real permissions.
    ProjectTree& buildWithHooks() {
        tree.reset();
        tree = std::make_unique<ProjectTree>(context());
        tree->IsWritable = [](const std::string&) { return true; };
        tree->CreateRoot();
        return *tree;
    }
    // The "Obliczenia" row of an expanded project.
    TreeRow* branchOf(const std::string& projectName) {
        TreeRow* p = tree->FindProjectRow(projectName);
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        tree->Model.Expand(p);
        // The second cast rules out rows for a single kind, which may also pass the first. The
        // result is null when the project has no such row, and callers check for that.
        for (int i = 0; i < p->Count(); ++i)
            if (dynamic_cast<TRootCountNodeClass*>(p->Child(i)->Node()) &&
                !dynamic_cast<TCountNodeClass*>(p->Child(i)->Node()))
                return p->Child(i);
        return nullptr;
    }
    // setFileTime works only on an open file. ReadWrite keeps the content, so the byte count in
    // the caption is not changed by setting the time.
    static void setTime(const std::string& path, const QDateTime& t) {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }
};

// The position in this list is the kind's number: "Tachimetria" is 0, "Transformacje" 6 and
// "Objętości" 16. The order must match the rows of the branch, as the tests pick them by these
// numbers.
const std::vector<std::string> kKindCaptions = {
    "Tachimetria", "Biegunowe", "Ortogonalne", "Ciągi poligonowe", "Wcięcia", "Przecięcia",
    "Transformacje", "Niwelacja", "Niwelacja precyzyjna", "Projektowanie tras", "Przekroje",
    "Wyrównanie ścisłe", "Dzienniki kątów i boków", "Azymuty, długości", "Kąty ze współrzędnych",
    "Suwnice", "Objętości"};

TEST_F(ComputeNodesTest, AllKindsFollowTheTablesAlsoInAnEmptyProject) {
    makeProject("p");
    // b is written before a, so finding a first shows that the rows are sorted and do not follow
    // creation order.
    write(projects + "/p/b.db", "");
    write(projects + "/p/a.db", "");
    buildWithHooks();
    TreeRow* branch = branchOf("p");
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->Text, "Obliczenia");
    EXPECT_EQ(branch->ImageIndex, 24);
    EXPECT_TRUE(branch->Node()->GetActions().empty());
    TreeRow* p = branch->Parent();
    // Tables first (sorted), then the branch and the repository's.
    ASSERT_EQ(p->Count(), 4);
    EXPECT_EQ(p->Child(0)->Text, "a");
    EXPECT_EQ(p->Child(1)->Text, "b");
    EXPECT_EQ(p->Child(2), branch);
    EXPECT_EQ(p->Child(3)->Text, "Repozytorium");
    EXPECT_EQ(texts(branch), kKindCaptions);
    for (int k = 0; k < branch->Count(); ++k) {
        TreeRow* row = branch->Child(k);
        auto* node = dynamic_cast<TCountNodeClass*>(row->Node());
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Kind, k);
        EXPECT_EQ(row->ImageIndex, 212);
        EXPECT_EQ(row->Count(), 0) << row->Text;
        const ActionList actions = node->GetActions();
        // The size is asserted before actions[0] is used; a fatal failure here ends the test
        // instead of reading past an empty list.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].Caption, "Nowe zadanie");
        EXPECT_EQ(actions[0].ImageIndex, 155);
        EXPECT_EQ(actions[0].Tag, 1);
        EXPECT_EQ(actions[0].Group, 0);
    }
}

TEST_F(ComputeNodesTest, TaskFilesAreListedUnderTheirKindByExtension) {
    makeProject("p");
    const std::string dir = projects + "/p";
    // Letter case in the extension does not matter ("Z2.BGN", "o.Ort"), but the extension must
    // match whole: "x.bgn~" and "y.bg1" are left out, as is "bgn", which has no dot. "r.azd" and
    // "r.kty" differ in nothing but the extension and go to kinds 13 and 14.
    struct Case {
        std::string file;
        int kind;  // -1: listed nowhere
    } cases[] = {
        {"z1.bgn", 1}, {"Z2.BGN", 1}, {"a.tch", 0}, {"o.Ort", 2}, {"w.wca", 4}, {"t.trf", 6},
        {"r.azd", 13}, {"r.kty", 14}, {"v.obj", 16}, {"x.bgn~", -1}, {"bgn", -1}, {"y.bg1", -1},
    };
    for (const Case& c : cases) write(dir + "/" + c.file, "1234");
    // A folder named like a task file is not a task.
    std::filesystem::create_directories(dir + "/folder.bgn");
    buildWithHooks();
    TreeRow* branch = branchOf("p");
    ASSERT_NE(branch, nullptr);
    for (const Case& c : cases) {
        // foundIn stays -1 when no kind lists the file, which is the value expected for names that
        // match no mask.
        int foundIn = -1;
        for (int k = 0; k < branch->Count(); ++k)
            for (int i = 0; i < branch->Child(k)->Count(); ++i)
                if (auto* n = dynamic_cast<TItemCountNodeClass*>(branch->Child(k)->Child(i)->Node());
                    n && n->FileInfo.Name == c.file)
                    foundIn = k;
        EXPECT_EQ(foundIn, c.kind) << c.file;
    }
    EXPECT_EQ(branch->Child(1)->Count(), 2);  // z1.bgn, Z2.BGN, not the folder
    TreeRow* item = branch->Child(13)->Child(0);
    auto* node = dynamic_cast<TItemCountNodeClass*>(item->Node());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Desc.Kind, 13);
    EXPECT_EQ(node->Desc.Mask, "*.azd");
    EXPECT_EQ(node->Desc.ImageIndex, 6);
    EXPECT_EQ(item->ImageIndex, 6);
    const ActionList actions = node->GetActions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].Caption, "Otwórz zadanie");
    EXPECT_EQ(actions[0].ImageIndex, 155);
    EXPECT_EQ(actions[0].Tag, 1);
}

TEST_F(ComputeNodesTest, CaptionShowsNameDateAndPlainByteCount) {
    makeProject("p");
    const std::string file = projects + "/p/duze.prt";
    write(file, std::string(1048576, 'x'));
    // Half a minute before midnight, and one second after it below, are times at which a shift to
    // another time zone would easily show the neighbouring day. The size, 1024 * 1024 bytes, must
    // appear as plain digits and not as a rounded unit.
    setTime(file, QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30)));
    write(projects + "/p/pusty.niw", "");
    setTime(projects + "/p/pusty.niw", QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)));
    buildWithHooks();
    TreeRow* branch = branchOf("p");
    ASSERT_NE(branch, nullptr);
    ASSERT_EQ(branch->Child(10)->Count(), 1);
    EXPECT_EQ(branch->Child(10)->Child(0)->Text, "duze.prt - 05-03-2024 [bajtów: 1048576]");
    ASSERT_EQ(branch->Child(7)->Count(), 1);
    EXPECT_EQ(branch->Child(7)->Child(0)->Text, "pusty.niw - 31-12-1999 [bajtów: 0]");
}

TEST_F(ComputeNodesTest, OpeningAndNewTasksGoThroughTheShellHooks) {
    makeProject("p");
    const std::string dir = projects + "/p";
    write(dir + "/k.azd", "");
    write(dir + "/k.kty", "");
    write(dir + "/t.trf", "");
    buildWithHooks();
    TreeRow* branch = branchOf("p");
    ASSERT_NE(branch, nullptr);
    // The popup items.
    EXPECT_TRUE(runAction(branch->Child(13)->Child(0), "Otwórz zadanie"));
    EXPECT_TRUE(runAction(branch->Child(14)->Child(0), "Otwórz zadanie"));
    EXPECT_TRUE(runAction(branch->Child(6), "Nowe zadanie"));
    // The double click on a task row, and on a kind row (nothing happens).
    tree->FocusRow(branch->Child(6)->Child(0));
    tree->OpenFocused();
    tree->FocusRow(branch->Child(6));
    tree->OpenFocused();
    // The list is compared whole, so it also proves that the double click on the kind row added
    // nothing: the fourth entry comes from the task row alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"open 13 " + dir + "/k.azd", "open 14 " + dir + "/k.kty", "new 6",
                                               "open 6 " + dir + "/t.trf"}));
    // The chooser opens nothing.
    calls.clear();
    tree.reset();
    TreeContext c = context();
    // With Mode set to 1 the tree is a chooser. The hooks are still installed, so an empty call
    // list means that the tree did not use them, not that they were missing.
    c.Mode = 1;
    tree = std::make_unique<ProjectTree>(std::move(c));
    tree->CreateRoot();
    branch = branchOf("p");
    ASSERT_NE(branch, nullptr);
    tree->FocusRow(branch->Child(6)->Child(0));
    tree->OpenFocused();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ComputeNodesTest, ANewTableGoesAmongTheTablesNotAfterTheBranch) {
    makeProject("p");
    write(projects + "/p/a.db", "");
    buildWithHooks();
    TreeRow* p = tree->FindProjectRow("p");
    tree->Model.Expand(p);
    // The project is already expanded and its branch already stands after "a", so the new row has
    // to be inserted before existing rows and not just appended.
    dialogs.table("zz");
    ASSERT_TRUE(runAction(p, "Dodaj nową tabele"));
    ASSERT_GE(p->Count(), 3);
    EXPECT_EQ(p->Child(0)->Text, "a");
    EXPECT_EQ(p->Child(1)->Text, "zz");
    EXPECT_EQ(p->Child(2)->Text, "Obliczenia");
}

TEST_F(ComputeNodesTest, AnUnreadableFolderThrowsFromTheListing) {
    // No test here creates "brak". The exception lets a caller tell a folder that can't be read
    // from one that simply holds no tasks.
    EXPECT_THROW(ListTaskFiles(projects + "/brak", "*.bgn"), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace kavro::project::testing
