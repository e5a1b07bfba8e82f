// "Zbiory": the layers each mode offers, the layer number of import mode,
// the data sets its buttons make, and the data sets window's "Nowy zbiór"
// through it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include "core/datasets/layerdatasets.h"
#include "core/datasets/tests/datasets_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/database/Tfrmliwa.h"
#include "project/database/Tfrmzbop.h"
#include "shell/dialogs/tests/widgettest.h"

namespace layer_chooser_test {
namespace {

using datasets_test::DataSetFixture;
using kavro::database::ChooserLayers;
using kavro::database::Tfrmliwa;
using kavro::database::Tfrmzbop;
using kavro::testing::onModal;

// The helpers are static so that the capture-less lambdas handed to onModal can call them without
// a fixture object.
class LayerChooserTest : public DataSetFixture {
protected:
    static std::vector<std::string> names(const QListWidget* list) {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
        return out;
    }
    // Matches on the exact text shown. If no row matches, the current row stays as it was, so a
    // misspelt name leaves the click acting on another layer; if two rows match, the later one
    // wins.
    static void select(QListWidget* list, const std::string& name) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == name) list->setCurrentRow(i);
    }
};

TEST_F(LayerChooserTest, ImportModeOffersOrdinaryLayersAndGivesTheChosenNumber) {
    std::vector<std::int32_t> offered;
    for (const auto& l : ChooserLayers(t(), true)) offered.push_back(l.Nr);
    EXPECT_EQ(offered, (std::vector<std::int32_t>{1, 5}));

    // The handler has to be set before Create is called, since Create gives its result only once
    // the dialog has been dealt with.
    onModal<Tfrmliwa>([](Tfrmliwa* w) {
        EXPECT_EQ(w->windowTitle().toStdString(), "Zbiory");
        EXPECT_EQ(names(w->Layers()), (std::vector<std::string>{"Warstwa 1", "Warstwa 5"}));
        // Row 0 is already current on opening, so the test moves to another row before OK;
        // otherwise a result that ignored the selection could pass.
        EXPECT_EQ(w->Layers()->currentRow(), 0);
        EXPECT_TRUE(w->OkButton()->isVisible());
        EXPECT_FALSE(w->PointsButton()->isVisible());
        EXPECT_FALSE(w->ObjectsButton()->isVisible());
        select(w->Layers(), "Warstwa 5");
        w->OkButton()->click();
    });
    // The result is the layer's Nr and not its row: "Warstwa 5" stands in row 1 here, yet 5 comes
    // back.
    EXPECT_EQ(Tfrmliwa::Create(nullptr, list(), true, "T1"), 5);

    // Cancelling and closing the window both give -1, which no offered layer has as its number.
    onModal<Tfrmliwa>([](Tfrmliwa* w) { w->CancelButton()->click(); });
    EXPECT_EQ(Tfrmliwa::Create(nullptr, list(), true, "T1"), -1);
    onModal<Tfrmliwa>([](Tfrmliwa* w) { w->close(); });
    EXPECT_EQ(Tfrmliwa::Create(nullptr, list(), true, "T1"), -1);
    // The table is given back each time.
    EXPECT_EQ(list().AcquireTable("T1").get(), table_.get());
    // Balances the AcquireTable made by the check just above, so the test itself leaves no use of
    // the table behind.
    list().ReleaseTable(table_.get());
}

TEST_F(LayerChooserTest, DataSetModeOffersLayersWithoutASetAndMakesOne) {
    // Giving layer 5 a set first takes it out of the offer, which leaves 1 to 4. Layers 2, 3 and
    // 4, absent in import mode, do appear in this mode.
    ASSERT_TRUE(CreateLayerDataSet(t(), 5, kavro::datasets::PointSet));
    std::vector<std::int32_t> offered;
    for (const auto& l : ChooserLayers(t(), false)) offered.push_back(l.Nr);
    EXPECT_EQ(offered, (std::vector<std::int32_t>{1, 2, 3, 4}));

    onModal<Tfrmliwa>([](Tfrmliwa* w) {
        EXPECT_TRUE(w->PointsButton()->isVisible());
        EXPECT_TRUE(w->ObjectsButton()->isVisible());
        EXPECT_FALSE(w->OkButton()->isVisible());
        EXPECT_EQ(names(w->Layers()).size(), 4u);
        select(w->Layers(), "Warstwa 1");
        w->ObjectsButton()->click();
    });
    // In this mode -1 comes back even when a set was made, so success has to be read from the
    // layer's Zbior and Typ_z.
    EXPECT_EQ(Tfrmliwa::Create(nullptr, list(), false, "T1"), -1);
    EXPECT_TRUE(layer(1).Zbior);
    EXPECT_FALSE(layer(1).Typ_z);  // objects

    // A parcel layer gets the parcels' kind of set whichever button.
    onModal<Tfrmliwa>([](Tfrmliwa* w) {
        select(w->Layers(), "Warstwa 2");
        w->PointsButton()->click();
    });
    Tfrmliwa::Create(nullptr, list(), false, "T1");
    EXPECT_TRUE(layer(2).Zbior);
    EXPECT_FALSE(layer(2).Typ_z);
    // Layers 1, 2 and 5 have their sets by now, so 3 and 4 remain, which is the list the next
    // dialog must show.
    for (const auto& l : ChooserLayers(t(), false)) EXPECT_NE(l.Nr, 2);

    // The data sets window's "Nowy zbiór" runs the chooser in this mode.
    Tfrmzbop window(list(), "Proj", 0, "T1", {});
    onModal<Tfrmliwa>([](Tfrmliwa* w) {
        EXPECT_FALSE(w->ImportMode());
        EXPECT_EQ(names(w->Layers()), (std::vector<std::string>{"Warstwa 3", "Warstwa 4"}));
        select(w->Layers(), "Warstwa 4");
        w->ObjectsButton()->click();
    });
    window.Button3Click();
    EXPECT_TRUE(layer(4).Zbior);
    // The list is read from the same window object that ran the chooser, so the new set must show
    // up without the window being made again.
    bool listed = false;
    for (int i = 0; i < window.Sets()->count(); ++i) listed |= window.Sets()->item(i)->text() == "Warstwa 4";
    EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace layer_chooser_test
