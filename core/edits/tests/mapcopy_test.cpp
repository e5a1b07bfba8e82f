// The copy of layers into another table's map: points shared by objects
// copied once, helper points numbered by their own ids, duplicates told by
// their vertices, the marked-only copy, texts rescaled to the target's map
// and the layers that cannot be copied.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/edits/mapcopy.h"
#include "core/edits/tests/edits_fixture.h"

namespace mapcopy_test {

using edits_test::HelperPointMark;
using edits_test::NoValue;
using edits_test::Table;
using edits_test::Value;
using kavro::edits::CopyLayerPlan;
using kavro::edits::CopyLayerState;
using kavro::edits::MapCopyRequest;
using kavro::edits::MapCopyResult;
using kavro::edits::Tid_2_id;

// A pair with a negative id on either side is not added, which is why -1 can stand for "not found"
// in Find. For 3 the first value 7 holds against the later 8, and 0 is an ordinary id, so 2 pairs
// remain.
TEST(IdMap, KeepsTheFirstPairAndRefusesNegativeIds) {
    Tid_2_id m;
    m.Add(-1, 5);
    m.Add(5, -1);
    m.Add(3, 7);
    m.Add(3, 8);
    m.Add(0, 0);
    EXPECT_EQ(m.Count(), 2u);
    EXPECT_EQ(m.Find(3), 7);
    EXPECT_EQ(m.Find(0), 0);
    EXPECT_EQ(m.Find(5), -1);
    EXPECT_EQ(m.Find(-1), -1);
}

// T1 is the source and T2 the target, both in one project and open at the same time. SetUp gives
// the layer "Linie" to the source alone, so in most tests preparing the copy has to create it in
// the target.
class MapCopyTest : public edits_test::EditsFixture {
protected:
    void SetUp() override {
        EditsFixture::SetUp();
        makeTableWithMap("T2");
        // The target's own points come first, so its ids differ from the source's.
        addPoints(pointFile("T2"), {{"100", 500, 500, -1, 0, 1}, {"101", 510, 500, -1, 0, 1}, {"102", 520, 500, -1, 0, 1}});
        target_ = list().AcquireTable("T2");
        ASSERT_TRUE(target_);
        addLayer(2, "Linie");
    }
    // The target is checked for consistency after each test while it is still open, then released
    // before the base class takes down the rest. The condition covers a SetUp that failed before
    // T2 was acquired.
    void TearDown() override {
        if (target_) {
            std::string all;
            for (const std::string& f : kavro::store::testing::MapConsistencyFaults(*target_)) all += f + "\n";
            EXPECT_EQ(all, "") << "the target map is inconsistent after the copy";
        }
        target_.reset();
        EditsFixture::TearDown();
    }

    Ttabele& target() { return *target_; }

    // Runs both stages, the layer plans and then the rows. The id map is new on each call, so a
    // second copy has to recognise what is already there from the target's map and not from
    // remembered ids.
    MapCopyResult copy(const std::vector<std::string>& names, const MapCopyRequest& r = {}) {
        const std::vector<CopyLayerPlan> plans = kavro::edits::PrepareCopyLayers(t(), target(), names);
        Tid_2_id ids;
        return kavro::edits::CopyMapRows(t(), target(), plans, r, ids);
    }

    std::int64_t targetSql(const std::string& statement) { return sql(statement); }

    // Writes through the target's own open layer table. The kind typW may differ from that of a
    // source layer with the same name; Zbior false means no data set.
    void addTargetLayer(std::int32_t nr, const std::string& name, const std::string& typW) {
        target().Opis.append();
        target().Opis.field("Nr").setInteger(nr);
        target().Opis.field("Nazwa").setString(name);
        target().Opis.field("Typ_w").setString(typW);
        target().Opis.field("Zbior").setBool(false);
        target().Opis.field("Typ_z").setBool(false);
        target().Opis.field("Widoczna").setBool(true);
        target().Opis.post();
    }

    // A helper point's number is "@" and its own id, which is known once the row is in. So the row
    // is inserted with an empty number and then edited: id 12 becomes "@12".
    std::int32_t addHelper(double x, double y, std::int32_t layer) {
        const auto id = static_cast<std::int32_t>(
            insert(pointFile(), {{"Numer", Value("")}, {"x", Value(x)}, {"y", Value(y)}, {"h", Value(NoValue)},
                                 {"Kod", Value(-1)}, {"pomoc", Value(HelperPointMark)}, {"warstwa", Value(layer)}}));
        Table p = Table::open(pointFile());
        EXPECT_TRUE(p.findKey({Value(id)}));
        p.edit();
        p["Numer"].setString("@" + std::to_string(id));
        p.post();
        return id;
    }

