// The division of a parcel in the program on the sample project: the parcel
// 101-102-105-106 highlighted on the map, "Podział obiektu", the line
// "równoległa" along 101-102 for half its area, the new points numbered,
// "Raport" and OK: two parcels valid for GEOS replace it, the neighbour's
// shared side runs through the new point and the areas add up.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cadastre/divisionsolver.h"
#include "cadastre/window/TProjekt_dzialek.h"
#include "core/edits/geoshandle.h"
#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "platform/db/table.h"
#include "settings/paths.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/cadastreform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"
#include "tools/sampleproject/sampleproject.h"

namespace parceldivision_test {

using kavro::db::OpenMode;
using kavro::db::Table;
using kavro::db::Value;
using kavro::testing::onModal;

// One parcel as read from the store. Numbers and Points run in step, one entry per corner in the
// order of the ring. Area stays 0 and Valid false when GEOS can't build a polygon.
struct DivisionRing {
    std::int32_t IdO = 0;
    std::vector<std::string> Numbers;
    std::vector<std::int32_t> Points;
    double Area = 0;
    bool Valid = false;
};

// Sets up the sample project with the cadastre, report and map windows, and reads parcels back
// from the store as rings with areas. The tests take such a reading before the division and
// another after it, and compare the two, so the result is checked on stored data and not on what
// the window shows.
class ParcelDivisionTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterCadastreWindows();
        kavro::mainwindow::RegisterReportWindows();
        kavro::mainwindow::RegisterMapWindow();
    }
    void TearDown() override {
        // The window is destroyed before the window types it may still use are unregistered.
        form.reset();
        kavro::mainwindow::UnregisterCadastreWindows();
        kavro::mainwindow::UnregisterReportWindows();
        // An empty opener replaces the one set for maps, so it doesn't carry over to later tests.
        RegisterWindowOpener(LayoutKind::Map, {});
        MainFormFixture::TearDown();
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }
    static void settle() {
        // Handling one event can post others, so several passes are made; a single one could leave
        // the later events waiting.
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
    }
    // Types into a grid cell as the user does.
    static void typeCell(QTableWidget* g, int row, int column, const QString& text) {
        QTableWidgetItem* item = g->item(row, column);
        ASSERT_NE(item, nullptr);
        g->scrollToItem(item);
        // Taken after the scroll, since scrolling moves the cell within the viewport.
        const QPoint at = g->visualItemRect(item).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        // The first click makes the cell current and the double click opens its editor.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QLineEdit* editor = nullptr;
        // Editors of earlier cells may still exist hidden, so the visible one is taken.
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr) << row << " " << column;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Return ends the edit and hands the text to the grid; settle then lets the window work
        // out what depends on it.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    // The parcels of the map with their corners' numbers, areas and GEOS's verdict.
    std::vector<DivisionRing> parcels(Ttabele& t) {
        // Works in two steps: the ids of all "d" objects are collected and the object table is
        // closed, then each object is loaded. Loading fills the shared vertex array of `t`, so its
        // contents are copied into the ring before the next object is loaded.
        std::vector<DivisionRing> out;
        std::vector<std::pair<std::int32_t, std::int32_t>> ids;
        {
            Table o = t.O.openAnother(OpenMode::ReadOnly);
            o.setIndex("");
            for (o.first(); !o.eof(); o.next())
                if (o.field("Typ").asString() == "d")
                    ids.emplace_back(static_cast<std::int32_t>(o.field("Id_o").asInteger()),
                                     static_cast<std::int32_t>(o.field("Id").asInteger()));
        }
        Table points = t.Points.openAnother(OpenMode::ReadOnly);
        points.setIndex("");
        for (const auto& [idO, first] : ids) {
            DivisionRing r;
            r.IdO = idO;
            EXPECT_TRUE(t.LoadObject(idO, first, 'd'));
            std::vector<kavro::edits::PlanePoint> ring;
            for (int i = 0; i < t.VertexCount; ++i) {
                const VertexEntry& v = t.Vertices[static_cast<std::size_t>(i)];
                r.Points.push_back(v.PointId);
                // A corner whose point isn't found gets an empty number, which keeps Numbers as
                // long as Points.
                r.Numbers.push_back(points.findKey({Value(v.PointId)}) ? points.field("Numer").asString() : "");
                ring.push_back({v.X, v.Y});
            }
            // Empties the shared vertex list again, so the map working on the same table doesn't
            // find a loaded object left over from this reading.
            t.VertexCount = 0;
            kavro::edits::detail::GeosHandle g;
            auto poly = g.polygon(ring);
            // The null test comes first, as a ring that makes no polygon has nothing to ask GEOS
            // about.
            r.Valid = poly && g.isValid(poly.get());
            r.Area = poly ? g.area(poly.get()) : 0;
            out.push_back(r);
        }
        return out;
    }
    // Compares the corners as a set with the same count, so neither the starting corner nor the
    // direction matters: 105, 106, 101, 102 matches 101, 102, 105, 106. A fifth corner makes it
    // false.
    static bool holds(const DivisionRing& r, std::initializer_list<const char*> numbers) {
        return r.Numbers.size() == numbers.size() &&
               std::all_of(numbers.begin(), numbers.end(), [&](const char* n) {
                   return std::find(r.Numbers.begin(), r.Numbers.end(), n) != r.Numbers.end();
               });
    }
    std::unique_ptr<TMainForm> form;
};

