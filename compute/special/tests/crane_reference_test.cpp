// The crane-rail computation against numpy (data/crane_reference.py): the
// preliminary adjustment against polyfit, the rail fits against lstsq.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compute/special/cranecalc.h"

using namespace kavro::crane;

// Reads a text file of tagged lines and checks the library's results against the numbers in it. S
// lines build the sections and the wanted v values, P gives alfa, beta and m0, and X lines collect
// rail points. An F line runs FitRails at once on the points read so far, so X lines have to come
// before it. ComputeCrane runs after the loop, when the sections are complete.
TEST(CraneReferenceTest, AgreesWithNumpy) {
    std::ifstream in(std::string(KAVRO_SOURCE_DIR) + "/compute/special/tests/data/crane_reference.txt");
    ASSERT_TRUE(in);
    CraneTask t;
    t.sections.clear();
    std::vector<double> wantV;
    std::vector<RailPoint> pts;
    double alfa = 0, beta = 0, m0 = 0;
    int fits = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "S") {
            CraneSectionRow r;
            double v = 0;
            s >> r.chainage >> r.a >> r.R >> r.b >> v;
            // Taken before the push, so the first section is numbered 1, the second 2.
            r.numer = std::to_string(t.sections.size() + 1);
            t.sections.push_back(r);
            wantV.push_back(v);
        } else if (tag == "P") {
            s >> alfa >> beta >> m0;
        } else if (tag == "X") {
            RailPoint p;
            int l = 0;
            s >> p.X >> p.Y >> l;
            p.left = l != 0;
            pts.push_back(p);
        } else if (tag == "F") {
            int deg = 0, optimal = 0;
            double span = 0, ropt = 0;
            s >> deg >> optimal >> span >> ropt;
            const RailFit f = FitRails(pts, deg, optimal != 0, span);
            ASSERT_TRUE(f.ok) << line.substr(0, 20);
            ASSERT_EQ(f.dev.size(), pts.size());
            for (std::size_t i = 0; i < pts.size(); ++i) {
                double want = 0;
                s >> want;
                EXPECT_NEAR(f.dev[i], want, 1e-9) << deg << " " << optimal << " point " << i;
            }
            if (optimal) {
                EXPECT_NEAR(f.ROpt, ropt, 1e-9) << deg;
            }
            ++fits;
        }
        // Catches a line with too few or malformed numbers, and a blank line too, since reading
        // its tag fails. Reaching the end of the line right after the last number does not set
        // fail.
        ASSERT_FALSE(s.fail()) << line.substr(0, 40);
    }
    ASSERT_EQ(fits, 6);
    ASSERT_EQ(pts.size(), 40u);

    CraneResults res;
    // Answers whatever is asked with 20000, a span in millimetres.
    const CraneOutcome out = ComputeCrane(t, res, [](const std::string&) { return std::string("20000"); });
    ASSERT_TRUE(out.ok) << out.message;
    EXPECT_NEAR(res.alfa, alfa, 1e-9);
    EXPECT_NEAR(res.beta, beta, 1e-9);
    EXPECT_NEAR(res.m0, m0, 1e-9);
    ASSERT_EQ(res.sectionFits.size(), wantV.size());
    for (std::size_t i = 0; i < wantV.size(); ++i) EXPECT_NEAR(res.sectionFits[i].v, wantV[i], 1e-9) << i;
}
