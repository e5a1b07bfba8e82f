#include "shell/session/session.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/options.h"

namespace {

Topcja someOptions() {
    Topcja o;
    o.XYDecimals = 5;
    o.ProjectFolder = "Proj";
    o.LineWidthFactors[3] = 2.5;
    return o;
}

}  // namespace

TEST(SessionOptions, TheRecordIsThereFromTheStartWithTheDefaults) {
    ASSERT_NE(GlobalOptions, nullptr);
    EXPECT_EQ(*GlobalOptions, Topcja{});
    EXPECT_FALSE(UseCharacterCodes);
}

TEST(SessionOptions, TheScopedRecordIsPutBackHoweverTheScopeEnds) {
    const Topcja outer = someOptions();
    kavro::session::ScopedOptions outerScope(outer, true);
    EXPECT_EQ(*GlobalOptions, outer);
    EXPECT_TRUE(UseCharacterCodes);
    {
        kavro::session::ScopedOptions inner;
        EXPECT_EQ(*GlobalOptions, Topcja{});
        EXPECT_FALSE(UseCharacterCodes);
        GlobalOptions->HDecimals = 7;  // changed in place while in scope
        UseCharacterCodes = true;
    }
    EXPECT_EQ(*GlobalOptions, outer);
    EXPECT_TRUE(UseCharacterCodes);
    try {
        kavro::session::ScopedOptions failing(Topcja{}, false);
        GlobalOptions->ProjectFolder = "Other";
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(*GlobalOptions, outer);
    EXPECT_TRUE(UseCharacterCodes);
}
