/*
 * Runs the terrain volume frame against a temporary project folder, with a scripted user interface
 * in place of dialogs, and checks its results, messages and files. A shared fixture fills in the
 * environment and the parameter callbacks; a test then puts points into the tables, queues button
 * answers, starts a computation or an export, and reads back the numbers, the recorded texts and
 * the written files. An answer has to be queued before the call that asks for it. Messages pile up
 * within a test until ui.clear(), so a check looks either at the last text or at an exact count
 * after clearing.
 */
#include <gtest/gtest.h>
#include <map>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "compute/terrain/volumeframe.h"
#include "core/pointstore/TPolStr.h"
#include "platform/ui/ui.h"

using namespace kavro::terrain;

namespace {

// Member order matters. ui is built before installed, which takes its address, and destruction
// runs in reverse, so the installation ends while ui still exists and the temporary folder goes
// last.
class VolumeFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::filesystem::create_directories(dir.path().toStdString() + "/proj");
        f.Env.ProjectsDir = dir.path().toStdString();
        f.Env.Options.ProjectFolder = "proj";
        f.Env.Options.XYDecimals = 2;
        f.Env.Options.HDecimals = 2;
        f.TriangleKind = false;
        f.Model.Spline = false;
        f.Model.Step = 1;
        f.Model.Clip = false;
        f.Params.ModelName = "teren";
        // modelName is read through this when the frame asks, so a test changes the answer by
        // assigning the member and needs no new callback.
        f.AskModelParameters = [this](ModelSettings& s, bool) {
            s.Name = modelName;
            return true;
        };
        f.AskVolumeParameters = [](VolumeParams&, bool&) { return true; };
    }
    // The default height of 1e20 stands for a point without a height: the triangle builder turns
    // magnitudes above 1e19 into 0, and the section test uses it for points whose height has to
    // come from the model.
    void point(kavro::calc::RowList& rows, int i, const std::string& n, double x, double y, double h = 1e20) {
        rows[i].Number = n;
        rows[i].Values = {x, y, h};
    }
    std::string path(const std::string& name) const { return f.ProjectDir() + "/" + name; }
    // Collects the message texts in the order shown, so front() is the first message since the
    // last clear and back() the newest.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : ui.shown()) out.push_back(s.message.text);
        return out;
    }
    QTemporaryDir dir;
    kavro::ui::ScriptedUi ui;
    kavro::ui::ScopedInstall installed{&ui};
    VolumeFrame f;
    std::string modelName = "teren";
};

}  // namespace

// Flat ground at 101 over a level of 100 makes the volume equal to the plan area: 10 by 20 by 1
// gives 200, all of it above the plane. The same figures are then expected from a triangle model.
TEST_F(VolumeFrameTest, AFlatGridOverThePlaneGivesThePlanArea) {
    int i = 0;
    // Three X values by five Y values give 15 points, numbered from 1.
    for (int x = 0; x <= 10; x += 5)
        for (int y = 0; y <= 20; y += 5) point(f.Terrain, i, std::to_string(i + 1), 1000 + x, 2000 + y, 101), ++i;
    ASSERT_TRUE(f.ComputeModel());
    EXPECT_TRUE(std::filesystem::exists(path("teren.nmt")));
    // The point file holds one 52-byte record per terrain point, so its size depends on the 15
    // points and not on the finer grid of step 1.
    EXPECT_EQ(std::filesystem::file_size(path("teren.xyz")), 15u * 52u);
    // The accuracy of a model through its points.
    ASSERT_FALSE(texts().empty());
    EXPECT_NE(texts().back().find("Średnia różnica między H terenowym a H modelu : 0.000 m"), std::string::npos) << texts().back();
    f.Mode = VolumeMode::Volume;
    f.Params.Level = 100;
    f.ComputeAll();
    EXPECT_NEAR(f.Result.V1, 200, 1e-6);
    EXPECT_EQ(f.Result.V2, 0);
    EXPECT_NEAR(f.Result.P2d, 200, 1e-9);
    // On level ground the surface area and its plan area have to agree.
    EXPECT_NEAR(f.Result.P3d, f.Result.P2d, 1e-9);
    const auto lines = f.ReportBodyLines();
    bool level = false, v1 = false;
    for (const auto& [kind, text] : lines) {
        level = level || text == "^j\"0\"^Płaszczyzna odniesienia pozioma h = 100.00 m.";
        v1 = v1 || text == " - ponad płaszczyznę odniesienia V1 =         200.0 m3.";
    }
    EXPECT_TRUE(level);
    EXPECT_TRUE(v1);
    // The same through the triangle model, on points no three of which are
    // on one line.
    f.ClearData(true);
    // The small shifts break up the rows and columns: point 2, for example, moves by 0.01 * 4 =
    // 0.04 in X and 0.013 * 1 in Y. Heights stay at 101.
    i = 0;
    for (int x = 0; x <= 10; x += 5)
        for (int y = 0; y <= 20; y += 5)
            point(f.Terrain, i, std::to_string(i + 1), 1000 + x + 0.01 * (i * i % 7), 2000 + y + 0.013 * (i * 3 % 5), 101), ++i;
    f.TriangleKind = true;
    ui.clear();
    // The grid run above has left teren.nmt in place, so the second run asks before replacing it
    // and needs this answer.
    ui.queueAnswer(kavro::ui::Button::Yes);  // "istnieje. Czy usunąć"
    ASSERT_TRUE(f.ComputeModel()) << ::testing::PrintToString(texts()) << f.ModelError;
    f.ComputeVolume();
    // One metre of height makes volume and plan area equal whatever the outline, hence the tight
    // tolerance. The shifted border no longer encloses exactly 200, so the next check allows a
    // difference of 1.
    EXPECT_NEAR(f.Result.V1, f.Result.P2d, 1e-9);
    EXPECT_NEAR(f.Result.V1, 200, 1);
    EXPECT_EQ(f.Result.V2, 0);
}