TEST_F(ParcelDivisionTest, HalfOfTheParcelAlongItsSideReplacesItAndTheNeighbourTakesTheNewPoint) {
    form = start();
    ASSERT_TRUE(form->Usable());
    // Filled in just when empty, so a work table set by the start is respected.
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa& m = *map->Content();
    Ttabele& t = m.Controller().Table();

    // The parcel layer is the editable one.
    {
        Table opis = t.Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            opis.edit();
            // Layers of type "d" become editable and the others are switched off, so the new
            // parcels have one kind of layer to go to.
            opis.field("Edytowalna").setBool(opis.field("Typ_w").asString() == "d");
            opis.post();
        }
    }
    // The controller keeps its own note of the editable layer, so it has to be told after the
    // table was changed behind its back.
    m.Controller().UpdateEditableLayerInfo();
    ASSERT_GT(m.Controller().EditableLayer(), 0);

    const std::vector<DivisionRing> before = parcels(t);
    ASSERT_EQ(before.size(), 2u);
    // The iterators point into `before`, which is constant and lives to the end of the test, so
    // they stay valid after the division. The two parcels share the side 102-105.
    const auto divided = std::find_if(before.begin(), before.end(),
                                      [](const DivisionRing& r) { return holds(r, {"101", "102", "105", "106"}); });
    const auto neighbour = std::find_if(before.begin(), before.end(),
                                        [](const DivisionRing& r) { return holds(r, {"102", "103", "104", "105"}); });
    ASSERT_NE(divided, before.end());
    ASSERT_NE(neighbour, before.end());
    const double area = divided->Area;
    const double half = area / 2;
    // The register may not exist yet, which counts as no reports. The number is needed because the
    // later check looks for exactly one more.
    const std::int64_t reportsBefore = [&] {
        const std::string f = project() + "/pro/raporty.db";
        return std::filesystem::exists(f) ? Table::open(f, OpenMode::ReadOnly).recordCount() : 0;
    }();

    // "Podział obiektu" of the map's popup on the highlighted parcel.
    m.Controller().HighlightElement(divided->IdO, 'd');
    QAction* divide = nullptr;
    for (QAction* a : m.findChildren<QAction*>())
        if (a->objectName() == "Podziaobiektu1") divide = a;
    ASSERT_NE(divide, nullptr);
    bool shown = false;
    // Queued before the trigger for the same reason as in other modal tests: the trigger returns
    // after the window has closed.
    onModal<TProjekt_dzialek>([&](TProjekt_dzialek* w) {
        shown = true;
        EXPECT_EQ(w->windowTitle().toStdString(), "Podział obiektu");
        // The highlight is already gone from the map by the time the window is up.
        EXPECT_FALSE(m.Controller().Selection().HasHighlight);
        w->linia->setCurrentIndex(0);
        EXPECT_EQ(w->linia->currentText().toStdString(), "równoległa");
        typeCell(w->punkty, 0, 0, "101");
        typeCell(w->punkty, 1, 0, "102");
        EXPECT_TRUE(w->punkty->item(1, 2)->text().endsWith(".35"));
        // The field takes the area divided by 10000. Eight decimals round it by at most
        // 0.000000005, which is 0.00005 in the units of the map and well inside the 0.001 allowed
        // when the halves are compared.
        QTest::keyClicks(w->projektowana, QString::number(half / 10000, 'f', 8));
        settle();
        // The line cuts the ring twice, so two new points are expected: the first row of the grid
        // is filled and the third stays empty.
        ASSERT_EQ(w->Result().Crossings.size(), 2u);
        EXPECT_FALSE(w->nowe->item(0, 2)->text().isEmpty());
        EXPECT_TRUE(w->nowe->item(2, 2)->text().isEmpty());
        // OK without numbers: the window says so and stays.
        const std::size_t messages = ui.shown().size();
        w->OKBtn->click();
        settle();
        // Counted against the number before the click, so messages shown earlier don't matter.
        ASSERT_EQ(ui.shown().size(), messages + 1);
        // The first 29 characters are compared, which is the length of the expected beginning; the
        // rest of the message is left open.
        EXPECT_EQ(ui.shown().back().message.text.substr(0, 29), "Obliczony punkt nie ma numeru");
        ASSERT_TRUE(w->isVisible());
        typeCell(w->nowe, 0, 0, "900");
        typeCell(w->nowe, 1, 0, "901");
        // The report is made before OK, because OK closes the window.
        w->rap_btn->click();
        settle();
        w->OKBtn->click();
        settle();
    });
    divide->trigger();
    settle();
    ASSERT_TRUE(shown);

    // The report went into the register under "PODZIAŁ OBIEKTU" (group 3).
    {
        Table reports = Table::open(project() + "/pro/raporty.db", OpenMode::ReadOnly);
        EXPECT_EQ(reports.recordCount(), reportsBefore + 1);
        reports.setIndex("");
        // The new report is expected as the last record.
        reports.last();
        EXPECT_EQ(reports.field("grupa").asInteger(), 3);
    }

    const std::vector<DivisionRing> after = parcels(t);
    ASSERT_EQ(after.size(), 3u);
    // The divided parcel must not live on under its old id: both parts are new objects.
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const DivisionRing& r) { return r.IdO == divided->IdO; }));
    double sum = 0;
    std::vector<const DivisionRing*> parts;
    for (const DivisionRing& r : after) {
        EXPECT_TRUE(r.Valid) << r.IdO;
        // The neighbour keeps its id and is left out of the sum, so what remains has to be the two
        // parts.
        if (r.IdO == neighbour->IdO) continue;
        parts.push_back(&r);
        sum += r.Area;
    }
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NEAR(sum, area, 1e-6);
    // The parts add up to the old area, so if the smaller one is half of it, the larger one is
    // too.
    EXPECT_NEAR(std::min(parts[0]->Area, parts[1]->Area), half, 1e-3);
    // The neighbour's side 102-105 runs through the new point 900 or 901.
    const auto now = std::find_if(after.begin(), after.end(), [&](const DivisionRing& r) { return r.IdO == neighbour->IdO; });
    ASSERT_NE(now, after.end());
    // Four corners before, and one more where the dividing line meets the shared side. Without it
    // the two borders would no longer have the same points.
    EXPECT_EQ(now->Numbers.size(), 5u);
    const bool takesNewPoint = std::any_of(now->Numbers.begin(), now->Numbers.end(),
                                           [](const std::string& n) { return n == "900" || n == "901"; });
    EXPECT_TRUE(takesNewPoint);
    // The added corner lies on the straight side, so the neighbour's area may not change beyond
    // rounding.
    EXPECT_NEAR(now->Area, neighbour->Area, 1e-6);

    const std::vector<std::string> faults = kavro::store::testing::MapConsistencyFaults(t);
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_EQ(all, "");
}

