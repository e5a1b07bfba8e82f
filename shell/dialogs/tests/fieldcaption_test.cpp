/*
 * Checks three small helpers of the dialogs: the caption shown for a field name in a given
 * language, the position of a table's current row, and the conversion between a floating-point
 * date and a 32-bit day number. The date tests fix both the offset of 109571 days between the two
 * scales and the range outside which a value counts as no date.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/db/table.h"
#include "shell/dialogs/fieldcaption.h"

namespace {

constexpr int Polish = 1045;
constexpr int English = 1033;

TEST(FieldCaption, KnownFieldsGetTheirCaptionsWithoutRegardToCase) {
    struct Case {
        const char* name;
        int language;
        const char* caption;
    };
    // The names vary in case on purpose. The last row uses a language that is neither of the two
    // constants and still gets a caption unlike the Polish one.
    const Case cases[] = {
        {"numer", Polish, "Numer"},
        {"Warstwa_Zerowa", Polish, "Warstwa_zerowa"},
        {"stary numer", Polish, "Stary Nr"},
        {"STARY_NR", English, "Stary Nr"},
        {"Stary Nr", Polish, "Stary Nr"},
        {"kolor", Polish, "Kolor"},
        {"Kod", Polish, "Kod"},
        {"Numer_Dzialki", Polish, "Numer  działki"},
        {"NUMER_DZIALKI", English, "działki Numer "},
        {"powierzchnia", Polish, "Powierzchnia"},
        {"ozn", Polish, "OZN"},
        {"OZN", English, " X "},
        {"pow_ew", Polish, " Pow. ew. "},
        {"POW_WYR", English, " Pow. wyr."},
        {"obreb", Polish, "Obręb"},
        {"arkusz", Polish, "Arkusz"},
        {"numer_budynku", Polish, "NUMER_BUDYNKU"},
        {"NUMER_BUDYNKU", English, "Budynek Numer "},
        {"numer_uzytku", Polish, "NUMER_UZYTKU"},
        {"NUMER_UZYTKU", 1031, "Użytek Numer "},
    };
    for (const Case& c : cases) EXPECT_EQ(FieldCaption(c.name, c.language), c.caption) << c.name;
}

TEST(FieldCaption, OtherNamesComeBackAsGiven) {
    EXPECT_EQ(FieldCaption("Nr_Ew", Polish), "Nr_Ew");
    // A trailing space is enough to miss the known name: the lookup does not trim.
    EXPECT_EQ(FieldCaption("numer ", Polish), "numer ");
    EXPECT_EQ(FieldCaption("", English), "");
    EXPECT_EQ(FieldCaption("Właściciel", Polish), "Właściciel");
}

TEST(GetRecordNumber, IsThePositionInTheCursorsOrder) {
    kavro::db::TableDef def;
    def.fields = {{"Nr", kavro::db::FieldType::Text, 10}};
    def.indexes = {kavro::db::secondaryIndex("nr", "Nr")};
    kavro::db::Table t = kavro::db::Table::createInMemory(def);
    EXPECT_EQ(GetRecordNumber(t), 0) << "no current row";
    // Entered as c, a, b but ordered by the index as a, b, c. Row "b" is therefore number 2,
    // although it was entered third.
    for (const char* n : {"c", "a", "b"}) {
        t.append();
        t.field("Nr").setString(n);
        t.post();
    }
    t.setIndex("nr");
    t.first();
    t.next();
    EXPECT_EQ(t.field("Nr").asString(), "b");
    EXPECT_EQ(GetRecordNumber(t), 2);
    t.last();
    EXPECT_EQ(GetRecordNumber(t), 3);
}

// The result 0.0 is also what day 109571 converts to, so a caller that must tell the two apart has
// to test for NoOvcDate first.
TEST(OvcDate, NoDateGivesZero) { EXPECT_EQ(OvcDateToDateTime(NoOvcDate), 0.0); }

TEST(OvcDate, DaysCountFromThe1600sAndTheTimeOfDayIsDropped) {
    // 300 years of which 73 leap years, less the last two days of 1899.
    EXPECT_EQ(DateTimeToOvcDate(0.0), 109571);
    EXPECT_EQ(DateTimeToOvcDate(0.99), 109571);
    EXPECT_EQ(OvcDateToDateTime(0), -109571.0);  // 1 January 1600
    // 12 May 2004, 10:15, and back at midnight.
    const std::int32_t day = DateTimeToOvcDate(38119.4270833333);
    EXPECT_EQ(day, 109571 + 38119);
    EXPECT_EQ(OvcDateToDateTime(day), 38119.0);
    // Before 1899 the whole part is the day and the fraction the time.
    EXPECT_EQ(DateTimeToOvcDate(-1.25), 109570);
    EXPECT_EQ(DateTimeToOvcDate(-0.5), 109571);
    // Whole days survive the round trip. 2958465 is the last day accepted; the next one is refused
    // in the test below.
    for (double d : {-5000.0, 1.0, 366.0, 2958465.0}) EXPECT_EQ(OvcDateToDateTime(DateTimeToOvcDate(d)), d);
}

TEST(OvcDate, ValuesThatAreNoDateGiveNoDate) {
    EXPECT_EQ(DateTimeToOvcDate(std::numeric_limits<double>::quiet_NaN()), NoOvcDate);
    EXPECT_EQ(DateTimeToOvcDate(std::numeric_limits<double>::infinity()), NoOvcDate);
    EXPECT_EQ(DateTimeToOvcDate(1e12), NoOvcDate);
    EXPECT_EQ(DateTimeToOvcDate(2958466.0), NoOvcDate);  // 1 January 10000
}

}  // namespace
