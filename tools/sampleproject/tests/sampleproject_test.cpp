// The sample project: a true project of the data store, made once and never
// overwritten, and named in c.INI only when c.INI names no project.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "core/store/tests/store_fixture.h"
#include "core/codes/samplecodes.h"
#include "map/symbols/linestyles.h"
#include "map/templates/templatestore.h"
#include "settings/testsupport/programfolders.h"
#include "tools/sampleproject/sampleproject.h"

namespace {

using kavro::db::Table;
using kavro::db::Value;
using store_test::configParser;
using store_test::readFile;
using store_test::sqliteShell;

// A scratch program folder; the program-wide variables as the program sets
// them for the project (restored afterwards).
class SampleProjectTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX inside the string itself, so tmpl then holds the name of a new
    // folder unique to this run. Each test thus gets its own program folder.
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/sample-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
    }
    // The table list goes first, so that the project's databases are let go before their folder is
    // deleted.
    void TearDown() override {
        list_.reset();
        std::filesystem::remove_all(root_);
    }

    // The folder the sample is expected in; it is spelled out here instead of being built from
    // SampleProjectName, so a changed constant makes the tests fail.
    std::string project() const { return root_ + "/projekty/przyklad"; }

    // Opens the made project as the program does.
    Tlisttabele& open() {
        // These variables are set only here, after MakeSampleProject has run: the first test
        // checks that the call puts ProgramDir back to its earlier value.
        ProgramDir = root_;
        ProjectsDir = root_ + "/projekty";
        // The code table is the bin/i_k1.db that MakeSampleProject wrote or found; it is loaded
        // before the list is given a pointer to it.
        codes_.Folder = root_ + "/bin";
        codes_.TableName = "i_k1";
        codes_.Load();
        list_ = std::make_unique<Tlisttabele>(project(), &options_, true, &codes_);
        return *list_;
    }

    std::string root_;
    // Keeps the folder variables as they were before the test; open() overwrites them, and
    // SavedProgramDir() gives the earlier value to compare with.
    ScopedProgramFolders folders_;
    Topcja options_;
    tkodk codes_;
    // Declared last and so destroyed first: the list holds pointers to options_ and codes_, which
    // must outlive it.
    std::unique_ptr<Tlisttabele> list_;
};

