// The points of "Model 3D" of a data set against what the sqlite3 shell
// selects from the same set file for the same object and columns
// (make_model3d_reference.sh wrote data/model3d/points.txt from the file
// this test writes with KAVRO_MODEL3D_REFERENCE_OUT).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compute/terrain/view3d/pointmodel.h"
#include "compute/terrain/window/Trys3d_dlg.h"
#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"

namespace model3d_points_test {
namespace {

using kavro::db::FieldType;
using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;

// Fixed text with three decimals lets computed doubles be compared as strings with the reference
// lines: 6500000.25 becomes "6500000.250", and differences far below a thousandth normally vanish.
std::string fixed3(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

class Model3dPointsTest : public datasets_test::DataSetFixture {};

TEST_F(Model3dPointsTest, TheObjectsPointsAreTheOnesSqliteSelects) {
    // Object A's points with both columns; a lower-case a_, an AB_, a point
    // without x and one without its second column stay out.
    struct Row {
        // The part before the underscore is the object's name. An empty string in a number column
        // means the value is left unset.
        const char* object;
        const char* x;
        const char* y;
        const char* h1;
        const char* h2;
    } rows[] = {{"A_1", "5500000.125", "6500000.250", "101.20", "103.45"},
                {"A_2", "5500020.500", "6500001.000", "100.05", "99.80"},
                {"A_3", "5500003.000", "6500019.750", "102.00", "106.10"},
                {"A_4", "5500018.250", "6500021.500", "99.50", "99.50"},
                {"A_5", "5500010.000", "6500010.000", "100.00", ""},
                {"A_6", "", "6500012.000", "100.00", "101.00"},
                {"a_1", "5500030.000", "6500030.000", "100.00", "130.00"},
                {"AB_1", "5500040.000", "6500040.000", "100.00", "140.00"},
                {"B_1", "5500050.000", "6500050.000", "100.00", "150.00"}};
    // ids[i] belongs to rows[i]. The objects are stored before the set is created because the code
    // below only finds and edits records and adds none, so each id must already have its record.
    std::vector<std::int32_t> ids;
    for (std::size_t i = 0; i < std::size(rows); ++i) ids.push_back(storeObject('o', 1, {1, 2}));
    ASSERT_TRUE(CreateLayerDataSet(t(), 1, 1));
    {
        // The columns are added in a block of their own, so this Table is destroyed before the
        // file is opened again to fill them.
        Table s = Table::open(setFile(1));
        for (const char* f : {"x", "y", "h1", "h2"}) s.addField({f, FieldType::Float, 0});
        s.addField({"obiekt", FieldType::Text, 40});
    }
    {
        Table s = Table::open(setFile(1));
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // Stops the test if the record is missing, before edit could touch a wrong one.
            ASSERT_TRUE(s.findKey({Value(ids[i])}));
            s.edit();
            s["obiekt"].setString(rows[i].object);
            const std::pair<const char*, const char*> values[] = {
                {"x", rows[i].x}, {"y", rows[i].y}, {"h1", rows[i].h1}, {"h2", rows[i].h2}};
            // An empty string skips setFloat, so A_5 keeps no h2 and A_6 no x. Passing it through
            // strtod would store 0, a real value, and those points would no longer count as
            // incomplete.
            for (auto [f, v] : values)
                if (*v) s[f].setFloat(std::strtod(v, nullptr));
            s.post();
        }
    }
    // Runs after the writing block has ended, so the copy holds the posted rows. The variable
    // names an existing directory, as copy_file throws if it cannot write there. After a change to
    // the rows, the reference has to be made anew from this copy.
    if (const char* keep = std::getenv("KAVRO_MODEL3D_REFERENCE_OUT"))
        std::filesystem::copy_file(setFile(1), std::string(keep) + "/set.db",
                                   std::filesystem::copy_options::overwrite_existing);

    Table set = Table::open(setFile(1), OpenMode::ReadOnly);
    const auto model = kavro::terrain::view3d::BuildPointModel(1, DataSetRecords(set, "h1", "h2"), "A", 2.5, true);
    ASSERT_TRUE(model);
    // Of the nine rows, A_5 and A_6 drop out as incomplete and a_1, AB_1 and B_1 as other objects,
    // which leaves A_1 to A_4.
    EXPECT_EQ(model->Counted, 4);
    std::vector<std::string> ours;
    for (const auto& v : model->Model.Vertices) ours.push_back(fixed3(v.X) + "|" + fixed3(v.Y) + "|" + fixed3(v.Z));
    // Both lists are sorted as text, so neither the order of the vertices nor that of the
    // reference lines matters.
    std::sort(ours.begin(), ours.end());

    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/project/database/tests/data/model3d/points.txt");
    ASSERT_TRUE(in) << "the reference file";
    std::vector<std::string> selected;
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') selected.push_back(l);
    std::sort(selected.begin(), selected.end());
    // Checked before the comparison so that an empty or cut-off reference fails by its size.
    ASSERT_EQ(selected.size(), 4u);
    EXPECT_EQ(ours, selected);
    // A_2 gives the lowest value, 2.5 * -0.25 = -0.625, and A_3 the highest, 2.5 * 4.10 = 10.25. A
    // stray a_1 would raise the top to 2.5 * 30 = 75, so the extremes also show that the other
    // objects stayed out.
    EXPECT_DOUBLE_EQ(model->Lowest, 2.5 * (99.80 - 100.05));
    EXPECT_DOUBLE_EQ(model->Highest, 2.5 * (106.10 - 102.00));
}

}  // namespace
}  // namespace model3d_points_test
