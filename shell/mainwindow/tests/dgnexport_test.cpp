// "Microstation v. 2" in the program on the sample project: the map window's
// command opens the options form (its font table typed by keys), asks before
// replacing a file (and keeps it on No), and writes the whole map, which reads back with the map's objects and
// text lines at their 2000-system coordinates. "M&icrostation" of the map
// and point-table windows: the export dialog in mode "ms", its grids typed,
// a key-in script and a design of 2000-system coordinates.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "core/store/Ttabele.h"
#include "exchange/dgn/Texport_dgn_cz.h"
#include "exchange/dgn/Texport_dgn_p.h"
#include "exchange/dgn/dgncodec.h"
#include "exchange/dgn/dgnreader.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "map/control/mapcontroller.h"
#include "map/window/Tmapa.h"
#include "platform/testsupport/keytyping.h"
#include "platform/db/query.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace dgnexport_e2e_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;
using kavro::mainwindow::TMapForm;

// Points come as lines from themselves to themselves.
bool isPoint(const kavro::dgn::DgnItem& i) {
    // The two ends are compared exactly, without a tolerance, so a very short line whose ends
    // differ at all still counts as a line.
    return i.kind == kavro::dgn::DgnKind::Line && i.points.size() == 2 && i.points[0].x == i.points[1].x &&
           i.points[0].y == i.points[1].y;
}

// Opened in binary mode so that "\r\n" and the raw bytes of a design arrive unchanged. A file that
// can't be opened gives an empty string, which then fails the caller's comparison or search.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Drives the program through its real dialogs and checks the result against two sources: the
// written file read back, and the project's tables queried directly.
class DgnExportWindowTest : public MapWindowsFixture {
protected:
    // The base set-up goes first because the files below are written into its program directory.
    // The two bin files come from the source tree, so the export runs with the program's own data.
    void SetUp() override {
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
        program.write("bin/wzor.dgn", readFile(std::string(KAVRO_SOURCE_DIR) + "/data/bin/wzor.dgn"));
        program.write("bin/color.tbl", readFile(std::string(KAVRO_SOURCE_DIR) + "/data/bin/color.tbl"));
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    // Returns the first column, each value ended by a newline; with `all` false it stops after one
    // row. No rows give an empty string, on which a caller's std::stoi would throw, so the numeric
    // callers ask for COUNT(*), which yields a row even for an empty table.
    std::string query(const std::string& sql, bool all) const {
        // Opened on the project directory, so table names in the SQL are paths relative to it,
        // such as "name.map/o.db".
        kavro::db::Query q(project());
        q.exec(sql);
        std::string out;
        while (q.next()) {
            out += q.asString(0) + "\n";
            if (!all) break;
        }
        return out;
    }

    // Triggers the command with `file` named in its options form; with
    // `fontNumber` the font table's first row gets it typed by keys
    // (Enter in "Nr. MS"), then OK. The options form's title.
    std::string exportTo(QAction* item, const std::string& file, int fontNumber = -1) {
        // Stays empty if the options form never appears, so a caller that compares the title
        // notices it.
        std::string title;
        // Queued before the trigger because item->trigger() does not return while the modal form
        // is open; the timer fires inside the form's own event loop. The captured locals stay
        // alive since exportTo is still on the stack.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Texport_dgn_p*>(QApplication::activeModalWidget());
            if (!d) return;
            title = d->windowTitle().toStdString();
            d->file_name->setText(QString::fromStdString(file));
            if (fontNumber >= 0) {
                // The same trick one level deeper: Czcionki->click() blocks while the font table
                // is open, so the code that fills it has to be queued first.
                QTimer::singleShot(0, [&] {
                    auto* t = qobject_cast<Texport_dgn_cz*>(QApplication::activeModalWidget());
                    if (!t) return;
                    t->activateWindow();
                    // Typed keys go to the active window's focus widget, so typing waits up to two
                    // seconds for the font table to become active.
                    if (!QTest::qWaitForWindowActive(t, 2000)) return;
                    t->grid->setFocus();
                    t->grid->setCurrentCell(0, Texport_dgn_cz::ColNumber);
                    kavro::testing::typeText(QString::number(fontNumber));
                    // Enter ends the cell's edit, so the number is in the grid before OK is
                    // clicked.
                    kavro::testing::typeKey(Qt::Key_Return);
                    t->OK->click();
                });
                d->Czcionki->click();
            }
            // Reached after the font table has closed. The export starts here, and any question it
            // asks is answered from the queue the test filled beforehand.
            d->OK->click();
        });
        item->trigger();
        // Lets the timer run even when the command opened no form; it then finds no matching modal
        // widget and returns without touching anything.
        QApplication::processEvents();
        return title;
    }
};

