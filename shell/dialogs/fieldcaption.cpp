/*
 * Turns field names into captions, and converts between date-times and the grids' day numbers.
 * Both date conversions go through calendar days counted from two fixed epochs, so they differ by
 * a constant 109571 days.
 */
#include "shell/dialogs/fieldcaption.h"

#include <chrono>
#include <cmath>

#include "platform/db/table.h"

std::string FieldCaption(const std::string& fieldName, int languageId) {
    std::string upper = fieldName;
    // Folds ASCII letters only; the bytes of other UTF-8 characters pass unchanged. The
    // comparisons below therefore need upper-case names.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool polish = languageId == PolishInterfaceLanguage;
    // "Numer " ends in a space, so the Polish "Numer  działki" has two.
    const std::string numer = "Numer ";
    if (upper == "WARSTWA_ZEROWA") return "Warstwa_zerowa";
    if (upper == "STARY NUMER" || upper == "STARY_NR" || upper == "STARY NR") return "Stary Nr";
    if (upper == "KOLOR") return "Kolor";
    if (upper == "NUMER") return "Numer";
    if (upper == "KOD") return "Kod";
    // In any other language the words swap places and the caption ends in the space of numer:
    // "działki Numer ".
    if (upper == "NUMER_DZIALKI") return polish ? numer + " " + "działki" : "działki " + numer;
    if (upper == "POWIERZCHNIA") return "Powierzchnia";
    if (upper == "OZN") return polish ? "OZN" : " X ";
    if (upper == "POW_EW") return " Pow. ew. ";
    if (upper == "POW_WYR") return " Pow. wyr.";
    if (upper == "OBREB") return "Obręb";
    if (upper == "ARKUSZ") return "Arkusz";
    if (upper == "NUMER_BUDYNKU") return polish ? "NUMER_BUDYNKU" : "Budynek " + numer;
    if (upper == "NUMER_UZYTKU") return polish ? "NUMER_UZYTKU" : "Użytek " + numer;
    // Returns the name as it was passed, not the upper-case copy.
    return fieldName;
}

std::int64_t GetRecordNumber(kavro::db::Table& dataset) { return dataset.recNo(); }

namespace {

using namespace std::chrono;

constexpr sys_days OvcEpoch = year{1600} / January / 1;
constexpr sys_days DateTimeEpoch = year{1899} / December / 30;
// Day counts relative to DateTimeEpoch, so FirstDay is negative.
const double FirstDay = (sys_days(year{1} / January / 1) - DateTimeEpoch).count();
const double LastDay = (sys_days(year{9999} / December / 31) - DateTimeEpoch).count();

}  // namespace

std::int32_t DateTimeToOvcDate(double dateTime) {
    if (!std::isfinite(dateTime)) return NoOvcDate;
    // The whole part is the day, also before 1899 (-1.25 is 29 December, 6:00).
    const double day = std::trunc(dateTime);
    // Must come before the cast below, because converting a double outside the range of int is
    // undefined.
    if (day < FirstDay || day > LastDay) return NoOvcDate;
    const sys_days date = DateTimeEpoch + days(static_cast<int>(day));
    const year_month_day ymd(date);
    // Days before 1600 come out negative. For example 2.75 is truncated to 2, which is 1 January
    // 1900 and gives 109573.
    return static_cast<std::int32_t>((sys_days(ymd) - OvcEpoch).count());
}

double OvcDateToDateTime(std::int32_t day) {
    // 0 is also the date-time of 30 December 1899, so a caller cannot tell that day from no date
    // by the result.
    if (day == NoOvcDate) return 0;
    const year_month_day ymd(OvcEpoch + days(day));
    return static_cast<double>((sys_days(ymd) - DateTimeEpoch).count());
}
