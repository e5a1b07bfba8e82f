// The caption's project and coordinate-system status text.
#include "shell/mainwindow/projectcaption.h"

#include <gtest/gtest.h>

#include "settings/options.h"

namespace {

// Checks the status text built from a Topcja's projection, zones and code set, and the caption
// that puts the project name before it. The first test walks a table of option values with their
// exact expected strings, values with no match included; the second covers a named and an empty
// project in both interface languages.
struct StatusCase {
    int projection;
    int zone1965;
    int zone2000;
    int codeSet;
    const char* text;
};

TEST(ProjectCaptionTest, StatusTextNamesProjectionAndCodeSet) {
    // Zone2000 is an index, not a degree: the meridian is 15 + 3 * index, so 2 gives 21 and 4
    // gives 27.
    const StatusCase cases[] = {
        {3, 0, 2, 1, " [odwzorowanie: 2000/21; zestaw kodów: Geo-Info 2.0]"},
        {3, 0, 0, 0, " [odwzorowanie: 2000/15; zestaw kodów: K-1]"},
        {3, 0, 4, 6, " [odwzorowanie: 2000/27; zestaw kodów: Codeliste DE]"},
        {3, 0, 5, 2, " [odwzorowanie: 2000/; zestaw kodów: Geo-Info 2.6]"},  // no such meridian
        {0, 0, 0, 3, " [odwzorowanie: Brak; zestaw kodów: K-1 1998]"},
        {1, 3, 0, 4, " [odwzorowanie: 65/3; zestaw kodów: Geo-Info 2000]"},
        {2, 0, 0, 5, " [odwzorowanie: współczynnik; zestaw kodów: Geo-Info V]"},
        {4, 0, 0, 7, " [odwzorowanie: 1992; zestaw kodów: ]"},  // no such code set
        {9, 0, 0, 0, " [odwzorowanie: ; zestaw kodów: K-1]"},
    };
    for (const StatusCase& c : cases) {
        Topcja o;
        o.Projection = c.projection;
        o.Zone1965 = static_cast<std::int8_t>(c.zone1965);
        o.Zone2000 = static_cast<std::int8_t>(c.zone2000);
        o.CodeSet = static_cast<std::uint8_t>(c.codeSet);
        EXPECT_EQ(get_odwzorowanie(o), c.text) << c.projection << " " << c.codeSet;
    }
}

TEST(ProjectCaptionTest, CaptionOfProjectOrNone) {
    Topcja o;
    o.Projection = 3;
    o.Zone2000 = 2;
    EXPECT_EQ(ProjectCaption(o, "przyklad"), "Bieżący projekt: przyklad [odwzorowanie: 2000/21; zestaw kodów: K-1]");
    EXPECT_EQ(ProjectCaption(o, ""), "Bieżący projekt: ");
    // The same options stay set, so the missing bracketed part comes from the language switch
    // alone.
    o.EnglishInterface = true;
    EXPECT_EQ(ProjectCaption(o, "przyklad"), "Project: przyklad");
    EXPECT_EQ(ProjectCaption(o, ""), "Project: ");
}

}  // namespace