// Exports twice to one path: first refused, then accepted with font number 5. The design is then
// compared with the map's tables by count, kind, text and position, and finally the saved settings
// and the raw bytes are checked.
TEST_F(DgnExportWindowTest, TheSampleMapIsWrittenAsADesignAfterTheQuestionOnTheExistingFile) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    // The command works on the active child window, so the map's sub-window is made active, and
    // events processed, before the command is looked up.
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();

    QAction* item = CommandAction(*form, CommandId::Microstationv21);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Microstation v. 2");
    ASSERT_TRUE(item->isEnabled());

    // An existing file and No: it stays as it was.
    const std::string file = program / "export/mapa.dgn";
    // Five plain letters stand where the design would go, so a single written byte would show in
    // the comparison below.
    program.write("export/mapa.dgn", "stary");
    // The answer has to be queued before the command runs, because the question comes up while
    // exportTo is still waiting.
    ui.queueAnswer(kavro::ui::Button::No);
    EXPECT_EQ(exportTo(item, file), "Eksport do MicroStation (dgn)");
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Plik już istnieje, czy zastąpić go nowym ?");
    EXPECT_EQ(readFile(file), "stary");

    // Yes: the design replaces it, nothing else is said.
    const std::size_t said = ui.shown().size();
    // The count taken before this run lets the check below demand exactly one new message: the
    // question again, with no error or notice after it.
    ui.queueAnswer(kavro::ui::Button::Yes);
    exportTo(item, file, 5);
    ASSERT_EQ(ui.shown().size(), said + 1) << ::testing::PrintToString(shownTexts());
    EXPECT_EQ(ui.shown().back().message.text, "Plik już istnieje, czy zastąpić go nowym ?");
    // A finished export leaves no ".part" file beside its target.
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));

    // The whole file is decoded by the program's own reader. An error stops the test here, as the
    // counts below would mean nothing.
    const kavro::dgn::DgnDesign d = kavro::dgn::ReadDgn(readFile(file), {});
    ASSERT_EQ(d.error, "");
    // The opening quote is part of this prefix and each query adds the closing one: prefix + o.db"
    // gives "name.map/o.db" as one quoted table name.
    const std::string folder = "\"" + std::string(SampleTableName) + ".map/";
    const int objects = std::stoi(query("SELECT COUNT(*) FROM " + folder + "o.db\"", false));
    std::vector<std::string> lines;
    {
        // A label may hold several lines, and each is expected as a text element of its own. A
        // stored "a\nb" gives two entries here: the split takes "a", and the newline that query()
        // adds after each row ends "b".
        std::stringstream all(query("SELECT Napis FROM " + folder + "n.db\" WHERE Napis <> ''", true));
        for (std::string line; std::getline(all, line);)
            if (!line.empty() && line != "\r") lines.push_back(line);
    }
    // Both guards keep the comparisons below from passing on an empty map, where 0 would equal 0.
    ASSERT_GT(objects, 0);
    ASSERT_FALSE(lines.empty());

    // Closed kinds (plain, parcel, land use) are shapes.
    int shapes = 0, texts = 0, other = 0, points = 0;
    // A multiset ignores the order of the elements but still counts repeats, so a label that
    // occurs twice must be written twice.
    std::multiset<std::string> written;
    const MapExtent e = map->Content()->Controller().Table().GetMapExtent();
    for (const kavro::dgn::DgnItem& i : d.items) {
        // Points are taken out first: they are of kind Line too, and would otherwise be counted in
        // `other` and break the comparison with the object count.
        if (isPoint(i)) {
            ++points;
            continue;
        }
        if (i.kind == kavro::dgn::DgnKind::Text) {
            ++texts;
            written.insert(i.text);
            continue;
        }
        (i.kind == kavro::dgn::DgnKind::Shape ? shapes : other)++;
        // East is the map's Y, north its X: inside the map's extent.
        for (const kavro::dgn::DgnPoint& p : i.points) {
            // The tolerance is a millimetre, room for rounding to the design's whole units: at
            // 10000 units to the metre it equals ten of them.
            EXPECT_GE(p.x, e.MinY - 1e-3);
            EXPECT_LE(p.x, e.MaxY + 1e-3);
            EXPECT_GE(p.y, e.MinX - 1e-3);
            EXPECT_LE(p.y, e.MaxX + 1e-3);
        }
    }
    // A plane of 32-bit units at 10000 to the metre reaches about 214748 m from its centre. A
    // coordinate above 7000000 can therefore come back right just when the design's origin was
    // moved to the map.
    EXPECT_GT(e.MinY, 7e6);  // the 2000 system: off a plane centred on 0, 0
    // One element per object: none split, dropped or doubled. Together with the shape count below
    // this also fixes how many are open lines.
    EXPECT_EQ(shapes + other, objects);
    // The main window shows points with a number: all but helper points.
    EXPECT_EQ(points, std::stoi(query("SELECT COUNT(*) FROM \"" + std::string(SampleTableName) +
                                      ".db\" WHERE pomoc IS NULL OR pomoc <> 2147483647", false)));
    EXPECT_GT(points, 0);
    EXPECT_EQ(shapes, std::stoi(query("SELECT COUNT(*) FROM " + folder + "o.db\" WHERE Typ IN ('z', 'd', 'u')", false)));
    EXPECT_EQ(texts, static_cast<int>(lines.size()));
    // Compares the contents as well, which catches a wrong character that leaves the number of
    // texts unchanged.
    EXPECT_EQ(written, std::multiset<std::string>(lines.begin(), lines.end()));

    // The form's choices are kept; texts of the first font take number 5.
    const std::string ini = readFile(ProgramBinFile("exp_ms.ini"));
    // The search includes the line end, so the whole value has to match: "srodek=1\r\n" would not
    // be found in "srodek=10\r\n".
    EXPECT_NE(ini.find("nazwa_pliku=" + file + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("srodek=1\r\n"), std::string::npos);
    const std::size_t fonts = ini.find("[czcionki]\r\n");
    ASSERT_NE(fonts, std::string::npos);
    // The first "=" after the section header belongs to the section's first key, the row that was
    // typed into. std::stoi reads its digits and stops at the line end.
    const std::size_t eq = ini.find('=', fonts);
    ASSERT_NE(eq, std::string::npos);
    const int code = std::stoi(ini.substr(eq + 1));
    // The font number sits in the low byte and the higher bits are left out of the check: a code
    // of 261 (256 + 5) would pass as 5.
    EXPECT_EQ(code & 0xFF, 5);
    const std::string b = readFile(file);
    // Read as unsigned bytes: with a signed char the end mark 0xFF would be -1 and the loop's test
    // would not recognise it.
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    int fives = 0;
    // Walks the raw elements. Each starts with four bytes: the level, the type in the low seven
    // bits of the second, and a word count for what follows. A count of 48 gives a step of 4 + 2 *
    // 48 = 100 bytes. A first byte of 0xFF ends the design, and the size test keeps the header
    // inside the buffer.
    for (std::size_t pos = 0; pos + 4 <= b.size() && p[pos] != 0xFF; pos += 4 + 2 * kavro::dgn::GetWord(p + pos + 2))
        if ((p[pos + 1] & 0x7F) == 17) fives += p[pos + 36] == 5;
    EXPECT_GT(fives, 0);
}