// Covers runs that stop before anything is written: points that nearly coincide, a step of 20 on
// an extent of 10, and names that are not plain file names. A run has to return false and name the
// reason in its first message.
TEST_F(VolumeFrameTest, RunsThatEndWithAMessageWriteNoModel) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        double step;
        std::string name;
        std::string message;
    };
    // The near duplicates lie 0.00005 apart in X and Y. The two cases differ only in the second
    // height, 1 against 1.5, which selects the other wording.
    const Case cases[] = {
        {"equal heights", {{0, 0, 1}, {0.00005, 0.00005, 1}, {5, 5, 2}}, 1, "teren",
         "Punkt 1 i 2 mają podobne współrzędne. Dla uzyskania prawidłowego modelu należy usunąć jeden z punktów. Kontynuować ?"},
        {"different heights", {{0, 0, 1}, {0.00005, 0.00005, 1.5}, {5, 5, 2}}, 1, "teren",
         "Punkt 1 i 2 mają podobne współrzędne,a różne wysokości. Dla uzyskania prawidłowego modelu należy usunąć jeden z punktów. Kontynuować ?"},
        {"step beyond the extent", {{0, 0, 1}, {10, 10, 1}, {0, 10, 2}}, 20, "teren", "Za duże cięcie siatki modelu"},
        {"a path for a name", {{0, 0, 1}, {10, 10, 1}, {0, 10, 2}}, 1, "../teren", BadModelFileText},
        {"an empty name", {{0, 0, 1}, {10, 10, 1}, {0, 10, 2}}, 1, "", BadModelFileText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The frame and the interface are shared by the cases, so old messages and table rows have
        // to go before the next one.
        ui.clear();
        f.ClearData(true);
        for (std::size_t i = 0; i < c.points.size(); ++i)
            point(f.Terrain, static_cast<int>(i), std::to_string(i + 1), c.points[i][0], c.points[i][1], c.points[i][2]);
        f.Model.Step = c.step;
        modelName = c.name;
        EXPECT_FALSE(f.ComputeModel());
        ASSERT_FALSE(texts().empty());
        // The first text is compared, so a later message would not hide a wrong reason.
        EXPECT_EQ(texts().front(), c.message);
        EXPECT_FALSE(std::filesystem::exists(path("teren.nmt")));
        // From the project folder, "../teren" leads to its parent, so a name that was wrongly
        // accepted would show up here and not in the folder checked above.
        EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/teren.nmt"));
    }
}

// The stop callback answers true on its fifth call. The count has to stay at 5, which shows that
// the run ends there and does not ask again.
TEST_F(VolumeFrameTest, AStoppedRunLeavesNoModelFile) {
    for (int i = 0; i < 20; ++i) point(f.Terrain, i, std::to_string(i + 1), i * 3.0, (i * 7) % 20, 100 + i % 3);
    int columns = 0;
    f.PollStop = [&] { return ++columns == 5; };
    EXPECT_FALSE(f.ComputeModel());
    EXPECT_EQ(columns, 5);
    EXPECT_FALSE(std::filesystem::exists(path("teren.nmt")));
}

