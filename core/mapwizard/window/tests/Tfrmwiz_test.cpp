// The wizard's window over a scratch project: its pages, its buttons and
// its lists as the user sees them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>

#include "core/layers/TLista_Obiektow.h"
#include "core/mapwizard/window/Tfrmwiz.h"
#include "core/store/testsupport/mapconsistency.h"
#include "core/store/tests/store_fixture.h"
#include "platform/ini/inifile.h"

namespace {

using Strings = std::vector<std::string>;
using kavro::ui::Button;

// Row order is kept, so one comparison checks both the content of a list and its order.
Strings texts(const QListWidget* l) {
    Strings out;
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
    return out;
}

// Each test starts with table T1 of two points and a program scale of 1000; map tables are made by
// the wizard or by the test itself.
class TfrmwizTest : public store_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // This is the 1000 that the first test finds in the scale box.
        TIniFile(ProgramDir + "/bin/init.INI").WriteString("Mapa", "skala", "1000");
        ASSERT_TRUE(CreatePointTable(project(), "T1"));
        addPoints(pointFile(), {store_test::PointRow{"1", 0, 0, 1, 0, 1}, store_test::PointRow{"2", 5, 0, 60, 0, 1}});
        table_ = std::make_unique<ScopedTable>(list(), "T1");
    }
    void TearDown() override {
        // The table goes before the base fixture's own teardown; left to the member's destructor,
        // it would outlive that teardown.
        table_.reset();
        StoreFixture::TearDown();
    }
    kavro::mapwizard::MapWizardInputs inputs() const {
        return {ProgramDir + "/bin/init.INI", ProgramDir + "/bin/"};
    }
    // Waits for the creation the window starts on its timer.
    static void waitForPage(Tfrmwiz& w, QWidget* page) {
        // The timer fires only while events are processed, as no event loop runs here. After 5000
        // ms the wait ends without failing, so the caller has to check the page itself.
        QElapsedTimer clock;
        clock.start();
        while (w.Pages()->currentWidget() != page && clock.elapsed() < 5000) QApplication::processEvents();
    }

    std::unique_ptr<ScopedTable> table_;
};