// Objects 300 km north and south of the sample: the extent no longer fits
// the design plane. What lies off it is listed before anything is written;
// No writes nothing, Yes the design without it.
TEST_F(DgnExportWindowTest, WhatLiesOffThePlaneIsListedFirstAndWrittenOnlyWithoutIt) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->Content(), nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();
    // The live table of the open map, so objects stored through it belong to the map the command
    // exports.
    Ttabele& t = map->Content()->Controller().Table();
    // A copy taken before anything is added, so both far objects and the later checks are measured
    // from the sample's own extent.
    const MapExtent e = t.GetMapExtent();
    // Stores an open line of two vertices, running 10 m north and 10 m east, and returns its
    // number. The table's vertex buffer is shared, so both vertices and the count are set anew on
    // each call.
    const auto far = [&](double x) {
        t.Vertices[0] = {-1, x, e.MinY, 0};
        t.Vertices[1] = {-1, x + 10, e.MinY + 10, 0};
        t.VertexCount = 2;
        double area = 0;
        return t.StoreObject(-1, 1, 257, 'o', false, area);
    };
    // The extra 10 makes the pair symmetric: the northern line ends at MaxX + 300010 and the
    // southern one starts at MinX - 300010. The middle of the enlarged extent therefore stays the
    // middle of the sample, and 300 km is past the plane's half width of about 214.7 km.
    const std::int32_t north = far(e.MaxX + 3e5), south = far(e.MinX - 3e5 - 10);
    ASSERT_GT(north, 0);
    ASSERT_GT(south, 0);

    QAction* item = CommandAction(*form, CommandId::Microstationv21);
    ASSERT_NE(item, nullptr);
    // The small file makes the export folder exist while the target does not, so no question about
    // replacing a file gets mixed into the messages counted below.
    program.write("export/.keep", "");
    const std::string file = program / "export/daleko.dgn";
    const std::string head = "Poza obszarem projektu MicroStation leżą:\n";
    const std::string question = "\nZapisać projekt bez nich ?";

    ui.queueAnswer(kavro::ui::Button::No);
    exportTo(item, file);
    ASSERT_EQ(ui.shown().size(), 1u) << ::testing::PrintToString(shownTexts());
    const std::string listed = ui.shown().back().message.text;
    // The whole text is compared, so a third object in the list, a missing one or another order
    // would fail.
    EXPECT_EQ(listed, head + "obiekt " + std::to_string(north) + "\nobiekt " + std::to_string(south) + "\n" + question);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));

    // The refused run wrote nothing, so this run too asks a single question and the total becomes
    // two.
    ui.queueAnswer(kavro::ui::Button::Yes);
    exportTo(item, file);
    ASSERT_EQ(ui.shown().size(), 2u) << ::testing::PrintToString(shownTexts());
    const kavro::dgn::DgnDesign d = kavro::dgn::ReadDgn(readFile(file), {});
    ASSERT_EQ(d.error, "");
    // Nothing written lies past the plane's half width of the centre.
    const double half = 2147483648.0 / 10000;
    // The map's Y is the design's x, so cy is later compared with p.x and cx with p.y. The extent
    // from before the far lines serves here because they were placed evenly around it.
    const double cy = (e.MinY + e.MaxY) / 2, cx = (e.MinX + e.MaxX) / 2;
    const std::string folder = "\"" + std::string(SampleTableName) + ".map/";
    // Counted after both far lines were stored, so the number includes them and the design must
    // hold two fewer.
    const int objects = std::stoi(query("SELECT COUNT(*) FROM " + folder + "o.db\"", false));
    int written = 0;
    // Texts and points are left out, which leaves the elements that come from map objects; each
    // adds 1 when the condition holds.
    for (const kavro::dgn::DgnItem& i : d.items) written += i.kind != kavro::dgn::DgnKind::Text && !isPoint(i);
    EXPECT_EQ(written, objects - 2);
    for (const kavro::dgn::DgnItem& i : d.items)
        for (const kavro::dgn::DgnPoint& p : i.points) {
            EXPECT_LE(std::fabs(p.x - cy), half);
            EXPECT_LE(std::fabs(p.y - cx), half);
        }
}