// The outline visits (0,0), (10,10), (10,0), (0,10), so its first and third sides cross at (5,5).
// The same input is run twice, and only the answer to the question decides whether a file appears.
TEST_F(VolumeFrameTest, ATriangleModelWithGapsIsWrittenOnlyWhenTheUserAgrees) {
    // An outline that crosses itself leaves a polygon without an ear.
    const double pts[][2] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {5, 2}};
    for (int i = 0; i < 5; ++i) point(f.Terrain, i, std::to_string(i + 1), pts[i][0], pts[i][1], 100);
    for (int i = 0; i < 4; ++i) point(f.Outline, i, std::to_string(i + 1), pts[i][0], pts[i][1], 100);
    f.TriangleKind = true;
    // After No the builder's error text stays readable in ModelError, and the question shown to
    // the user has to contain it.
    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_FALSE(f.ComputeModel());
    EXPECT_EQ(f.ModelError, "error 1");
    EXPECT_FALSE(std::filesystem::exists(path("teren.nmt")));
    ASSERT_FALSE(texts().empty());
    EXPECT_NE(texts().back().find("error 1"), std::string::npos);
    ui.queueAnswer(kavro::ui::Button::Yes);
    EXPECT_TRUE(f.ComputeModel());
    EXPECT_TRUE(std::filesystem::exists(path("teren.nmt")));
}

// Each failing volume run has to show exactly one message, so a first failure must not set off a
// second one further on.
TEST_F(VolumeFrameTest, VolumeRunsThatFindNothingSaySo) {
    const std::string damaged = path("zly.nmt");
    {
        // A hundred zero bytes stand in for a model file that exists but cannot be read as one.
        std::FILE* out = std::fopen(damaged.c_str(), "wb");
        const char bytes[100] = {};
        std::fwrite(bytes, 1, sizeof bytes, out);
        std::fclose(out);
    }
    struct Case {
        const char* what;
        std::string name;
        bool horizontal;
        std::string message;
    };
    // The last case combines the damaged model with a bad plane and expects only the plane
    // message, so the plane is checked before a complaint about the model. The first three use the
    // same points with a horizontal plane, where they must not matter.
    const Case cases[] = {
        {"no model", "", true, "Brak pliku zawierającego dane modelu terenu"},
        {"a damaged model", "zly", true, BadModelFileText},
        {"a missing model", "brak", true, BadModelFileText},
        {"a plane on one line", "zly", false, "Punkty wyznaczające płaszczyznę odniesienia leżą na jednej linii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        f.Params.ModelName = c.name;
        f.HorizontalPlane = c.horizontal;
        // The three points lie on the line y = x: the cross product 1 * 2 - 1 * 2 is 0, so they
        // define no plane.
        f.Params.PlanePoints = {PointRecord{"a", 0, 0, 1, ""}, PointRecord{"b", 1, 1, 2, ""}, PointRecord{"c", 2, 2, 3, ""}};
        EXPECT_FALSE(f.ComputeVolume());
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0], c.message);
    }
}

// Checks two things: a model run closes an open outline by repeating its first row, and the task
// file carries the tables into a second frame.
TEST_F(VolumeFrameTest, TheTaskFileKeepsTheTablesAndTheOutlineIsClosedByAModel) {
    point(f.Terrain, 0, "1", 0, 0, 12.50);
    point(f.Terrain, 1, "2", 10, 0, 13);
    point(f.Terrain, 2, "3", 0, 10, 14);
    point(f.Outline, 0, "1", 0, 0);
    point(f.Outline, 1, "2", 10, 0);
    point(f.Outline, 2, "3", 0, 10);
    f.Connections[0] = {"1", "2"};
    f.TriangleKind = true;
    ASSERT_TRUE(f.ComputeModel());
    // Three outline rows become four, and the added one carries the number of the first.
    EXPECT_EQ(f.CountRows(f.Outline), 4);
    EXPECT_EQ(f.Outline[3].Number, "1");
    const std::string task = path("t.obj");
    f.WriteTaskFile(task);
    // The second frame gets nothing but the file, so what it holds afterwards has been through the
    // write and the read.
    VolumeFrame g;
    g.ReadTaskFile(task);
    EXPECT_EQ(g.CountRows(g.Terrain), 3);
    EXPECT_EQ(g.Terrain[0].Values[VH], 12.5);
    EXPECT_EQ(g.CountRows(g.Outline), 4);
    EXPECT_EQ(g.CountConnections(), 1);
    // Binary mode keeps the carriage returns, which are part of the expected bytes. The 26 bytes
    // read are 5 + 5 + 5 + 5 + 6, and the zeroed buffer ends the string after them. The height
    // 12.50 is stored as 12.5, without the trailing zero.
    std::FILE* in = std::fopen(task.c_str(), "rb");
    char text[64] = {};
    ASSERT_EQ(std::fread(text, 1, 26, in), 26u);
    std::fclose(in);
    EXPECT_EQ(std::string(text), "[1]\r\n1=1\r\n3=0\r\n4=0\r\n5=12.5");
}

