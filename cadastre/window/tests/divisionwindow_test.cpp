// The division window driven by its controls: the fields each mode shows,
// the hatched preview, a real target, the refusal of lines that cut more than
// two sides (the star through its vertex, the U-shape across both arms) and a
// closed object divided into two valid ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "cadastre/window/TProjekt_dzialek.h"
#include "core/edits/geoshandle.h"
#include "core/edits/tests/edits_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/options.h"

namespace {

using edits_test::EditsFixture;
using namespace kavro::cadastre;

// Opens the window on objects really stored in the fixture's tables, so the tests can compare the
// window's figures with what OK leaves in the files.
class DivisionWindow : public EditsFixture {
protected:
    // The base fixture comes first, since env.Tables takes the address of its list. Area texts
    // such as "100.00" depend on the two decimals set here.
    void SetUp() override {
        EditsFixture::SetUp();
        options.AreaUnit = "m2";
        options.AreaDecimals = 2;
        env.Options = &options;
        env.Tables = &list();
    }
    // A closed object z through new points at these coordinates.
    std::int32_t closedObject(std::initializer_list<std::pair<double, double>> pts) {
        // Each point is stored before its vertex is built, because the vertex needs the id the
        // point file gave it. The first point is not repeated at the end: type 'z' makes the ring
        // closed.
        std::vector<VertexEntry> e;
        int k = 0;
        for (const auto& [x, y] : pts) {
            const std::string n = "s" + std::to_string(++k);
            store_test::StoreFixture::addPoints(pointFile(), {{n, x, y, -1, 0, 1}});
            e.push_back({idOf(n), x, y, 0});
        }
        return store('z', e);
    }
    std::unique_ptr<TProjekt_dzialek> open(std::int32_t idO) {
        // EXPECT is used here because ASSERT returns without a value, which a function returning
        // the window cannot do.
        DivisionObject o;
        EXPECT_EQ(LoadDivisionObject(t(), idO, o), DivisionLoad::Loaded);
        auto w = std::make_unique<TProjekt_dzialek>(nullptr, table_, o, env);
        // The window has to be shown, as isVisible() of a child is false while its parent is
        // hidden.
        w->show();
        QApplication::processEvents();
        return w;
    }
    static void type(QLineEdit* e, const QString& text) {
        // Selecting the old text first makes the keys replace it instead of adding to it. Real key
        // events also emit textEdited, which setText would not.
        e->selectAll();
        QTest::keyClicks(e, text);
        QApplication::processEvents();
    }
    static void setCell(QTableWidget* g, int row, int column, const QString& text) {
        // The cell's item must already exist, since item() gives null for an empty cell. In
        // "punkty", columns 2 and 3 take the X and Y of a point.
        g->item(row, column)->setText(text);
        QApplication::processEvents();
    }
    // The number of records in the object table, taken before and after OK to show whether
    // anything was stored.
    std::int64_t objects() { return count(mapFile("o")); }