// From the point-table window, the active child: the same map.
TEST_F(DgnExportWindowTest, ThePointTableWindowWritesItsMapToo) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::ShowTableWindows(*form, project(), SampleTableName);
    QApplication::processEvents();
    kavro::mainwindow::TPointTableForm* table = nullptr;
    // Both kinds of window may be among the children, so the point table is picked by its type.
    for (const auto& sub : form->ChildWindows())
        if (auto* w = qobject_cast<kavro::mainwindow::TPointTableForm*>(sub->widget())) table = w;
    ASSERT_NE(table, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
    QApplication::processEvents();
    // Makes sure the command below starts from the point table; with a map window active the test
    // would just repeat the first one.
    ASSERT_EQ(form->ActiveChild(), table);

    program.write("export/.keep", "");
    const std::string file = program / "export/tabela.dgn";
    QAction* item = CommandAction(*form, CommandId::Microstationv21);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    exportTo(item, file);
    // The target is new and the sample fits the plane, so neither question has a reason to appear.
    EXPECT_TRUE(ui.shown().empty()) << ::testing::PrintToString(shownTexts());
    const kavro::dgn::DgnDesign d = kavro::dgn::ReadDgn(readFile(file), {});
    ASSERT_EQ(d.error, "");
    const std::string folder = "\"" + std::string(SampleTableName) + ".map/";
    int written = 0;
    for (const kavro::dgn::DgnItem& i : d.items) written += i.kind != kavro::dgn::DgnKind::Text && !isPoint(i);
    EXPECT_EQ(written, std::stoi(query("SELECT COUNT(*) FROM " + folder + "o.db\"", false)));
}


