// The snapping window: loading reports nothing, free clicks govern the line
// choice, every change is reported, and the range round-trips through the
// settings file's hundredths.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>

#include "map/interact/Tfw_snape.h"
#include "platform/testsupport/qt_widgets_environment.h"

using kavro::interact::SnapSettings;

TEST(SnapWindow, FreeClicksGovernTheLineChoice) {
    Tfw_snape w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Przyciąganie"));
    int changes = 0;
    QObject::connect(&w, &Tfw_snape::changed, [&] { ++changes; });
    SnapSettings s;
    s.RangeMm = 2.5;
    s.ToLines = true;
    s.FreeClicks = true;
    s.HelperPoints = true;
    w.SetSettings(s);
    // SetSettings fills several controls, yet none of them may reach the changed signal.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(w.Settings(), s);
    EXPECT_TRUE(w.RadioButton2->isEnabled());

    w.chkzacz->setChecked(false);
    // Unticking also moves the radio choice, so the test asks for at least one report, not an
    // exact number.
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(w.RadioButton1->isChecked());
    EXPECT_FALSE(w.RadioButton2->isEnabled());
    EXPECT_FALSE(w.Settings().ToLines);

    // Ticking again only makes the line choice available; the earlier choice of lines does not
    // come back.
    w.chkzacz->setChecked(true);
    EXPECT_TRUE(w.RadioButton2->isEnabled());
    EXPECT_FALSE(w.RadioButton2->isChecked());
    const int before = changes;
    w.rx_przyc->setValue(0.3);
    // One edit of the range gives exactly one report, counted from the value before it.
    EXPECT_EQ(changes, before + 1);
    EXPECT_DOUBLE_EQ(w.Settings().RangeMm, 0.3);
}

// Both directions are checked: 0.25 is stored as 25, and 25 reads back as 0.25. Zero stays zero
// here, with no default put in its place.
TEST(SnapWindow, RangeInHundredths) {
    const std::pair<double, int> cases[] = {{1.5, 150}, {0.3, 30}, {25, 2500}, {0, 0}, {0.25, 25}};
    for (auto [range, snape] : cases) {
        EXPECT_EQ(kavro::interact::SnapeFromRange(range), snape) << range;
        EXPECT_DOUBLE_EQ(kavro::interact::RangeFromSnape(snape), snape / 100.0);
    }
}