// The ground rises with X as 100 + x / 10, so the section points lie on the model: x = 1 gives
// 100.1 and x = 13 gives 101.3.
TEST_F(VolumeFrameTest, SectionTasksThroughTheModel) {
    int i = 0;
    for (int x = 0; x <= 20; x += 5)
        for (int y = 0; y <= 20; y += 5) point(f.Terrain, i, std::to_string(i + 1), x, y, 100 + x / 10.0), ++i;
    ASSERT_TRUE(f.ComputeModel());
    f.Params.SectionName = "prz1";
    struct Case {
        const char* what;
        double step;
        bool rows;
        std::string name;
        std::string message;
    };
    // The three refusals come first and the written case last, so the file found after the loop
    // can only come from that case.
    const Case cases[] = {
        {"no step", 0, true, "prz1", "Skok interpolacji musi być większy od zera"},
        {"no section points", 5, false, "prz1", "Brak punktów załamań przekroju (fiszka \"Punkty przekroju\")"},
        {"a path for a name", 5, true, "../prz1", "Błędna nazwa zadania przekroju"},
        {"written", 5, true, "prz1", "Zadanie dla modułu przekroje zostało utworzone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        f.Section.Clear();
        if (c.rows) {
            point(f.Section, 0, "A", 1, 1, 100.1);
            point(f.Section, 1, "B", 13, 1, 101.3);
            point(f.Section, 2, "C", 13, 11, 101.3);
        }
        f.Params.SectionStep = c.step;
        f.Params.SectionName = c.name;
        f.Params.SectionBreakPoints = true;
        f.ComputeSection();
        ASSERT_EQ(texts().size(), 1u);
        EXPECT_EQ(texts()[0], c.message);
        EXPECT_EQ(f.CountRows(f.Section), c.rows ? 3 : 0) << "the table keeps its rows";
    }
    EXPECT_TRUE(std::filesystem::exists(path("prz1.prt")));
    // This is where "../prz1" would have ended up.
    EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/prz1.prt"));

    // A break point off the model whose height was to come from it says so
    // and is left out; the task is still written.
    ui.clear();
    f.Section.Clear();
    // Point A at x = -3 lies outside the model, which covers 0 to 20, and has no height of its
    // own. B lies inside and is kept.
    point(f.Section, 0, "A", -3, 1);
    point(f.Section, 1, "B", 13, 1);
    f.Params.SectionInterpolate = true;
    f.Params.SectionName = "prz2";
    EXPECT_TRUE(f.ComputeSection());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Zadany punkt leży poza modelowanym obszarem",
                                                 "Zadanie dla modułu przekroje zostało utworzone"}));
    const std::string task = path("prz2.prt");
    ASSERT_TRUE(std::filesystem::exists(task));
    std::ifstream in(task);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("nr=A"), std::string::npos) << text;
    EXPECT_NE(text.find("nr=B"), std::string::npos) << text;
}

