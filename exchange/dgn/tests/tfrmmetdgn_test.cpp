// The DGN import's progress window: the bar and the count follow the
// elements, "Przerwij" pressed while the import runs stops it with what
// was stored kept and told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <optional>

#include "core/edits/tests/edits_fixture.h"
#include "exchange/dgn/ImportDgnFile.h"
#include "exchange/dgn/Tfrmmetdgn.h"
#include "exchange/dgn/tests/dgnbuild.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace tfrmmetdgn_test {

// Drives the window by hand, without an import. Step returns whether the run should stop, so it is
// false until the button is clicked and true from then on. The label and bar move at 100, stay put
// at 150 and move again at the total of 250. Finish still sets its closing texts after a stop.
TEST(TfrmmetdgnTest, CountBarAndStop) {
    Tfrmmetdgn w;
    EXPECT_EQ(w.windowTitle(), "Importuje ......");
    EXPECT_EQ(w.lp->text(), "Punktów :");
    w.Start(250);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.m->isVisible());
    EXPECT_EQ(w.m->maximum(), 250);
    EXPECT_EQ(w.lp->text(), "Obiektów : 0 z 250");
    EXPECT_FALSE(w.Step(100));
    EXPECT_EQ(w.lp->text(), "Obiektów : 100 z 250");
    EXPECT_EQ(w.m->value(), 100);
    // Between the steps the window is left alone.
    EXPECT_FALSE(w.Step(150));
    EXPECT_EQ(w.m->value(), 100);
    EXPECT_FALSE(w.Step(250));
    EXPECT_EQ(w.lp->text(), "Obiektów : 250 z 250");
    QTest::mouseClick(w.Przerwij, Qt::LeftButton);
    EXPECT_TRUE(w.Stopped());
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Step(251));
    w.Finish();
    EXPECT_EQ(w.lp2->text(), "Importowanie zakończone.");
    EXPECT_EQ(w.Przerwij->text(), "OK");
}

class DgnProgressImportTest : public edits_test::EditsFixture {};

TEST_F(DgnProgressImportTest, PrzerwijStopsTheImportKeepingWhatWasStored) {
    using namespace dgn_test;
    std::string design = Tcb();
    // 250 separate lines on one level, so the object count in the database equals the number of
    // elements imported.
    for (int i = 0; i < 250; ++i) design += Line(1, {i * 100, 0}, {i * 100, 500});
    design += End();
    const std::string path = root_ + "/linie.dgn";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // import opens it.
    std::ofstream(path, std::ios::binary) << design;
    const auto choose = [](const kavro::dgn::DgnDesign&) { return std::optional<kavro::dgn::DgnImportOptions>(kavro::dgn::DgnImportOptions{}); };

    struct Case {
        int stopAt;  // -1: never
        std::int64_t objects;
        const char* title;
    };
    // Both runs store into the same table, so the second adds 250 to the 100 already there. That
    // is why the check below compares the growth since `before`, not the total.
    const Case cases[] = {{100, 100, "Import przerwany"}, {-1, 250, "Import zakończono"}};
    std::int64_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stopAt);
        ui_.clear();
        std::vector<int> seen;
        // The window as the user sees it once it is up: "Przerwij" pressed
        // when the count reaches stopAt.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<Tfrmmetdgn*>(w); f && f->isVisible()) {
                    QObject::connect(f, &Tfrmmetdgn::stepped, f, [&, f](int done) {
                        seen.push_back(done);
                        EXPECT_EQ(f->lp->text(), QStringLiteral("Obiektów : %1 z 250").arg(done));
                        if (done == c.stopAt) QTest::mouseClick(f->Przerwij, Qt::LeftButton);
                    });
                }
        });
        ASSERT_TRUE(kavro::dgn::RunDgnImportWithProgress(nullptr, path, t(), {}, choose));
        const std::int64_t objects = sql("SELECT COUNT(*) FROM \"T1.map/o.db\"");
        EXPECT_EQ(objects - before, c.objects);
        before = objects;
        ASSERT_FALSE(seen.empty());
        // No step may follow the click: the stopped run ends its reports at 100, the full one at
        // 250.
        EXPECT_EQ(seen.back(), c.stopAt < 0 ? 250 : c.stopAt);
        // The messages were cleared at the top of the loop, so exactly one closing message belongs
        // to this run.
        ASSERT_EQ(ui_.shown().size(), 1u);
        EXPECT_EQ(ui_.shown()[0].message.caption, c.title);
        EXPECT_NE(ui_.shown()[0].message.text.find("Ilość obiektów : " + std::to_string(c.objects)), std::string::npos)
            << ui_.shown()[0].message.text;
        // A stopped run must also give back the normal cursor.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

}  // namespace tfrmmetdgn_test