// "M&icrostation": the dialog's level column and "Parametry" grids typed by
// keys, then "SCR" or "DGN" chosen and the file named in the save dialog.
class MicroStationKeyInTest : public DgnExportWindowTest {
protected:
    void SetUp() override {
        DgnExportWindowTest::SetUp();
        // The template comes from the source tree into the program's dgn folder, and the line
        // after it makes the export folder exist.
        program.write("dgn/szablon.dgn", readFile(std::string(KAVRO_SOURCE_DIR) + "/data/dgn/szablon.dgn"));
        program.write("export/.keep", "");
    }
    // Types into one grid cell as a user does. The first key goes to the grid and opens an editor,
    // and the following ones must go to that editor, so the receiver is looked up again for each
    // key.
    static void type(QTableWidget* g, int row, int col, const QString& text) {
        g->setFocus();
        g->setCurrentCell(row, col);
        QApplication::processEvents();
        const auto editor = [g]() -> QWidget* {
            // An editor that has closed may remain a child of the viewport until Qt deletes it,
            // hence the visibility test. With none open the grid itself takes the key.
            for (QLineEdit* l : g->viewport()->findChildren<QLineEdit*>())
                if (l->isVisible()) return l;
            return g;
        };
        for (QChar ch : text) QTest::keyClicks(editor(), QString(ch));
        QTest::keyClick(editor(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Runs the command; in its dialog the first selected row's level becomes
    // 9, line style 1 at every scale code 2, and the export goes to `file`.
    std::string run(QAction* item, bool design, const std::string& file) {
        std::string title;
        // Queued before the trigger for the same reason as in exportTo: the command blocks while
        // its dialog is open.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<kavro::exchange::Tfrmexpms*>(QApplication::activeModalWidget());
            if (!d) return;
            title = d->windowTitle().toStdString();
            int row = -1;
            // Stops at the first row ticked in column 0. If none is ticked, the row stays -1, no
            // level is typed, and the caller's search for level 9 fails.
            for (int r = 0; r < d->grid->rowCount() && row < 0; ++r)
                if (d->grid->item(r, 0)->checkState() == Qt::Checked) row = r;
            if (row >= 0) type(d->grid, row, 5, "9");
            // The page is brought to the front before typing, since a grid on a hidden page can't
            // take the focus.
            d->page1->setCurrentWidget(d->tab_par);
            QApplication::processEvents();
            for (int t = 0; t < 4; ++t) {
                // Each of the four scales has its own grid of line codes, so the scale is selected
                // before its grid is typed into.
                d->msScales->setCurrentIndex(t);
                type(d->msLineCodes[t], 0, 0, "2");
            }
            (design ? d->dgn : d->scr)->setChecked(true);
            QTimer::singleShot(0, [&] {
                auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!f) return;
                f->selectFile(QString::fromStdString(file));
                // accept() is a protected slot of QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(f, "accept");
            });
            d->BitBtn1->click();
        });
        item->trigger();
        QApplication::processEvents();
        return title;
    }
};