TEST_F(TfrmwizTest, ModeZeroCreatesTheMapThenBuildsLayersByHand) {
    // Declared before the window because the callback holds a reference to it.
    int opened = 0;
    Tfrmwiz w(**table_, 0, inputs(), [&opened] { ++opened; });
    w.show();
    EXPECT_EQ(w.windowTitle().toStdString(), "Tabela: T1");
    EXPECT_EQ(w.ScaleBox()->currentText().toStdString(), "1000");
    EXPECT_TRUE(w.AutomaticButton()->isChecked());
    EXPECT_FALSE(w.OpenMapButton()->isVisible());
    // The page has no accessor. It is taken as the grandparent of the scale box, so an extra
    // container around the box would break the comparison below.
    QWidget* parameters = w.ScaleBox()->parentWidget()->parentWidget();
    waitForPage(w, parameters);
    ASSERT_EQ(w.Pages()->currentWidget(), parameters);
    EXPECT_TRUE(std::filesystem::exists(mapFile("opis")));
    EXPECT_TRUE(w.NextButton()->isEnabled());

    // Typed text, not a list entry: the click on "Dalej" has to store it, which the projekt.ini
    // check below confirms.
    w.ScaleBox()->setEditText("2000");
    w.ManualButton()->setChecked(true);
    w.NextButton()->click();
    EXPECT_EQ(w.Wizard().Step(), 2);
    EXPECT_FALSE(w.NextButton()->isVisible());
    EXPECT_TRUE(w.OpenMapButton()->isVisible());
    EXPECT_EQ(texts(w.LayersList()), Strings{"Warstwa_zerowa"});
    EXPECT_EQ(texts(w.FreeCodesList()), (Strings{"BUD", "DRZ"}));
    EXPECT_EQ(TIniFile(project() + "/projekt.ini").ReadString("Dane mapy", "T1", ""), "2000");

    // ">>" with DRZ chosen, then "<<" back.
    w.FreeCodesList()->setCurrentRow(1);
    // Buttons without an accessor are found by object name; a renamed one gives null here.
    w.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(texts(w.LayerCodesList()), Strings{"DRZ"});
    EXPECT_EQ(texts(w.FreeCodesList()), Strings{"BUD"});
    w.findChild<QPushButton*>("Button4")->click();
    EXPECT_TRUE(texts(w.LayerCodesList()).empty());
    // DRZ comes back behind BUD, so the free codes have their first order again.
    EXPECT_EQ(texts(w.FreeCodesList()), (Strings{"BUD", "DRZ"}));

    // A new layer, chosen in the list, takes BUD.
    ui_.queueText(std::string("Budynki"));
    // The name queued above answers the prompt raised during this click, so it has to be queued
    // first.
    w.findChild<QPushButton*>("Button2")->click();
    ASSERT_EQ(texts(w.LayersList()), (Strings{"Warstwa_zerowa", "Budynki"}));
    // The chosen layer receives the code: row 1 is "Budynki", and row 0 of the free codes is BUD.
    w.LayersList()->setCurrentRow(1);
    w.FreeCodesList()->setCurrentRow(0);
    w.findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(texts(w.LayerCodesList()), Strings{"BUD"});
    w.LayersList()->setCurrentRow(0);
    EXPECT_TRUE(texts(w.LayerCodesList()).empty());
    // The lists show only the window's side; this checks the stored map after the edits.
    EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(**table_).empty());

    w.OpenMapButton()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(TfrmwizTest, ABadScaleKeepsTheFocusInTheScaleBoxAndZamknijClosesAnyway) {
    std::filesystem::create_directories(mapDir());
    // With the map tables already there, the window is at step 1 at once and the test needs no
    // wait.
    ASSERT_TRUE(CreateMapTables(project(), "T1"));
    Tfrmwiz w(**table_, 0, inputs(), {});
    w.show();
    // Keyboard focus belongs to the active window, so the focus check below depends on this.
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.Wizard().Step(), 1);
    EXPECT_EQ(w.ScaleBox()->currentText().toStdString(), "500");
    w.ScaleBox()->setEditText("duza");
    w.NextButton()->click();
    EXPECT_EQ(w.Wizard().Step(), 1);
    EXPECT_TRUE(w.ScaleBox()->hasFocus() || QApplication::focusWidget() == w.ScaleBox());
    w.CloseButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(TIniFile(project() + "/projekt.ini").ReadString("Dane mapy", "T1", "<none>"), "<none>");
}

TEST_F(TfrmwizTest, ModeOneShowsTheCodesOfTheMapWithOpeningAndDalejOff) {
    std::filesystem::create_directories(mapDir());
    ASSERT_TRUE(CreateMapTables(project(), "T1"));
    Tfrmwiz w(**table_, 1, inputs(), {});
    w.show();
    // The layers list sits directly on its page, so one parent step is enough here.
    EXPECT_EQ(w.Pages()->currentWidget(), w.LayersList()->parentWidget());
    EXPECT_EQ(texts(w.LayersList()), (Strings{"Warstwa_zerowa", "BUD", "DRZ"}));
    EXPECT_EQ(w.LayersList()->currentRow(), 0);
    EXPECT_FALSE(w.NextButton()->isEnabled());
    EXPECT_FALSE(w.OpenMapButton()->isEnabled());
    // Another layer chosen lists its codes.
    w.LayersList()->setCurrentRow(2);
    // Row 2 is the layer DRZ, which holds just the code of the same name.
    EXPECT_EQ(texts(w.LayerCodesList()), Strings{"DRZ"});
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is built, since its constructor picks the platform plugin. A value
    // from the environment wins, so the tests can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
