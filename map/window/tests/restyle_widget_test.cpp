// The popup's point items on a shown map window: "zaznaczony punkt (punkty
// obiektu)" marks the points of the highlighted object, "Zmień kolor punktów
// obiektu" colours them with the colour chosen, and a cancelled choice
// changes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>

#include "core/store/testsupport/mapconsistency.h"
#include "map/window/Tmapa.h"
#include "map/window/tests/window_fixture.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

using namespace kavro::mapwindow;
using window_test::WindowFixture;

namespace {

class RestyleItems : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        previousUi_ = kavro::ui::install(&ui_);
        addLayer(1, 1, drawmap_test::kRed, drawmap_test::kThin);
        setLayerFlag(1, "Wybieralna", true);
        setLayerFlag(1, "Edytowalna", true);
        points_ = addPoints({{20, 20}, {100, 20}, {100, 100}, {150, 150}}, 1);
        object_ = addObject('o', 1, {{20, 20}, {100, 20}, {100, 100}}, -1, 0, {points_[0], points_[1], points_[2]});
        auto c = MapController::Create(list(), "T1", project(), windowOptions(), geometry(320, 240));
        ASSERT_TRUE(c);
        window_ = std::make_unique<Tmapa>(std::move(c));
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), 2000));
    }
    void TearDown() override {
        if (window_) {
            EXPECT_TRUE(kavro::store::testing::MapConsistencyFaults(window_->Controller().Table()).empty());
        }
        window_.reset();
        kavro::ui::install(previousUi_);
        WindowFixture::TearDown();
    }
    QAction* item(const char* name) {
        QMenu* popup = window_->PopupMenu();
        emit popup->aboutToShow();
        return popup->findChild<QAction*>(name);
    }
    std::int64_t pointField(std::int32_t id, const char* f) {
        kavro::db::Table p = table().Points.openAnother(kavro::db::OpenMode::ReadOnly);
        EXPECT_TRUE(p.findRowId(id));
        return p.field(f).isNull() ? -999 : p.field(f).asInteger();
    }

    kavro::ui::ScriptedUi ui_;
    kavro::ui::UserInterface* previousUi_ = nullptr;
    std::unique_ptr<Tmapa> window_;
    std::vector<std::int32_t> points_;
    std::int32_t object_ = 0;
};

TEST_F(RestyleItems, PointItemsMarkAndColourTheObjectsPoints) {
    QAction* mark = item("zaznaczonypunkt1");
    QAction* colour = item("Zmiekolorpunktwobiektu1");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(mark->isEnabled());
    window_->Controller().HighlightElement(object_, 'o');
    item("zaznaczonypunkt1");
    ASSERT_TRUE(mark->isEnabled());
    mark->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pointField(points_[i], "Ozn"), 1) << i;
    EXPECT_NE(pointField(points_[3], "Ozn"), 1);

    std::vector<std::int32_t> offered;
    window_->ChooseColour = [&](std::int32_t initial) -> std::optional<std::int32_t> {
        offered.push_back(initial);
        return std::nullopt;
    };
    colour->trigger();
    EXPECT_NE(pointField(points_[0], "kolor"), 0x0000FF);
    window_->ChooseColour = [&](std::int32_t initial) -> std::optional<std::int32_t> {
        offered.push_back(initial);
        return 0x0000FF;
    };
    colour->trigger();
    EXPECT_EQ(offered, (std::vector<std::int32_t>{-1, -1}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pointField(points_[i], "kolor"), 0x0000FF) << i;
    EXPECT_NE(pointField(points_[3], "kolor"), 0x0000FF);
}

}  // namespace