    std::shared_ptr<Ttabele> target_;
};

TEST_F(MapCopyTest, APointOfSeveralObjectsIsCopiedOnceAndVerticesNameTheTargetsPoints) {
    const std::int32_t helper = addHelper(25, 25, 2);
    ring('o', {1, 5}, 2);
    ring('o', {5, 9}, 2);
    // The third object joins point 9 to the helper point by its id, so both kinds of point are
    // tested as vertices.
    store('o', {at(9), {helper, 25, 25, 0}}, 2);
    const MapCopyResult r = copy({"Linie"});
    EXPECT_EQ(r.Objects, 3);
    EXPECT_EQ(r.Points, 4) << "1, 5, 9 and the helper point";
    // The 3 points the target had and the 4 copied ones.
    EXPECT_EQ(count(pointFile("T2")), 7);
    EXPECT_EQ(targetSql("SELECT COUNT(*) FROM \"T2.db\" WHERE Numer = '5'"), 1);
    const std::int64_t five = targetSql("SELECT Id_p FROM \"T2.db\" WHERE Numer = '5'");
    // Point 5 belongs to two objects, so its single copy is named by two vertex rows.
    EXPECT_EQ(targetSql("SELECT COUNT(*) FROM \"T2.map/l.db\" WHERE Id_p = " + std::to_string(five)), 2);
    // All vertices in this test lie on points, so there is no -1 among them and the count has to
    // be 0.
    EXPECT_EQ(targetSql("SELECT COUNT(*) FROM \"T2.map/l.db\" WHERE Id_p NOT IN (SELECT Id_p FROM \"T2.db\")"), 0)
        << "no vertex keeps a source id";
    // The helper point copied in pass 1: layer 1, "@" and its own id.
    kavro::db::Query q(project());
    q.exec("SELECT Id_p, Numer, warstwa FROM \"T2.db\" WHERE pomoc = ?", {Value(HelperPointMark)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(1), "@" + std::to_string(q.asInteger(0)));
    // The helper was on layer 2 in the source; its copy moves to layer 1.
    EXPECT_EQ(q.asInteger(2), 1);
    EXPECT_FALSE(q.next());
}

// The rings 1-9 and 3-7 are the two diagonals of one square. Type and extent are equal, so a
// duplicate test without the vertices would drop the second.
TEST_F(MapCopyTest, DiagonalsOfOneExtentAreBothCopiedAndASecondCopyAddsNothing) {
    ring('o', {1, 9}, 2);
    ring('o', {3, 7}, 2);
    const MapCopyResult first = copy({"Linie"});
    EXPECT_EQ(first.Objects, 2) << "same letter and extent, other vertices";
    const std::int64_t points = count(pointFile("T2"));
    const MapCopyResult second = copy({"Linie"});
    EXPECT_EQ(second.Objects, 0);
    EXPECT_EQ(second.Duplicates, 2);
    // The points are recognised as well: the second copy adds none, even though its id map starts
    // empty.
    EXPECT_EQ(second.Points, 0);
    EXPECT_EQ(count(mapFile("o", "T2")), 2);
    EXPECT_EQ(count(pointFile("T2")), points);
}

TEST_F(MapCopyTest, MarkedOnlyTakesMarkedObjectsAndNoTextsAndTextsTakeTheTargetsScale) {
    // An empty index name selects the primary key, so that findKey looks up the layer by its
    // number 2.
    t().Opis.setIndex("");
    ASSERT_TRUE(t().Opis.findKey({Value(2)}));
    // The layer was added without a data set. The flag has to be set, because the marks are kept
    // in the set's "ozn" field.
    t().Opis.edit();
    t().Opis.field("Zbior").setBool(true);
    t().Opis.post();
    addDataSet(2, {{"ozn", kavro::db::FieldType::Bool}});
    const std::int32_t marked = ring('o', {1, 5}, 2);
    const std::int32_t plain = ring('o', {2, 6}, 2);
    insert(dataSetFile(2), {{"id_o", Value(marked)}, {"ozn", Value(true)}});
    insert(dataSetFile(2), {{"id_o", Value(plain)}, {"ozn", Value(false)}});
    insert(mapFile("n"), {{"Warstwa", Value(2)}, {"X", Value(5.0)}, {"Y", Value(5.0)}, {"W", Value(2.5)},
                          {"D", Value(1.0)}, {"Kat", Value(0.0)}, {"Napis", Value("opis")}, {"Font", Value("ArialN")},
                          {"Max_x", Value(6.0)}, {"Max_y", Value(6.0)}, {"Min_x", Value(4.0)}, {"Min_y", Value(4.0)},
                          {"Id_o", Value(0)}});
    MapCopyRequest onlyMarked;
    onlyMarked.MarkedOnly = true;
    const MapCopyResult r = copy({"Linie"}, onlyMarked);
    EXPECT_EQ(r.Objects, 1);
    // The text lies on the copied layer but carries no mark, and the marked-only copy leaves it
    // out.
    EXPECT_EQ(r.Texts, 0);
    // Set between the two copies, so that the text, copied by the second one alone, meets maps of
    // different scale.
    t().MapScale = 500;
    target().MapScale = 1000;
    const MapCopyResult all = copy({"Linie"});
    // Both objects are requested now; the marked one is a duplicate and the plain one is new.
    EXPECT_EQ(all.Objects, 1) << "the marked one is there already";
    EXPECT_EQ(all.Texts, 1);
    kavro::db::Query q(project());
    q.exec("SELECT W, Min_x, Max_x, Min_y, Max_y FROM \"T2.map/n.db\"");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.asFloat(0), 2.5) << "the height stays";
    // The box grows about the anchor (5, 5) by 1000 / 500 = 2: its half width 1 becomes 2, so 4 to
    // 6 turns into 3 to 7. W is a height on paper and does not depend on the scale.
    EXPECT_DOUBLE_EQ(q.asFloat(1), 3.0);
    EXPECT_DOUBLE_EQ(q.asFloat(2), 7.0);
    EXPECT_DOUBLE_EQ(q.asFloat(3), 3.0);
    EXPECT_DOUBLE_EQ(q.asFloat(4), 7.0);
}

// The text row links to the symbol through Id_o and typ_o, and the copy takes the symbol along
// that way.
TEST_F(MapCopyTest, ASymbolComesWithItsTextOnTheTargetsPoints) {
    const std::int32_t symbol = store('S', {at(1), at(2)}, 2);
    insert(mapFile("n"), {{"Warstwa", Value(2)}, {"X", Value(0.0)}, {"Y", Value(5.0)}, {"W", Value(2.5)},
                          {"D", Value(1.0)}, {"Kat", Value(0.0)}, {"Napis", Value("S1")}, {"Font", Value("ArialN")},
                          {"Max_x", Value(1.0)}, {"Max_y", Value(6.0)}, {"Min_x", Value(-1.0)}, {"Min_y", Value(4.0)},
                          {"Id_o", Value(symbol)}, {"typ_o", Value("S")}});
    const MapCopyResult r = copy({"Linie"});
    EXPECT_EQ(r.Objects, 1) << "the symbol, through its text only";
    EXPECT_EQ(r.Texts, 1);
    kavro::db::Query q(project());
    // The join finds a row only if the copied text names an object id that exists in the target.
    q.exec("SELECT n.typ_o, o.Typ, o.Id FROM \"T2.map/n.db\" n JOIN \"T2.map/o.db\" o ON o.Id_o = n.Id_o");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.asString(0), "S");
    EXPECT_EQ(q.asString(1), "S");
    kavro::db::Query v(project());
    // Reads the point numbers through the target's point table in row order; vertices left with
    // source ids would give other numbers, since the target's first points are 100 to 102.
    v.exec("SELECT p.Numer FROM \"T2.map/l.db\" l JOIN \"T2.db\" p ON p.Id_p = l.Id_p ORDER BY l.Id");
    std::vector<std::string> numbers;
    while (v.next()) numbers.push_back(v.asString(0));
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2"})) << "the symbol's vertices name the copied points";
}

