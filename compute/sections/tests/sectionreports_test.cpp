// The section controller's reports on files: the volume run over task files
// of a project, the section report of the loaded task and of a range, and
// the areas report.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compute/sections/sectionframe.h"
#include "compute/sections/sectionreports.h"
#include "compute/sections/volumereport.h"
#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "platform/text/codepage.h"
#include "platform/ui/ui.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "settings/testsupport/programfolders.h"

using namespace kavro::sections;

namespace {

// Gives each test its own temporary folder tree, a section frame pointed at it and a scripted user
// interface. The order of the members matters: frame_ holds the address of output_ and install_ is
// given that of ui_, so both targets are declared before their users and destroyed after them.
class SectionReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sectionreports-XXXXXX";
        // mkdtemp writes the final name over the six X characters, so it needs the writable buffer
        // of tmpl, and root_ can take the name only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/program/bin");
        std::filesystem::create_directories(root_ + "/projekty/p");
        ProgramDir = root_ + "/program";
        ProjectsDir = root_ + "/projekty";
        frame_.Env.ProjectsDir = ProjectsDir;
        // ProjectsDir and ProjectFolder together must name the folder that project() returns,
        // because save() puts the task files there.
        frame_.Env.Options.ProjectFolder = "p";
        frame_.Env.Output = &output_;
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    std::string project() const { return root_ + "/projekty/p"; }

    // A task of terrain (layer 1) and a design line (layer 2) in cumulative
    // distances at chainage hekt × 100 + metres.
    static SectionTask task(int hekt, double metres, const std::vector<std::pair<double, double>>& terrain,
                            double design) {
        SectionTask t;
        t.coordinates = false;
        t.typOdl = 2;
        t.info.Hekt2 = hekt;
        t.info.Metr = metres;
        auto set = [](SectionLayer& l, const std::vector<std::pair<double, double>>& pts) {
            // One point more than the data is allocated, which leaves an empty last row; count
            // leaves it out.
            l.points.assign(pts.size() + 1, SectionPoint{});
            for (std::size_t i = 0; i < pts.size(); ++i) {
                l.points[i].nr = std::to_string(i + 1);
                l.points[i].dk = pts[i].first;
                l.points[i].h = pts[i].second;
            }
            l.count = static_cast<int>(pts.size());
        };
        set(t.layer(1), terrain);
        set(t.layer(2), {{terrain.front().first, design}, {terrain.back().first, design}});
        return t;
    }
    // The assertion ends this helper alone: after a failed write the calling test is marked as
    // failed but runs on.
    void save(const std::string& name, const SectionTask& t) {
        ASSERT_TRUE(WriteSectionTaskFile(project() + "/" + name, t, 3));
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Lines that DecodeReportLine turns down are left out, so the indices used in the tests count
    // decoded lines, not lines of the file.
    std::vector<std::string> reportTexts() {
        std::vector<std::string> out;
        for (const std::string& l : ReadReportFile(ReportTempFile())) {
            std::string t;
            std::uint8_t k = 0;
            if (DecodeReportLine(l, t, k)) out.push_back(t);
        }
        return out;
    }

    std::string root_;
    ScopedProgramFolders folders_;
    TReportOutput output_;
    SectionFrame frame_;
    kavro::ui::ScriptedUi ui_;
    kavro::ui::ScopedInstall install_{&ui_};
};

}  // namespace

