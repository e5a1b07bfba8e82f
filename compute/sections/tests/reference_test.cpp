// The section computation against an outside reference (data/section_reference.py):
// distances and break angles of 150 points along a surveyed line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "compute/sections/sectioncalc.h"

using namespace kavro::sections;

TEST(SectionReferenceTest, DistancesAndBreakAnglesAgreeWithNumpy) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/sections/tests/data/section_reference.txt");
    ASSERT_TRUE(in);
    struct Row {
        double dk;
        std::string katy;
    };
    std::vector<Row> want;
    SectionTask t;
    // Rows a new task may already hold are removed, so that row i of the file is point i of the
    // layer.
    t.layer(1).points.clear();
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        SectionPoint p;
        Row r{};
        s >> p.x >> p.y >> p.h >> r.dk >> r.katy;
        // A line with fewer than five fields stops the test, and so does a blank one.
        ASSERT_FALSE(s.fail()) << line;
        t.layer(1).points.push_back(p);
        want.push_back(r);
    }
    ASSERT_EQ(want.size(), 150u);
    ComputeSections(t);
    ASSERT_EQ(t.layer(1).count, 150);
    for (std::size_t i = 0; i < want.size(); ++i) {
        const SectionPoint& p = t.layer(1).points[i];
        EXPECT_NEAR(p.dk, want[i].dk, 1e-9) << i;
        // A dash in the file marks a point for which no break angle is expected.
        if (want[i].katy == "-") {
            EXPECT_EQ(p.katy, NoValue) << i;
        } else {
            // Angles wrap at 400: 399.99999999 against a reference of 0 differs by nearly a full
            // circle, and taking off 400 leaves -0.00000001.
            double a = p.katy - std::stod(want[i].katy);
            if (a > 200) a -= 400;
            if (a < -200) a += 400;
            EXPECT_NEAR(a, 0, 1e-7) << i;
        }
    }
}