// Checks one fresh project from three sides: the report of the call, the files as outside tools
// read them (Python and the sqlite shell, each skipped when not installed), and the tables as the
// store itself opens them.
TEST_F(SampleProjectTest, MakesATrueProjectOfTheStore) {
    const SampleProjectReport r = MakeSampleProject(root_);
    EXPECT_TRUE(r.ProjectCreated);
    EXPECT_TRUE(r.CodeTableWritten);
    EXPECT_TRUE(r.LastProjectSet);
    EXPECT_EQ(r.ProjectFolder, project());

    // The K1 objects window has templates of the sample codes, every kind
    // of element among them, each tied to a code of the dictionary.
    EXPECT_TRUE(r.TemplatesWritten);
    {
        namespace tp = kavro::templates;
        tp::TemplateStore store(root_ + "/bin");
        // Long code to short code of the sample dictionary, the pair each template must repeat.
        std::map<std::int32_t, std::string> known;
        for (const CodeRecord& c : SampleK1Codes()) known[c.kod_l] = c.kod_z;
        std::set<std::string> kinds;
        ASSERT_FALSE(store.Layers().empty());
        for (const std::string& layer : store.Layers())
            for (const tp::TemplateRecord& t : store.TemplatesOfLayer(layer)) {
                // The ASSERT must come before the lookup below: operator[] on a map would add an
                // empty entry for an unknown code instead of reporting it.
                ASSERT_TRUE(known.count(t.Kod_l)) << t.Kod_z;
                EXPECT_EQ(known[t.Kod_l], t.Kod_z);
                const auto elements = store.ElementsOf(t.Id);
                EXPECT_FALSE(elements.empty()) << t.Kod_z;
                for (const tp::ElementRecord& e : elements) {
                    kinds.insert(e.Typ);
                    // A symbol element has to carry the code of its own template; elements of the
                    // other kinds are not held to this.
                    if (e.Typ == tp::SymbolType) EXPECT_EQ(e.Kod_l, t.Kod_l) << t.Kod_z;
                }
            }
        // Compared as whole sets, so a kind that no template uses fails the test just as an
        // unknown kind does.
        EXPECT_EQ(kinds, (std::set<std::string>{tp::SymbolType, tp::TextType, tp::OpenType, tp::ClosedType}));
    }
    // The project is built in a folder beside its final place, so whatever the build left behind
    // would show up in this listing.
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/projekty"))
        EXPECT_EQ(e.path().filename(), "przyklad") << "no scratch folder is left";
    EXPECT_EQ(ProgramDir, folders_.SavedProgramDir()) << "the program-wide variables are restored";

    // Python's own parser reads the INI files here, so a mistake shared by the program's writer
    // and reader would still be noticed.
    if (store_test::havePython()) {
        // The scale under the table's name; the store must give the same 500 as MapScale below.
        EXPECT_EQ(configParser(project() + "/projekt.INI", "Dane mapy", "pomiar"), "500");
        // The computations' work table.
        EXPECT_EQ(configParser(project() + "/projekt.INI", "Dane podstawowe", "Nazwa roboczego"), "pomiar");
        EXPECT_EQ(configParser(project() + "/opcje.INI", "dok", "poludnik"), "2");
        EXPECT_EQ(configParser(project() + "/opcje.INI", "dok", "odwzorowanie"), "3");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "projekt", "projekt"), "przyklad");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "tabela"), "pomiar");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "baza"), project());
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "ile", "mapa"), "1");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "state"), "wsmaximized");
    }
    if (store_test::haveSqliteShell()) {
        // The shell ends its output with a line break, hence the "\n" in the expected text.
        EXPECT_EQ(sqliteShell(root_ + "/bin/i_k1.db", "SELECT count(*) FROM data"),
                  std::to_string(SampleK1Codes().size()) + "\n");
    }
    // The literal is split because a hex escape takes every hex digit that follows: "\xb3ek" would
    // be read as the escape b3e and then k. Byte b3 is the letter ł in code page 1250.
    EXPECT_NE(readFile(project() + "/opis.txt").find("dzia\xb3" "ek"), std::string::npos) << "code page 1250";

    Tlisttabele& list = open();
    // The raw file above is in code page 1250, while this text is compared in the encoding of the
    // source, so the line also proves the conversion on reading.
    EXPECT_EQ(list.GetDescriptionLine(2), "Układ współrzędnych 2000, strefa 7 (południk 21°)");
    ScopedTable t(list, "pomiar");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->HasMapTables());
    EXPECT_EQ(t->MapScale, 500);

    // Points: surveyed ones only, with sample codes, in zone 7 of the 2000 system.
    std::set<std::int32_t> codeIds;
    for (const CodeRecord& c : SampleK1Codes()) codeIds.insert(c.id_k);
    std::map<std::int64_t, std::pair<double, double>> points;
    // A separate read-only handle, so that this walk has a cursor of its own.
    Table p = t->Points.openAnother(kavro::db::OpenMode::ReadOnly);
    // The pattern of the table walks in these tests: hasCurrent() keeps an empty table out of the
    // loop, and eof() after next() ends it behind the last row.
    for (p.first(); p.hasCurrent();) {
        EXPECT_NE(p["pomoc"].asInteger(), kavro::store::HelperPointMark);
        EXPECT_TRUE(codeIds.count(static_cast<std::int32_t>(p["Kod"].asInteger()))) << p["Numer"].asString();
        EXPECT_GT(p["warstwa"].asInteger(), 1) << "every point is on its code's layer";
        const double x = p["x"].asFloat(), y = p["y"].asFloat();
        // In the 2000 system y begins with the zone number, and the central meridian lies at 500
        // 000: zone 7 (21° / 3) has it at 7 500 000. The accepted range is therefore the first 100
        // km east of the 21° meridian.
        EXPECT_TRUE(x > 5'700'000 && x < 5'900'000 && y > 7'500'000 && y < 7'600'000) << x << " " << y;
        // Kept by point id for the vertex check further down.
        points[p["Id_p"].asInteger()] = {x, y};
        p.next();
        if (p.eof()) break;
    }
    EXPECT_GE(points.size(), 20u);
    if (store_test::haveSqliteShell()) {
        // The map holds one entry per id while the shell counts rows, so a repeated Id_p would
        // make the two numbers differ.
        EXPECT_EQ(sqliteShell(project() + "/pomiar.db", "SELECT count(*) FROM data"),
                  std::to_string(points.size()) + "\n");
    }

    // Layers: one per code, and the parcel and text layers, in order.
    std::map<std::int64_t, std::string> kinds;
    std::vector<std::string> names;
    // The walk must follow the display order, since the next check expects Kolej to run 1, 2, 3
    // without a gap or a repeat.
    t->Opis.setIndex("koleji");
    std::int64_t kolej = 0;
    for (t->Opis.first(); t->Opis.hasCurrent();) {
        EXPECT_EQ(t->LayerFields.Kolej->asInteger(), ++kolej);
        names.push_back(t->LayerFields.Nazwa->asString());
        kinds[t->LayerFields.Nr->asInteger()] = t->LayerFields.Typ_w->asString();
        t->Opis.next();
        if (t->Opis.eof()) break;
    }
    for (const char* name : {"Warstwa_zerowa", "BUDM", "PGR", "OGR", "Działki", "Opisy"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

    // Objects load back through the buffer, every vertex on its point.
    std::map<std::string, int> letters;
    // The rows are gathered before any object is loaded, so the loads do not happen in the middle
    // of a walk through the same table.
    std::vector<std::tuple<std::int32_t, std::int32_t, char, std::int64_t>> objects;
    t->O.setIndex("");
    for (t->O.first(); t->O.hasCurrent();) {
        objects.emplace_back(static_cast<std::int32_t>(t->ObjectFields.Id_o->asInteger()),
                             static_cast<std::int32_t>(t->ObjectFields.Id->asInteger()),
                             t->ObjectFields.Typ->asString()[0], t->ObjectFields.Warstwa->asInteger());
        ++letters[t->ObjectFields.Typ->asString()];
        t->O.next();
        if (t->O.eof()) break;
    }
    // Two parcels (d), two open lines (o) and three closed areas (z), and no other letter.
    EXPECT_EQ(letters, (std::map<std::string, int>{{"d", 2}, {"o", 2}, {"z", 3}}));
    for (const auto& [idO, id, typ, layer] : objects) {
        SCOPED_TRACE(idO);
        ASSERT_TRUE(t->LoadObject(idO, id, typ));
        EXPECT_GE(t->VertexCount, 3);
        for (int k = 0; k < t->VertexCount; ++k) {
            const VertexEntry& v = t->Vertices[static_cast<std::size_t>(k)];
            ASSERT_TRUE(points.count(v.PointId)) << k;
            // Exact equality of doubles is meant: a vertex must carry the very coordinates stored
            // for its point, not recomputed ones.
            EXPECT_EQ(points[v.PointId], std::make_pair(v.X, v.Y));
        }
        // A parcel belongs on a layer of kind d and a closed area on one of kind b. For an open
        // line the expected value is the layer's own kind, so the comparison cannot fail for it.
        const std::string kind = typ == 'd' ? "d" : typ == 'z' ? "b" : kinds[layer];
        EXPECT_EQ(kinds[layer], kind) << "the layer's kind";
    }
    // The two parcels share their boundary.
    EXPECT_EQ(t->CZ.recordCount(), 7);
    // Counts for each boundary record how many links point to it. The common side is linked from
    // both parcels, the outer sides from one.
    std::map<std::int64_t, int> links;
    t->DP.setIndex("");
    for (t->DP.first(); t->DP.hasCurrent();) {
        ++links[t->LinkFields.Id_cz->asInteger()];
        t->DP.next();
        if (t->DP.eof()) break;
    }
    EXPECT_EQ(std::count_if(links.begin(), links.end(), [](const auto& e) { return e.second == 2; }), 1);

    // Texts, each inside its own box.
    std::vector<std::string> texts;
    t->N.setIndex("");
    for (t->N.first(); t->N.hasCurrent();) {
        texts.push_back(t->TextFields.Napis->asString());
        // x grows upwards on the map and y to the right, so a text that hangs from its upper left
        // corner reaches to a smaller x and a larger y than its anchor.
        EXPECT_LT(t->TextFields.Min_x->asFloat(), t->TextFields.X->asFloat());
        EXPECT_GT(t->TextFields.Max_y->asFloat(), t->TextFields.Y->asFloat());
        t->N.next();
        if (t->N.eof()) break;
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "12/3"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ul. Jaworowa"), texts.end());
}

// What the first map shows: the fence and the kerb in the styles the shipped
// line-type table gives them at 1:500, a hatched area, and texts that stand
// clear of every line of the map.
TEST_F(SampleProjectTest, MapShowsStylesHatchAndTextsClearOfLines) {
    // Works in ground coordinates from the tables alone: it resolves each object's line type with
    // the shipped tables, collects all segments, and then tests every text rectangle against every
    // segment.
    MakeSampleProject(root_);
    // The line tables come from the source tree's data/bin, not from the scratch bin folder that
    // MakeSampleProject fills.
    const std::string bin = std::string(KAVRO_SOURCE_DIR) + "/data/bin";
    LineStyleSet set = ParseLineStyleSet(readFile(bin + "/linie.txt"), 0).value();
    set.LineTypes = ParseLineTypeTable(readFile(bin + "/line.txt")).value();
    // The count is kept apart from the vector, so it has to be set again after the types are
    // replaced.
    set.LineTypeCount = static_cast<std::int32_t>(set.LineTypes.size());
    const LineStyleSet sets[] = {set};

    Tlisttabele& list = open();
    ScopedTable t(list, "pomiar");
    ASSERT_TRUE(t);
    std::map<std::int64_t, std::string> layerNames;
    t->Opis.setIndex("");
    for (t->Opis.first(); t->Opis.hasCurrent();) {
        layerNames[t->LayerFields.Nr->asInteger()] = t->LayerFields.Nazwa->asString();
        t->Opis.next();
        if (t->Opis.eof()) break;
    }

    // Every segment of the map's chains, for the texts below.
    std::vector<std::pair<VertexEntry, VertexEntry>> segments;
    std::map<std::string, int> styles;  // layer name -> style at 1:500
    int hatched = 0;
    struct Row {
        std::int32_t idO, id;
        char typ;
        std::int64_t layer, lineType, pattern;
    };
    std::vector<Row> rows;
    t->O.setIndex("");
    for (t->O.first(); t->O.hasCurrent();) {
        rows.push_back({static_cast<std::int32_t>(t->ObjectFields.Id_o->asInteger()),
                        static_cast<std::int32_t>(t->ObjectFields.Id->asInteger()), t->ObjectFields.Typ->asString()[0],
                        t->ObjectFields.Warstwa->asInteger(), t->ObjectFields.Typ_l->asInteger(),
                        t->ObjectFields.wzor->asInteger()});
        t->O.next();
        if (t->O.eof()) break;
    }
    for (const Row& r : rows) {
        ASSERT_TRUE(t->LoadObject(r.idO, r.id, r.typ));
        const int n = t->VertexCount;
        for (int k = 0; k + 1 < n; ++k) segments.emplace_back(t->Vertices[static_cast<std::size_t>(k)], t->Vertices[static_cast<std::size_t>(k + 1)]);
        // A closed area does not repeat its first vertex, so the side from the last back to the
        // first is added here. With two vertices that side would only double the one already
        // taken.
        if (r.typ == 'z' && n > 2) segments.emplace_back(t->Vertices[static_cast<std::size_t>(n - 1)], t->Vertices[0]);
        // One style is kept per layer name; with several objects on a layer the last one read
        // decides.
        styles[layerNames[r.layer]] = ResolveLineType(static_cast<std::uint16_t>(r.lineType), 0, sets).Style;
        if (r.typ == 'z' && r.pattern >= 2 && r.pattern <= 7) ++hatched;
    }
    EXPECT_EQ(styles["OGR"], 5) << "the fence of linie.txt";
    EXPECT_EQ(styles["KRA"], 10) << "the kerb of linie.txt";
    EXPECT_GE(hatched, 1);

    // A text's rectangle on the ground: its anchor is the upper left corner,
    // its height W and each character D millimetres of paper at 1:500.
    const double s = t->MapScale / 1000.0;
    int seen = 0;
    t->N.setIndex("");
    for (t->N.first(); t->N.hasCurrent();) {
        const std::string text = t->TextFields.Napis->asString();
        const double x = t->TextFields.X->asFloat(), y = t->TextFields.Y->asFloat();
        const double h = t->TextFields.W->asFloat() * s;
        // size() counts bytes, so a letter of several bytes makes the rectangle wider than the
        // text, never narrower.
        const double w = static_cast<double>(text.size()) * t->TextFields.D->asFloat() * s;
        const double x0 = x - h, x1 = x, y0 = y, y1 = y + w;
        for (const auto& [a, b] : segments) {
            // The segment misses the rectangle when it lies wholly to one
            // side of it or of the rectangle's corners.
            bool misses = std::max(a.X, b.X) < x0 || std::min(a.X, b.X) > x1 || std::max(a.Y, b.Y) < y0 ||
                          std::min(a.Y, b.Y) > y1;
            if (!misses) {
                // The sign of the cross product tells on which side of the line a-b a corner lies.
                // With a = (0, 0) and b = (10, 0), corner (5, 2) gives 20 and (5, -2) gives -20:
                // mixed signs mean that the line passes between them. A corner exactly on the line
                // gives 0 and counts as touching. The captures are named anew because C++17
                // lambdas cannot capture structured bindings directly.
                auto side = [&a = a, &b = b](double px, double py) { return (b.X - a.X) * (py - a.Y) - (b.Y - a.Y) * (px - a.X); };
                const double c[4] = {side(x0, y0), side(x0, y1), side(x1, y0), side(x1, y1)};
                misses = std::all_of(c, c + 4, [](double v) { return v > 0; }) ||
                         std::all_of(c, c + 4, [](double v) { return v < 0; });
            }
            EXPECT_TRUE(misses) << '"' << text << "\" crosses the line " << a.X << " " << a.Y << " - " << b.X << " "
                                << b.Y;
        }
        ++seen;
        t->N.next();
        if (t->N.eof()) break;
    }
    // Without this count an empty text table would pass, as the loop above would check nothing.
    EXPECT_EQ(seen, 5);
}

TEST_F(SampleProjectTest, LeavesWhatExists) {
    // A code table and a last project of the user's own.
    std::filesystem::create_directories(root_ + "/bin");
    // An empty table is enough to count as existing; the record count of 0 further down shows that
    // no sample codes were added to it.
    kavro::db::createTable(root_ + "/bin/i_k1.db", CodeTableDefinition());
    store_test::writeFile(root_ + "/bin/c.INI", "[projekt]\r\nprojekt=moj\r\n");
    SampleProjectReport r = MakeSampleProject(root_);
    EXPECT_TRUE(r.ProjectCreated);
    EXPECT_FALSE(r.CodeTableWritten);
    EXPECT_FALSE(r.LastProjectSet);
    EXPECT_TRUE(r.TemplatesWritten);
    // Templates of the user's own are never replaced.
    {
        // The block closes this store before the next call opens the same templates.
        kavro::templates::TemplateStore store(root_ + "/bin");
        store.Clear();
        store.AddTemplate({0, "MOJ", 999, "moj obiekt", "MOJE"});
    }
    // By now the project exists too, so this call has nothing to make and must leave the user's
    // single layer alone.
    EXPECT_FALSE(MakeSampleProject(root_).TemplatesWritten);
    EXPECT_EQ(kavro::templates::TemplateStore(root_ + "/bin").Layers(), std::vector<std::string>{"MOJE"});
    EXPECT_EQ(Table::open(root_ + "/bin/i_k1.db").recordCount(), 0);
    EXPECT_EQ(readFile(root_ + "/bin/c.INI"), "[projekt]\r\nprojekt=moj\r\n");

    // Made again: nothing of the project changes.
    const std::string ini = readFile(project() + "/projekt.INI");
    const std::string points = readFile(project() + "/pomiar.db");
    store_test::writeFile(root_ + "/bin/c.INI", "[projekt]\r\nprojekt=\r\n");
    // The steps are independent: the project is left as it is, yet c.INI is still filled in,
    // because its project name is empty.
    r = MakeSampleProject(root_);
    EXPECT_FALSE(r.ProjectCreated);
    EXPECT_TRUE(r.LastProjectSet) << "an empty project name is no project";
    EXPECT_EQ(readFile(project() + "/projekt.INI"), ini);
    EXPECT_EQ(readFile(project() + "/pomiar.db"), points);
    if (store_test::havePython()) {
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "projekt", "projekt"), "przyklad");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "tabela"), "pomiar");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "baza"), project());
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "ile", "mapa"), "1");
        EXPECT_EQ(configParser(root_ + "/bin/c.INI", "mapa1", "state"), "wsmaximized");
    }
}

// The folder alone decides, even empty and without projekt.INI. The report names it as found on
// disk, and on a file system that tells case apart no second folder may appear beside it.
TEST_F(SampleProjectTest, AFolderOfTheSameNameInOtherCaseIsTheProject) {
    std::filesystem::create_directories(root_ + "/projekty/Przyklad");
    const SampleProjectReport r = MakeSampleProject(root_);
    EXPECT_FALSE(r.ProjectCreated);
    EXPECT_EQ(r.ProjectFolder, root_ + "/projekty/Przyklad");
    EXPECT_FALSE(std::filesystem::exists(project()));
    EXPECT_TRUE(std::filesystem::is_empty(root_ + "/projekty/Przyklad"));
}

}  // namespace