TEST_F(SectionReportsTest, VolumeRunOverProjectTasks) {
    // Fill 10 m² and 20 m²: terrain 1 m and 2 m under a design line 10 m wide.
    save("a.prt", task(1, 0, {{0, 99}, {10, 99}}, 100));
    save("b.prt", task(1, 20, {{0, 98}, {10, 98}}, 100));
    save("c.prt", task(5, 0, {{0, 98}, {10, 98}}, 100));  // outside the range
    VolumeRequest r;
    r.lower = 1;
    r.upper = 2;
    r.from = 100;
    r.to = 150;
    const VolumeOutcome o = VolumeReport(frame_, r);
    ASSERT_TRUE(o.written);
    // a.prt lies at chainage 1 × 100 + 0 = 100 and b.prt at 120, both within 100 to 150 with the
    // lower bound included; c.prt at 500 is passed over. The mean fill (10 + 20) / 2 = 15 m² over
    // 20 m gives 300 m³.
    EXPECT_EQ(o.sections, 2);
    const std::string obj = read(ProgramBinFile("obj.txt"));
    EXPECT_NE(obj.find("|           |   20.000|           |           |     15.000|      0.000|       300.0|         0.0|"
                       "      300.0|       0.0|            |\r\n"),
              std::string::npos)
        << obj;
    EXPECT_NE(obj.find("       300.0|\r\n-"), std::string::npos);
    // The window holds the last task read.
    EXPECT_EQ(std::filesystem::path(frame_.TaskFileName).filename(), "b.prt");
    // c.prt would have left 0 metres here, so the 20 shows that a task outside the range does not
    // stay in the window.
    EXPECT_EQ(frame_.Task.info.Metr, 20);
    EXPECT_FALSE(frame_.Modified);

    // The volume page's report turns obj.txt into markup.
    SectionReportRequest rr;
    rr.volumePage = true;
    ASSERT_TRUE(WriteSectionReport(frame_, rr));
    const auto lines = reportTexts();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_NE(lines[0].find("OBLICZENIE OBJĘTOŚCI Z PRZEKROJÓW PIONOWYCH"), std::string::npos);
    EXPECT_EQ(lines[3], "| Hektometr |Odległość|Pow. nasypu|Pow. wykopu|Śr.pow.nas.|Śr.pow.wyk.| Obj. nasypu| Obj. "
                        "wykopu|   Bilans  |Na miejscu|Suma algebr.|");
    EXPECT_EQ(lines[7].substr(0, 10), "^j\"2\"b\"0\"^");
}