    // Declared before env, which keeps a pointer to it, so it is destroyed after env.
    Topcja options;
    CadastreEnv env;
};

TEST_F(DivisionWindow, ModesShowTheirFieldsAndThePreviewHatchesTheDesignedPart) {
    const std::int32_t square = closedObject({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto w = open(square);
    EXPECT_EQ(w->obl_obiektu->text().toStdString(), "100.00");
    EXPECT_EQ(w->pow_box->title().toStdString(), "Powierzchnia [m2]:");
    ASSERT_EQ(w->linia->count(), 6);
    struct Case {
        int mode;
        bool angleEnabled, angleShown, offsetShown, targetEnabled;
    };
    // Shown and enabled are checked apart: modes 0 and 4 show the angle but lock it, while mode 5
    // puts the offset in its place and locks the target area.
    for (const Case& c : {Case{0, false, true, false, true}, Case{2, true, true, false, true},
                          Case{3, true, true, false, true}, Case{4, false, true, false, true},
                          Case{5, false, false, true, false}}) {
        w->linia->setCurrentIndex(c.mode);
        QApplication::processEvents();
        EXPECT_EQ(w->kat->isEnabled(), c.angleEnabled) << c.mode;
        EXPECT_EQ(w->kat->isVisible(), c.angleShown) << c.mode;
        EXPECT_EQ(w->odsuniecie->isVisible(), c.offsetShown) << c.mode;
        EXPECT_EQ(w->projektowana->isEnabled(), c.targetEnabled) << c.mode;
    }
    // "pod azymutem" 100 g for 40 m2: the south 4 m, hatched red.
    w->linia->setCurrentIndex(3);
    // An azimuth of 100 g is a right angle, so the line runs along Y across the full 10 m of the
    // square, and 40 m2 / 10 m gives the 4 m strip.
    type(w->kat, "100");
    type(w->projektowana, "40");
    EXPECT_EQ(w->obl_projekt->text().toStdString(), "40.00");
    EXPECT_EQ(w->nowe->item(0, 2)->text().isEmpty(), false);
    QWidget* preview = w->findChild<QWidget*>("podglad");
    ASSERT_NE(preview, nullptr);
    const QImage img = preview->grab().toImage();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Loose limits count nearly red pixels too, so blending at the edges of the hatch
            // lines does not decide the result.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
        }
    EXPECT_GT(red, 50);
    // Zooming in and back.
    w->findChild<QToolButton*>("powieksz")->click();
    w->findChild<QToolButton*>("pomniejsz")->click();
    // A real target with no projection equals the mathematical one.
    type(w->rz_projektowana, "30");
    EXPECT_EQ(w->projektowana->text().toStdString(), "30.00");
    EXPECT_EQ(w->obl_projekt->text().toStdString(), "30.00");
    // "odwrotnie" keeps the area on the other side of the reversed line.
    w->odwrotnie->setChecked(true);
    QApplication::processEvents();
    // Had only the side been swapped, the field would read 100 - 30 = 70.00. That it stays at
    // 30.00 shows the line was placed anew for the same target.
    EXPECT_EQ(w->obl_projekt->text().toStdString(), "30.00");
}

// Both "Projektowana:" fields show a whole area of 14 characters.
TEST_F(DivisionWindow, TheTargetAreaFieldsHoldFourteenCharacters) {
    auto w = open(closedObject({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    for (QLineEdit* e : {w->projektowana, w->rz_projektowana}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->maxLength(), 14);
        const QFontMetrics fm(e->font());
        // Eleven digits, the point and two decimals make the 14 characters. The width is measured
        // in the field's own font and compared after the frame on both sides is taken off.
        const int text = fm.horizontalAdvance(QStringLiteral("12345678901.23"));
        EXPECT_GE(e->width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4, text);
    }
    // The wide fields must not push the window past a screen 1366 pixels wide.
    EXPECT_LE(w->frameGeometry().width(), 1366);
}

TEST_F(DivisionWindow, LinesCuttingMoreSidesThanADivisionTakesAreRefusedOnOK) {
    // Six tips at radius 50 and six notches at radius 20 around (50, 50). The last vertex,
    // (67.321, 40), is a notch.
    const std::int32_t star = closedObject({{100, 50}, {67.321, 60}, {75, 93.301}, {50, 70}, {25, 93.301},
                                            {32.679, 60}, {0, 50}, {32.679, 40}, {25, 6.699}, {50, 30},
                                            {75, 6.699}, {67.321, 40}});
    // The U has an area of 100 x 100 - 70 x 40 = 7200 m2: a base 30 m deep in X and two arms, each
    // 30 m wide in Y.
    const std::int32_t u = closedObject({{0, 0}, {0, 100}, {100, 100}, {100, 70}, {30, 70}, {30, 30}, {100, 30},
                                         {100, 0}});
    const std::int64_t before = objects();
    const std::string message =
        "Nowa granica, przecina więcej niż\r\njeden bok działki, co nie pozwala\r\ndokonać poprawnego podziału.";
    {
        // Through the star's vertex (67.321, 40) for 600 m2: the line that
        // holds it leaves the vertex across two further sides.
        auto w = open(star);
        w->linia->setCurrentIndex(4);
        setCell(w->punkty, 0, 2, "67.321");
        setCell(w->punkty, 0, 3, "40");
        type(w->projektowana, "600");
        ASSERT_TRUE(w->Result().HasLine);
        // The area is worked out again from the line's direction, to show that the line does meet
        // the target. The refusal below is then due to the sides it cuts and not to a failed
        // search.
        EXPECT_NEAR(TPodzial_obiektow::SideArea(w->Object().Ring, 67.321, 40, w->Result().dX, w->Result().dY), 600,
                    1e-6);
        // The count before the click lets the next check prove that OK added exactly one message.
        const std::size_t shown = ui_.shown().size();
        w->OKBtn->click();
        ASSERT_EQ(ui_.shown().size(), shown + 1);
        EXPECT_EQ(ui_.shown().back().message.text, message);
        // A refusal leaves the window open, so the line can still be changed.
        EXPECT_TRUE(w->isVisible());
    }
    {
        // The U-shape cut east-west across both arms.
        auto w = open(u);
        w->linia->setCurrentIndex(3);
        type(w->kat, "100");
        type(w->projektowana, "3600");
        // Half of 7200 m2 puts the line at X = 40: the base gives 100 x 30 = 3000 and both arms 60
        // x 10 = 600. There it cuts both sides of each arm, four crossings in all.
        EXPECT_EQ(w->Result().Crossings.size(), 4u);
        const std::size_t shown = ui_.shown().size();
        w->OKBtn->click();
        ASSERT_EQ(ui_.shown().size(), shown + 1);
        EXPECT_EQ(ui_.shown().back().message.text, message);
    }
    EXPECT_EQ(objects(), before);
}

TEST_F(DivisionWindow, AClosedObjectIsDividedAlongTheOffsetLineIntoTwoValidObjects) {
    const std::int32_t square = closedObject({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    auto w = open(square);
    w->linia->setCurrentIndex(5);
    setCell(w->punkty, 0, 2, "0");
    setCell(w->punkty, 0, 3, "5");
    setCell(w->punkty, 1, 2, "10");
    setCell(w->punkty, 1, 3, "5");
    type(w->odsuniecie, "2");
    // The base line at Y = 5 moved by 2 splits the square into strips of 7 m and 3 m, hence the
    // 70.00 expected next.
    ASSERT_EQ(w->Result().Crossings.size(), 2u);
    EXPECT_EQ(w->obl_projekt->text().toStdString(), "70.00");
    // Moved off the object, the line leaves nothing to divide: OK stores
    // nothing (no copy of the object) and closes.
    {
        auto off = open(square);
        off->linia->setCurrentIndex(5);
        setCell(off->punkty, 0, 2, "0");
        setCell(off->punkty, 0, 3, "5");
        setCell(off->punkty, 1, 2, "10");
        setCell(off->punkty, 1, 3, "5");
        type(off->odsuniecie, "20");
        // A line that misses the object is still a line: HasLine is true and only the crossings
        // are empty. Moved by 20 from Y = 5, it lies outside the square on either side.
        EXPECT_TRUE(off->Result().HasLine);
        EXPECT_TRUE(off->Result().Crossings.empty());
        const std::int64_t before = objects();
        off->OKBtn->click();
        EXPECT_EQ(off->result(), QDialog::Accepted);
        EXPECT_EQ(objects(), before);
        // The square must survive this inner window, because the outer one still has to divide it.
        EXPECT_TRUE(hasObject(square));
    }
    // The two rows of "nowe" are the new boundary points; the numbers typed here are looked up
    // again at the end of the test.
    setCell(w->nowe, 0, 0, "700");
    setCell(w->nowe, 1, 0, "701");
    w->OKBtn->click();
    QApplication::processEvents();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    // The original object is gone: the two parts replace it.
    EXPECT_FALSE(hasObject(square));
    double total = 0;
    int parts = 0;
    kavro::db::Table o = kavro::db::Table::open(mapFile("o"), kavro::db::OpenMode::ReadOnly);
    for (o.first(); !o.eof(); o.next()) {
        if (o.field("Typ").asString() != "z") continue;
        const auto idO = static_cast<std::int32_t>(o.field("Id_o").asInteger());
        // LoadObject fills the shared Vertices buffer of the table, so the ring is copied out and
        // the count set back to 0 before the next object is loaded.
        ASSERT_TRUE(t().LoadObject(idO, objectId(idO), 'z'));
        std::vector<kavro::edits::PlanePoint> ring;
        for (int i = 0; i < t().VertexCount; ++i) ring.push_back({t().Vertices[i].X, t().Vertices[i].Y});
        t().VertexCount = 0;
        kavro::edits::detail::GeosHandle g;
        auto poly = g.polygon(ring);
        ASSERT_TRUE(poly);
        // GEOS calls a ring that crosses itself invalid, which a check of the area alone could let
        // through.
        EXPECT_TRUE(g.isValid(poly.get()));
        total += g.area(poly.get());
        ++parts;
    }
    EXPECT_EQ(parts, 2);
    // The parts must add up to the square, 70 + 30 = 100: a gap between them would lower the sum
    // and an overlap would raise it.
    EXPECT_NEAR(total, 100, 1e-9);
    EXPECT_TRUE(hasPoint(idOf("700")));
}

}  // namespace