TEST_F(ParcelDivisionTest, WithoutAnEditableLayerTheDivisionSaysSo) {
    form = start();
    ASSERT_TRUE(form->Usable());
    if (GlobalOptions->WorkTableName.empty()) GlobalOptions->WorkTableName = SampleTableName;
    kavro::mainwindow::TMapForm* map = kavro::mainwindow::OpenMapWindow(*form, project(), SampleTableName);
    ASSERT_TRUE(map && map->Content());
    kavro::mapwindow::Tmapa& m = *map->Content();
    {
        Table opis = m.Controller().Table().Opis.openAnother();
        opis.setIndex("");
        for (opis.first(); !opis.eof(); opis.next()) {
            opis.edit();
            // Every layer is closed for editing, so the division has nowhere to put new parcels.
            // The block ends before the controller is refreshed, which closes this handle first.
            opis.field("Edytowalna").setBool(false);
            opis.post();
        }
    }
    m.Controller().UpdateEditableLayerInfo();
    const std::vector<DivisionRing> before = parcels(m.Controller().Table());
    ASSERT_FALSE(before.empty());
    // A parcel is highlighted all the same, so the missing layer is the reason for the refusal and
    // not a missing selection.
    m.Controller().HighlightElement(before[0].IdO, 'd');
    // The construction bar's button reaches the same division.
    map->activateWindow();
    kavro::mainwindow::CommandAction(*form, kavro::mainwindow::CommandId::itm_podz)->trigger();
    settle();
    ASSERT_FALSE(ui.shown().empty());
    EXPECT_EQ(ui.shown().back().message.text, "Nie ma warstwy edytowalnej");
    // The refusal must come before any change to the store, so the number of parcels stays the
    // same.
    EXPECT_EQ(parcels(m.Controller().Table()).size(), before.size());
}

}  // namespace parceldivision_test