// The mark on a copied point drives the pairing: 1 carries a line on, 2 ends it, 3 ends it and
// joins it back to its start.
TEST_F(VolumeFrameTest, PastedLinesBecomeFixedConnectionsByTheirMarks) {
    TPolStr clipboard(dir.path().toStdString() + "/kody.q");
    f.Env.Clipboard = &clipboard;
    const auto add = [&](const std::string& n, std::int32_t mark) {
        ClipboardPoint c;
        c.Numer = n;
        c.X = 1;
        c.Y = 2;
        c.Id_p = mark;
        clipboard.AddPoint(c);
    };
    using Rows = std::vector<Connection>;
    // Cuts the table down to its filled rows so that contents and order can be compared in one
    // step.
    const auto filled = [&] {
        return Rows(f.Connections.begin(), f.Connections.begin() + f.CountConnections());
    };
    EXPECT_EQ(f.PasteConnections(), 0);  // an empty clipboard

    // A closed line of four points: four pairs, the last back to the first.
    for (const auto& [n, m] : {std::pair{"1", 1}, {"2", 1}, {"3", 1}, {"4", 3}}) add(n, m);
    EXPECT_EQ(f.PasteConnections(), 4);
    EXPECT_EQ(filled(), (Rows{{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "1"}}));
    EXPECT_TRUE(f.Modified);

    // Appended after the filled rows: an open line, a point of its own (mark
    // 0, nothing), a box corner (-1, nothing), and an open line starting at a
    // point copied before (mark 1 + 256), which still joins its line.
    clipboard.ClearPoints();
    for (const auto& [n, m] : {std::pair{"10", 1}, {"11", 1}, {"12", 2}, {"20", 0}, {"21", -1}, {"12", 257},
                               {"13", 1}, {"14", 2}})
        add(n, m);
    EXPECT_EQ(f.PasteConnections(), 4);
    EXPECT_EQ(filled(), (Rows{{"1", "2"}, {"2", "3"}, {"3", "4"}, {"4", "1"}, {"10", "11"}, {"11", "12"},
                              {"12", "13"}, {"13", "14"}}));

    // A line longer than the table fills it up to row 9999.
    clipboard.ClearPoints();
    // Emptying the table first makes row r hold the pair (r, r + 1), because the points are named
    // by their index.
    f.Connections.assign(f.Connections.size(), {});
    for (int i = 0; i < static_cast<int>(f.Connections.size()) + 5; ++i) add(std::to_string(i), 1);
    EXPECT_EQ(f.PasteConnections(), static_cast<int>(f.Connections.size()) - 1);
    // The second last row holds ("9998", "9999"), and the row after it stays blank although more
    // points were offered.
    EXPECT_EQ(f.Connections[f.Connections.size() - 2], Connection("9998", "9999"));
    EXPECT_TRUE(f.Connections.back().first.empty());
}

// Walks through the refusals first (no data set, a field that is not a float, the answer No) and
// only then lets the heights in. Messages are not cleared, so each step looks at the newest one.
TEST_F(VolumeFrameTest, HeightsComeFromTheDataWindowsFieldByPointNumber) {
    point(f.Terrain, 0, "1", 0, 0, 100);
    point(f.Terrain, 1, "p2", 10, 0, 100);
    point(f.Terrain, 2, "3", 0, 10);
    point(f.Terrain, 3, "4", 10, 10, 99);
    // Number 4 is found but has a blank value, which is a different case from a number that is not
    // in the set.
    const std::map<std::string, std::optional<double>> set{{"1", 101.25}, {"p2", 102.5}, {"3", 103.0}, {"4", std::nullopt}};
    DataSetHeights h;
    h.Field = "Wys";
    h.Float = true;
    h.Find = [&set](const std::string& n) -> std::optional<double> {
        const auto it = set.find(n);
        return it == set.end() ? std::nullopt : it->second;
    };

    EXPECT_EQ(f.HeightsFromDataSet(nullptr), 0);
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().back(), "Zbiór danych nie jest otwarty");

    DataSetHeights text = h;
    text.Float = false;
    EXPECT_EQ(f.HeightsFromDataSet(&text), 0);
    EXPECT_EQ(texts().back(), "Aktywne pole w zbiorze danych nie jest typu rzeczywistego");

    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_EQ(f.HeightsFromDataSet(&h), 0);
    EXPECT_EQ(texts().back(), "Wczytać dane H z pola Wys ?");
    EXPECT_EQ(ui.shown().back().message.icon, kavro::ui::Icon::Error);
    // Declining must leave both the heights and the Modified mark as they were.
    EXPECT_EQ(f.Terrain[0].Values[VH], 100);
    EXPECT_FALSE(f.Modified);

    ui.queueAnswer(kavro::ui::Button::Yes);
    // Three of the four rows change. Row 3 had no height before and receives one as well.
    EXPECT_EQ(f.HeightsFromDataSet(&h), 3);
    EXPECT_EQ(f.Terrain[0].Values[VH], 101.25);
    EXPECT_EQ(f.Terrain[1].Values[VH], 102.5);
    EXPECT_EQ(f.Terrain[2].Values[VH], 103.0);
    // A blank value is no height: the row keeps its own.
    EXPECT_EQ(f.Terrain[3].Values[VH], 99);
    EXPECT_TRUE(f.Modified);
}