// Runs the dialog twice on one map, as a script and as a design, retyping the same settings each
// time. The level typed in the grid has to turn up in both outputs.
TEST_F(MicroStationKeyInTest, FromTheMapWindowAScriptAndADesign) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_NE(map, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map->parentWidget()));
    QApplication::processEvents();
    QAction* item = CommandAction(*form, CommandId::Microstation1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "M&icrostation");
    ASSERT_TRUE(item->isEnabled());

    const std::string scr = program / "export/mapa.scr";
    // rfind with position 0 tests for a prefix: it returns 0 when the title starts with this text.
    // The scale number after "1:" is left open.
    EXPECT_EQ(run(item, false, scr).rfind("Eksport do Microstation - Skala mapy 1:", 0), 0u);
    EXPECT_TRUE(ui.shown().empty()) << ::testing::PrintToString(shownTexts());
    const std::string script = readFile(scr);
    EXPECT_NE(script.find("lv=9\r\n"), std::string::npos);
    EXPECT_NE(script.find("\r\nFiledesign\r\n"), std::string::npos);

    // The design: a new one is centred on the map, so the 2000-system
    // coordinates fit its plane and come back within the map's extent.
    const std::string dgn = program / "export/mapa.dgn";
    run(item, true, dgn);
    const kavro::dgn::DgnDesign d = kavro::dgn::ReadDgn(readFile(dgn), {});
    ASSERT_EQ(d.error, "");
    ASSERT_FALSE(d.items.empty());
    const MapExtent e = map->Content()->Controller().Table().GetMapExtent();
    int onLevel9 = 0;
    for (const kavro::dgn::DgnItem& i : d.items) {
        onLevel9 += i.level == 9;
        for (const kavro::dgn::DgnPoint& p : i.points) {
            // The margin of 50 m is loose, yet a design whose origin was lost would miss the
            // extent by more than a million metres.
            EXPECT_GE(p.x, e.MinY - 50);
            EXPECT_LE(p.x, e.MaxY + 50);
            EXPECT_GE(p.y, e.MinX - 50);
            EXPECT_LE(p.y, e.MaxX + 50);
        }
    }
    EXPECT_GT(onLevel9, 0);
    EXPECT_GT(e.MinY, 1e6) << "the sample lies in the 2000 system";
}

// The same dialog started from the point table. One script is enough to show that the typed level
// reaches the output from this window too.
TEST_F(MicroStationKeyInTest, FromThePointTableWindow) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    kavro::mainwindow::ShowTableWindows(*form, project(), SampleTableName);
    QApplication::processEvents();
    kavro::mainwindow::TPointTableForm* table = nullptr;
    for (const auto& sub : form->ChildWindows())
        if (auto* w = qobject_cast<kavro::mainwindow::TPointTableForm*>(sub->widget())) table = w;
    ASSERT_NE(table, nullptr);
    form->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
    QApplication::processEvents();
    QAction* item = CommandAction(*form, CommandId::Microstation1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const std::string scr = program / "export/tabela.scr";
    run(item, false, scr);
    // Also covers a script that was not written: it reads as an empty string, in which the search
    // finds nothing.
    EXPECT_NE(readFile(scr).find("lv=9\r\n"), std::string::npos);
}

}  // namespace dgnexport_e2e_test