TEST_F(SectionReportsTest, VolumeRunRefusalsAndAFailingSection) {
    save("a.prt", task(1, 0, {{0, 99}, {10, 99}}, 100));
    VolumeRequest r;
    r.from = 0;
    r.to = 1000;
    // The three requests fail one at a time: layer 16 is above the range, then layer 0 is below it
    // with the lower layer put right, then both layers are valid but a single task gives no
    // interval to sum.
    r.lower = 16;
    EXPECT_FALSE(VolumeReport(frame_, r).written);
    r.lower = 1;
    r.upper = 0;
    EXPECT_FALSE(VolumeReport(frame_, r).written);
    r.upper = 2;
    EXPECT_FALSE(VolumeReport(frame_, r).written);  // one task
    ASSERT_EQ(ui_.shown().size(), 3u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Warstwa dolna może być wartością z przedziału 1-15");
    EXPECT_EQ(ui_.shown()[1].message.text, "Warstwa górna może być wartością z przedziału 1-15");
    EXPECT_EQ(ui_.shown()[2].message.text, "Brak zadań !");
    EXPECT_FALSE(std::filesystem::exists(ProgramBinFile("obj.txt")));

    // A middle section with a one-point terrain fails: named, not summed.
    save("b.prt", task(1, 10, {{0, 50}}, 100));
    // b.prt at chainage 110 lies between a.prt at 100 and this task at 120. As it drops out, the
    // sum must bridge the whole 20 m instead of two intervals of 10 m.
    save("c.prt", task(1, 20, {{0, 98}, {10, 98}}, 100));
    ui_.clear();
    const VolumeOutcome o = VolumeReport(frame_, r);
    ASSERT_TRUE(o.written);
    EXPECT_EQ(o.failed, 1);
    // The section's error text holds Polish letters, which the file keeps in a legacy code page,
    // so it is decoded before the search.
    const std::string obj = kavro::text::decodeLegacyText(read(ProgramBinFile("obj.txt")));
    EXPECT_NE(obj.find("b.prt: Za mało punktów przekroju na jednej z warstw"), std::string::npos) << obj;
    // One interval of 20 m: (10 + 20) / 2 × 20.
    EXPECT_NE(obj.find("|   20.000|           |           |     15.000|"), std::string::npos) << obj;
    ASSERT_FALSE(ui_.shown().empty());

    // The save question comes first; cancel stops before any file.
    std::filesystem::remove(ProgramBinFile("obj.txt"));
    // The modified task brings up the question. The earlier obj.txt is removed first, since
    // otherwise its presence would say nothing about this run.
    frame_.MarkModified();
    ui_.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(VolumeReport(frame_, r).written);
    EXPECT_FALSE(std::filesystem::exists(ProgramBinFile("obj.txt")));
    EXPECT_TRUE(frame_.Modified);
}

TEST_F(SectionReportsTest, AnUnwritableVolumeFileIsNamed) {
    save("a.prt", task(1, 0, {{0, 99}, {10, 99}}, 100));
    save("b.prt", task(1, 20, {{0, 98}, {10, 98}}, 100));
    VolumeRequest r;
    r.to = 1000;
    // The folder "missing" is not created, so the file cannot be opened. Fields not set here keep
    // the defaults of VolumeRequest, and these must pass the layer checks for the run to get as
    // far as writing.
    r.objPath = root_ + "/missing/obj.txt";
    ui_.clear();
    const VolumeOutcome o = VolumeReport(frame_, r);
    EXPECT_FALSE(o.written);
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Nie można zapisać pliku " + r.objPath);
}

TEST_F(SectionReportsTest, SectionReportOfTheLoadedTask) {
    SectionTask t = task(3, 25.5, {{0, 99}, {10, 99.5}}, 100);
    t.layer(1).n = "teren";
    // With layer 2 switched off, just the terrain's two points are reported, which gives the ten
    // lines expected below.
    t.layer(2).exportTick = false;
    frame_.Task = t;
    SectionReportRequest r;
    r.columns.ds = true;
    ASSERT_TRUE(WriteSectionReport(frame_, r));
    const auto lines = reportTexts();
    ASSERT_EQ(lines.size(), 10u);
    // 3 × 100 + 25.5 = 325.50; the text compared is 17 characters long and must end the line.
    EXPECT_EQ(lines[1].substr(lines[1].size() - 17), "Hektometr: 325.50");
    EXPECT_EQ(lines[2], "Nazwa warstwy: teren");
    EXPECT_EQ(lines[3], std::string(54, '-'));
    EXPECT_EQ(lines[4], "^j\"1\"b\"1\"^|      Nr     |      D     |     H      | Odl.sąsied.|");
    EXPECT_EQ(lines[7], "|           1 |       0.00 |     99.000 |       0.00 |");
    EXPECT_EQ(lines[8], "|           2 |      10.00 |     99.500 |      10.00 |");
    EXPECT_EQ(lines[9], std::string(54, '-'));
    // lines[4] opens with a 10-character code that is not part of the table's width, hence the
    // subtraction. Characters are counted, not bytes, because the ą of the heading takes two bytes
    // in UTF-8.
    EXPECT_EQ(kavro::text::lengthInChars(lines[8]), kavro::text::lengthInChars(lines[4]) - 10);

    SectionTask x;
    x.layer(1).points.assign(2, SectionPoint{});
    x.layer(1).points[0].nr = "7";
    x.layer(1).points[0].x = 1;
    x.layer(1).points[0].y = 2;
    x.layer(1).points[0].h = 3;
    ReportColumns c;
    c.ds = true;
    // Both sides count bytes, so ą weighs the same in each. The fixed columns take 53: 1 + 13 for
    // the number and three times 1 + 12 for x, y and h. The final 1 is the closing bar.
    EXPECT_EQ(SectionTableHead(true, c).size(), std::string("| Odl.sąsied.").size() + 53 + 1);
    x.layer(1).points[0].x = NoValue;
    c.ds = false;
    c.dh = true;
    // The 2 and 3 are the decimals of coordinates and heights: y prints as 2.00, h as 3.000. The
    // missing x leaves its column blank at full width, so the bars stay in line.
    const std::string line = SectionPointLine(x, x.layer(1).points[0], c, 2, 3);
    EXPECT_EQ(line, "|           7 |            |       2.00 |      3.000 |            |");
}

TEST_F(SectionReportsTest, AllTasksAskFirstAndLeaveTheWindowsTask) {
    save("a.prt", task(1, 0, {{0, 99}, {10, 99}}, 100));
    save("b.prt", task(2, 0, {{0, 98}, {10, 98}}, 100));
    save("z.prt", task(9, 0, {{0, 98}, {10, 98}}, 100));
    SectionTask mine = task(0, 5, {{0, 1}, {1, 2}}, 3);
    frame_.Task = mine;
    frame_.MarkModified();
    SectionReportRequest r;
    r.allTasks = true;
    r.from = 0;
    // Chainages 100 and 200 fall within 0 to 300 and 900 does not, so two chainage headings are
    // expected.
    r.to = 300;
    ui_.queueAnswer(kavro::ui::Button::Cancel);
    EXPECT_FALSE(WriteSectionReport(frame_, r));
    EXPECT_FALSE(std::filesystem::exists(ReportTempFile()));
    ui_.queueAnswer(kavro::ui::Button::No);
    ASSERT_TRUE(WriteSectionReport(frame_, r));
    int chainages = 0;
    for (const std::string& l : reportTexts())
        if (l.find("Hektometr: ") != std::string::npos) ++chainages;
    EXPECT_EQ(chainages, 2);
    // The volume run leaves the last task read in the window; this report must give back the
    // unsaved one, with its 5 metres and its second terrain height of 2.
    EXPECT_EQ(frame_.Task.info.Metr, 5);
    EXPECT_EQ(frame_.Task.layer(1).points[1].h, 2);
}

TEST_F(SectionReportsTest, AreasReportTitleAndAReadOnlyProgramFolder) {
    // The title takes the file name up to its first dot, so km12.5.prt gives km12 as well; without
    // a file name it is NoName.
    for (const auto& [name, want] : {std::pair<std::string, std::string>{"/x/km12.prt", "km12"},
                                     {"/x/km12.5.prt", "km12"},
                                     {"", "NoName"}}) {
        frame_.TaskFileName = name;
        ASSERT_TRUE(WriteAreasReport(frame_, "1", "2", "10.000", "0.000", "10.000"));
        const auto lines = reportTexts();
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[0], "PRZEKROJE - obliczenie powierzchni (" + want + ")");
        EXPECT_EQ(lines[3], "Powierzchnia ponad przekrojem 1: 10.000 m2");
        EXPECT_EQ(lines[4], "Powierzchnia pod przekrojem 1  : 0.000 m2");
        EXPECT_EQ(lines[6], "Bilans : 10.000 m2");
    }
    // A program folder whose "bin" is a file: nothing can be created there.
    std::filesystem::create_directories(root_ + "/broken");
    std::ofstream(root_ + "/broken/bin") << "x";
    // From here on the report file belongs under the broken folder, so this step must follow the
    // loop, whose reports need a working one.
    ProgramDir = root_ + "/broken";
    ui_.clear();
    EXPECT_FALSE(WriteAreasReport(frame_, "1", "2", "", "", ""));
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Nie można zapisać raportu " + ReportTempFile());
}

