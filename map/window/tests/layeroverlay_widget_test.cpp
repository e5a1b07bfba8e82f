// "Przecięcie warstw" over a map window: the three layer choices, OK that
// stores the common parts on the result layer, a missing choice that keeps
// the dialog open and "Anuluj" that changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/datasets/layerdatasets.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/control/tests/window_fixture.h"
#include "map/window/Tmapa.h"
#include "map/window/layeroverlaydialogwindow.h"
#include "map/window/sheetdivisionwindow.h"
#include "platform/ini/inifile.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

// Call this before the dialog is opened: the zero timer fires once the modal dialog runs its event
// loop, since the opening call blocks the test until then. act must close the dialog, or that call
// does not return.
void whenOverlayShown(std::function<void(Tprzec_warstw_dlg&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tprzec_warstw_dlg*>(QApplication::activeModalWidget());
        // This leaves just the timer's lambda, not the test, which goes on by itself.
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

void whenOverlayShownSheets(std::function<void(Tgod_frm&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<Tgod_frm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

// Picks the entry by the layer number stored as its data. A number that is not listed gives index
// -1 and clears the choice.
void chooseLayer(QComboBox* box, int nr) { box->setCurrentIndex(box->findData(QVariant(nr))); }

// Layers 1 to 3 with objects on the first two; layer 3 starts empty and serves as the result
// layer, so whatever objectsOn(3) counts came from the dialog under test.
class LayerOverlayDialog : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        for (int nr = 1; nr <= 3; ++nr) addLayer(nr, nr, drawmap_test::kRed, drawmap_test::kThin);
        // The squares 20 to 100 and 60 to 140 share 60 to 100. The small one at 200 meets nothing,
        // so the overlay has exactly one common part.
        addObject('z', 1, {{20, 20}, {20, 100}, {100, 100}, {100, 20}});
        addObject('z', 2, {{60, 60}, {60, 140}, {140, 140}, {140, 60}});
        addObject('z', 2, {{200, 200}, {200, 210}, {210, 210}, {210, 200}});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        if (window_) {
            const auto faults = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            // The faults are joined into one text, so a failure prints the whole list.
            std::string all;
            for (const std::string& f : faults) all += f + "\n";
            EXPECT_EQ(all, "");
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    int objectsOn(int layer) {
        int n = 0;
        kavro::db::Table o = table().O.openAnother(kavro::db::OpenMode::ReadOnly);
        for (o.first(); o.hasCurrent();) {
            // The comparison adds 1 for a match and 0 otherwise.
            n += o.field("Warstwa").asInteger() == layer;
            o.next();
            if (o.eof()) break;
        }
        return n;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
};

}  // namespace

TEST_F(LayerOverlayDialog, OkStoresTheCommonPartsOnTheResultLayer) {
    bool stayedOpen = false;
    whenOverlayShown([&](Tprzec_warstw_dlg& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Przecięcie warstw"));
        EXPECT_EQ(d.FirstLayer()->count(), 3);
        chooseLayer(d.FirstLayer(), 1);
        chooseLayer(d.SecondLayer(), 2);
        d.OkButton()->click();  // no result layer yet
        // Noted while the dialog exists, since it is gone when the test checks the result.
        stayedOpen = d.isVisible();
        chooseLayer(d.ResultLayer(), 3);
        d.OkButton()->click();
    });
    ShowLayerOverlayDialog(window_.get(), window_->Controller());
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(objectsOn(3), 1);
    // One message in total: the refused first OK leaves none in ui_.
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_NE(ui_.shown()[0].message.text.find("Zapisano obiektów: 1."), std::string::npos)
        << ui_.shown()[0].message.text;
}

TEST_F(LayerOverlayDialog, AResultLayerWithoutADataSetGetsOneWithTheAttributesOfLayerTwo) {
    // Only layer 2 gets a data set with the extra field, so a value found on layer 3 must have
    // been carried over from there.
    ASSERT_TRUE(::CreateLayerDataSet(table(), 2, kavro::datasets::ObjectSet));
    ASSERT_TRUE(::AddDataSetField(table(), 2, "Wlasciciel", ::FieldTypeCode(0), 20));
    {
        // The block closes this handle before the overlay works with the same table.
        kavro::db::Table set = kavro::db::Table::open(kavro::datasets::DataSetPath(table(), 2));
        for (set.first(); set.hasCurrent();) {
            set.edit();
            // Both objects of layer 2 get the value, so it does not matter which row belongs to
            // the overlapping one.
            set.field("Wlasciciel").setString("Gmina");
            set.post();
            set.next();
            if (set.eof()) break;
        }
    }
    // Precondition: the data set found later is created by the overlay.
    ASSERT_FALSE(kavro::db::tableExists(kavro::datasets::DataSetPath(table(), 3)));
    whenOverlayShown([&](Tprzec_warstw_dlg& d) {
        chooseLayer(d.FirstLayer(), 1);
        chooseLayer(d.SecondLayer(), 2);
        chooseLayer(d.ResultLayer(), 3);
        d.OkButton()->click();
    });
    ShowLayerOverlayDialog(window_.get(), window_->Controller());
    ASSERT_EQ(objectsOn(3), 1);
    ASSERT_TRUE(kavro::db::tableExists(kavro::datasets::DataSetPath(table(), 3)));
    const std::vector<kavro::db::Value> owners = column(kavro::datasets::DataSetPath(table(), 3), "Wlasciciel");
    // One row for the one stored object.
    ASSERT_EQ(owners.size(), 1u);
    EXPECT_EQ(owners[0].asString(), "Gmina");
    ASSERT_EQ(ui_.shown().size(), 1u);
    EXPECT_EQ(ui_.shown()[0].message.text, "Zapisano obiektów: 1.");
}

TEST_F(LayerOverlayDialog, CancelChangesNothing) {
    whenOverlayShown([&](Tprzec_warstw_dlg& d) {
        chooseLayer(d.FirstLayer(), 1);
        chooseLayer(d.SecondLayer(), 2);
        // The choices are complete, so nothing but the cancel explains the empty layer 3.
        chooseLayer(d.ResultLayer(), 3);
        d.CancelButton()->click();
    });
    ShowLayerOverlayDialog(window_.get(), window_->Controller());
    EXPECT_EQ(objectsOn(3), 0);
    EXPECT_TRUE(ui_.shown().empty());
}

// "Wstaw podział sekcyjny / siatkę kwadratów" over the same map: sheet
// frames of a typed extent with their designations at the chosen height,
// which is kept in init.INI.
TEST_F(LayerOverlayDialog, SheetFramesWithDesignationsKeepTheChosenTextHeight) {
    const std::string ini = project() + "/init.INI";
    whenOverlayShownSheets([&](Tgod_frm& d) {
        EXPECT_EQ(d.LayerList()->count(), 3);
        // Rows count from zero, so 2 is the third layer.
        d.LayerList()->setCurrentRow(2);
        d.ScaleBox()->setCurrentIndex(d.ScaleBox()->findText("500"));
        d.ZoneBox()->setCurrentIndex(1);
        d.TypedExtentButton()->setChecked(true);
        // Lower corner first, then the upper one: 320 from 5512240 to 5512560 and 180 from 4471210
        // to 4471390.
        const char* corners[4] = {"5512240", "4471210", "5512560", "4471390"};
        for (int k = 0; k < 4; ++k) d.ExtentField(k)->setText(corners[k]);
        d.LabelBox()->setChecked(true);
        // The height is typed into the box, so it need not be among the listed ones.
        d.HeightBox()->setEditText("2.5");
        d.OkButton()->click();
    });
    EXPECT_TRUE(ShowSheetDivisionDialog(window_.get(), window_->Controller(), ini, 1, 1));
    EXPECT_EQ(objectsOn(3), 3) << "three rows of 1:500 sheets";
    int texts = 0;
    kavro::db::Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
    for (n.first(); n.hasCurrent();) {
        // Texts on other layers are left out of the count; every one found here must have the
        // typed height.
        if (n.field("Warstwa").asInteger() == 3) {
            ++texts;
            EXPECT_DOUBLE_EQ(n.field("W").asFloat(), 2.5);
        }
        n.next();
        if (n.eof()) break;
    }
    // One designation for each of the three frames.
    EXPECT_EQ(texts, 3);
    // The height is kept as a whole number of tenths, 2.5 as 25. The default of 0 makes a missing
    // entry fail the test.
    EXPECT_EQ(TIniFile(ini).ReadInteger("mapa", "godlo_h_opis", 0), 25);
}
