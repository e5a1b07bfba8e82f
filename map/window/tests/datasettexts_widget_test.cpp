// The map window's entry points for the descriptive database window's texts
// and the position buttons of "Czcionka".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>

#include "core/datasets/layerdatasets.h"
#include "core/store/Ttabele.h"
#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/control/datasettexts.h"
#include "map/window/labeltextswindow.h"
#include "map/control/tests/window_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using kavro::db::Table;
using kavro::db::Value;
using window_test::WindowFixture;

namespace {

// The five position buttons: what OK gives for each.
TEST(Nap2MapPositions, AddBesideAndBelowAreBothPositionThree) {
    // Buttons 3 and 4 both give position 3 and differ only in Beside: button 3 sets it, button 4
    // leaves it false. A caller that reads Position alone cannot tell the two apart.
    struct Case {
        int button;
        int position;
        bool beside;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, true}, {4, 3, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        LabelTextParameters in;
        in.FontName = "@KAVRO.cgf";
        in.Height = 2.5;
        // A fresh dialog for each case keeps one button's choice from carrying over to the next.
        TNap2Map d(in, {"@KAVRO.cgf"}, true);
        d.Positions()->button(k.button)->setChecked(true);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Values().Position, k.position);
        EXPECT_EQ(d.Values().Beside, k.beside);
    }
    LabelTextParameters in;
    in.FontName = "@KAVRO.cgf";
    TNap2Map disabled(in, {"@KAVRO.cgf"}, false);
    disabled.accept();
    // With the last constructor argument false, OK gives position 4, a value none of the five
    // buttons produces in the cases above.
    EXPECT_EQ(disabled.Values().Position, 4);
}

// Stands in for the frame synchronisation: it accepts each object without moving the external set,
// and counts the SyncFrames calls so the test can see that the frames were restored.
class NoFrames : public TOutDane {
public:
    bool SyncFrameOf(std::int32_t, Table&, ExternalDataset&) override { return true; }
    void SyncFrames(std::int32_t) override { ++Restored; }
    int Restored = 0;
};

// An external set of exactly one record. It starts on that record, and one Next takes at_ from 0
// to 1, which is the end; First rewinds it, so the same instance serves several runs. Only the
// field "wl" has a text; other names give nullopt.
class OneRecord : public ExternalDataset {
public:
    void First() override { at_ = 0; }
    void Next() override { ++at_; }
    bool Eof() const override { return at_ > 0; }
    std::optional<std::string> FieldText(const std::string& field) const override {
        return field == "wl" ? std::optional<std::string>("Kowal") : std::nullopt;
    }

private:
    int at_ = 0;
};

// Keeps source and target apart: the object and its data set belong to layer 1, while layer 2
// alone is made editable. A text found on layer 2 therefore shows that the window's editable layer
// was used, not the object's own.
class DataSetTextEntries : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        addLayer(2, 2, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(2, "Edytowalna", true);
        object_ = addObject('z', 1, {{10, 10}, {90, 10}, {90, 90}, {10, 90}});
        ASSERT_TRUE(::CreateLayerDataSet(table(), 1, kavro::datasets::ObjectSet));
        Table s = Table::open(kavro::datasets::DataSetPath(table(), 1));
        // The data set is keyed by object id, and creating it must already have made a record for
        // the object stored just before; that is why addObject comes first.
        ASSERT_TRUE(s.findKey({Value(object_)}));
        s.edit();
        s.field("Nazwa_obiektu").setString("B1");
        s.field("Ozn").setBool(true);
        s.post();
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        // The consistency check needs the window's controller, so it precedes the reset; a SetUp
        // that stopped early leaves window_ null.
        if (window_) {
            const std::vector<std::string> f = kavro::store::testing::MapConsistencyFaults(window_->Controller().Table());
            EXPECT_TRUE(f.empty()) << (f.empty() ? "" : f.front());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    // Pairs each text with its layer, so one comparison covers content, target layer and number of
    // texts.
    std::vector<std::pair<std::string, std::int64_t>> texts() {
        std::vector<std::pair<std::string, std::int64_t>> out;
        Table n = table().N.openAnother(kavro::db::OpenMode::ReadOnly);
        for (n.first(); !n.eof(); n.next()) out.push_back({n.field("Napis").asString(), n.field("Warstwa").asInteger()});
        return out;
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::int32_t object_ = 0;
};

}  // namespace

// The window writes onto its editable layer with its text width factor.
TEST_F(DataSetTextEntries, TheWindowWritesOntoItsEditableLayer) {
    window_->TextWidthFactor = 0.6;
    EXPECT_EQ(window_->InsertDatabaseText(1, "Nazwa_obiektu", -1, 2).Written, 1);
    // The factor is set on the window only; the insertion is expected to hand it on to the
    // controller's options.
    EXPECT_DOUBLE_EQ(window_->Controller().DataSetTexts().Options.WidthFactor, 0.6);
    EXPECT_EQ(texts(), (std::vector<std::pair<std::string, std::int64_t>>{{"B1", 2}}));
    NoFrames frames;
    OneRecord external;
    EXPECT_EQ(window_->InsertDatabaseTexts(1, "wl", false, frames, external, -1, 4).Written, 1);
    EXPECT_EQ(frames.Restored, 1);
    // The same call with 3 instead of 4 as its last argument removes texts. One deletion has to
    // leave the table empty, so the preceding call must not have left "B1" standing beside its own
    // text.
    EXPECT_EQ(window_->InsertDatabaseTexts(1, "wl", false, frames, external, -1, 3).Deleted, 1);
    EXPECT_TRUE(texts().empty());
    // The label position of the object can still be found after its last text is gone.
    EXPECT_TRUE(window_->ObjectLabelPosition(object_).Found());
}