// The volume table's and the section report's RTF, kept in the test folder's
// sections_rtf for check_rtf.sh (LibreOffice opens them).
TEST_F(SectionReportsTest, ReportsConvertToRtf) {
    // The terrain rises through the design height 100 at 2 m and falls through it at 8 m, so this
    // section has both kinds of area: fill 2 × (2 × 1 / 2) = 2 m² at the sides and cut 6 × 1.5 / 2
    // = 4.5 m² between them.
    save("a.prt", task(1, 0, {{0, 99}, {5, 101.5}, {10, 99}}, 100));
    save("b.prt", task(1, 20, {{0, 98}, {10, 98}}, 100));
    VolumeRequest v;
    v.to = 1000;
    v.version = 2;
    ASSERT_TRUE(VolumeReport(frame_, v).written);
    // Lies outside root_, which TearDown removes, so the converted files are still there after the
    // test.
    const std::string keep = std::string(KAVRO_TEST_BINARY_DIR) + "/sections_rtf";
    std::filesystem::create_directories(keep);
    for (const bool volumePage : {true, false}) {
        SectionReportRequest r;
        r.rewrite = true;
        r.volumePage = volumePage;
        r.columns.dk = true;
        ASSERT_TRUE(WriteSectionReport(frame_, r));
        const std::string rtfFile = keep + (volumePage ? "/sections_volume.rtf" : "/sections_points.rtf");
        const std::string title = ConvertReportToRtf(rtfFile, ReportTempFile(), project());
        EXPECT_EQ(title, volumePage ? "OBLICZENIE OBJĘTOŚCI Z PRZEKROJÓW PIONOWYCH" : "PRZEKROJE");
        const std::string rtf = read(rtfFile);
        ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u);
        // Counts the open groups. A backslash escapes the character after it, so both are skipped
        // and an escaped brace is not counted. The depth may not fall below 0 on the way and must
        // be 0 at the end.
        int depth = 0;
        for (std::size_t i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
            ASSERT_GE(depth, 0);
        }
        EXPECT_EQ(depth, 0);
    }
}