// "Linie" exists in the target with another kind, and the kind of "Działki" is taken there by a
// layer of another name. "Budynki" meets neither obstacle and is ready.
TEST_F(MapCopyTest, LayersOfAnotherKindOrOfAKindTheTargetHasAreNotCopied) {
    addLayer(3, "Działki", "d");
    addLayer(4, "Budynki", "b");
    addTargetLayer(2, "Linie", "u");
    addTargetLayer(3, "Inne działki", "d");
    ring('o', {1, 5}, 2);
    // Counted before the plans are made, because PrepareCopyLayers itself adds the missing layer.
    const std::int64_t layers = count(mapFile("opis", "T2"));
    const std::vector<CopyLayerPlan> plans =
        kavro::edits::PrepareCopyLayers(t(), target(), {"Linie", "Działki", "Budynki", "Brak"});
    // Plans follow the order of the names asked for, which the indexes below rely on.
    ASSERT_EQ(plans.size(), 3u) << "a name the source lacks is left out";
    EXPECT_EQ(plans[0].State, CopyLayerState::KindsDiffer);
    EXPECT_EQ(plans[1].State, CopyLayerState::KindExists);
    EXPECT_EQ(plans[2].State, CopyLayerState::Ready);
    EXPECT_EQ(plans[2].Kind, "b");
    EXPECT_EQ(count(mapFile("opis", "T2")), layers + 1) << "only the building layer is added";
    Tid_2_id ids;
    // The ring is on "Linie", whose plan is not ready, and the ready layer is empty. So neither an
    // object nor a point may reach the target.
    const MapCopyResult r = kavro::edits::CopyMapRows(t(), target(), plans, {}, ids);
    EXPECT_EQ(r.Objects, 0);
    EXPECT_EQ(r.Points, 0);
}

// Preparing the plans with one table on both sides goes through; it is CopyMapRows that refuses,
// with a DbError.
TEST_F(MapCopyTest, TheSourceTableIsRefused) {
    const std::vector<CopyLayerPlan> plans = kavro::edits::PrepareCopyLayers(t(), t(), {"Linie"});
    Tid_2_id ids;
    EXPECT_THROW(kavro::edits::CopyMapRows(t(), t(), plans, {}, ids), kavro::db::DbError);
}

}  // namespace mapcopy_test