// Nx and Ny count steps, so 1 and 2 give 2 by 3 nodes. They are stored with Y running fastest.
TEST_F(VolumeFrameTest, TheGridModelGoesToATextFileNodeByNode) {
    GridModel g;
    g.Header.Step = 5;
    g.Header.Nx = 1;
    g.Header.Ny = 2;
    g.Header.Xmin = 1000;
    g.Header.Xmax = 1005;
    g.Header.Ymin = 2000;
    g.Header.Ymax = 2010;
    // The third node, X 1000 and Y 2010, is outside the model, so the text has five lines for six
    // nodes.
    g.Nodes = {{100.25f, true}, {101.5f, true}, {102, false}, {103, true}, {104, true}, {105.75f, true}};
    EXPECT_EQ(GridModelText(g, 2, 2),
              "1000.00 2000.00 100.25\r\n1000.00 2005.00 101.50\r\n1005.00 2000.00 103.00\r\n"
              "1005.00 2005.00 104.00\r\n1005.00 2010.00 105.75\r\n");
    ASSERT_TRUE(WriteFileAtomically(path("siatka.nmt"), EncodeGridModel(g)));
    f.AskModelChoice = [](VolumeParams& p) {
        p.ModelName = "siatka";
        return true;
    };
    const std::string out = dir.path().toStdString() + "/siatka.txt";
    kavro::calc::FileDialogRequest asked;
    kavro::calc::TaskFileDialog() = [&](const kavro::calc::FileDialogRequest& r) -> std::optional<std::string> {
        asked = r;
        return out;
    };
    EXPECT_TRUE(f.ExportModelText());
    // The hook outlives this test and its lambda refers to locals, so it has to be reset before
    // they go out of scope.
    kavro::calc::TaskFileDialog() = nullptr;
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.caption, "Zapisz model w pliku tekstowym");
    EXPECT_EQ(std::filesystem::file_size(out), GridModelText(g, 2, 2).size());
    // A triangle model says so; a missing model says nothing.
    TinModel m;
    m.Vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    m.Triangles = {TinTriangle{{0, 1, 2}}};
    FillTinHeader(m);
    ASSERT_TRUE(WriteFileAtomically(path("siatka.nmt"), EncodeTinModel(m)));
    // The dialog hook is empty by now, so the refusal has to come without a file name being asked
    // for.
    EXPECT_FALSE(f.ExportModelText());
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0], "Model w wersji trójkątów.");
    std::filesystem::remove(path("siatka.nmt"));
    EXPECT_FALSE(f.ExportModelText());
    EXPECT_EQ(texts().size(), 1u);
}

// A counter cut to 16 bits would turn column 65536 into column 0. The test therefore marks that
// column and the last one, and checks both in the written file.
TEST_F(VolumeFrameTest, TheTextExportTakesNodeCountsBeyondSixteenBits) {
    // 70 001 by 2 nodes: counts past 65 535 along X.
    GridModel g;
    g.Header.Step = 1;
    g.Header.Nx = 70000;
    g.Header.Ny = 1;
    g.Header.Xmin = 5500000;
    g.Header.Xmax = 5570000;
    g.Header.Ymin = 6500000;
    g.Header.Ymax = 6500001;
    g.Nodes.assign(70001u * 2u, GridNode{50, true});
    g.Node(70000, 1).H = 75.5f;
    // This one node outside the model lowers the expected count to 140 002 - 1 lines, and its X
    // would be 5500000 + 65536 = 5565536.
    g.Node(65536, 0).Inside = false;
    ASSERT_TRUE(WriteFileAtomically(path("duza.nmt"), EncodeGridModel(g)));
    f.AskModelChoice = [](VolumeParams& p) {
        p.ModelName = "duza";
        return true;
    };
    const std::string out = dir.path().toStdString() + "/duza.txt";
    kavro::calc::TaskFileDialog() = [&](const kavro::calc::FileDialogRequest&) -> std::optional<std::string> { return out; };
    EXPECT_TRUE(f.ExportModelText());
    kavro::calc::TaskFileDialog() = nullptr;
    std::ifstream in(out, std::ios::binary);
    std::string line, last;
    std::size_t lines = 0;
    bool skipped = true;
    while (std::getline(in, line)) {
        ++lines;
        if (line.rfind("5565536.00 6500000.00 ", 0) == 0) skipped = false;
        last = line;
    }
    EXPECT_EQ(lines, 70001u * 2u - 1u);
    EXPECT_TRUE(skipped);
    // getline removes only the line feed, so in binary mode the carriage return stays at the end.
    EXPECT_EQ(last, "5570000.00 6500001.00 75.50\r");
}
