/*
 * Turns editor rows into text lines and back. Both directions use 1e20 for a missing value: the
 * export writes it as text so that a row keeps its four fields, and the import gives it to any
 * field that is not a finite number. Only the number and the three coordinates travel; Kod and
 * Id_p of an imported row keep their defaults.
 */
#include "map/window/objectrows.h"

#include <cmath>
#include <cstdlib>

#include "core/services/textformat.h"

namespace kavro::mapwindow {

namespace {

constexpr double kRowsNoValue = 1e20;

// A NaN also counts as no value, since the comparison is false for it.
bool rowsHas(double v) { return v < kRowsNoValue; }

// A field's number with '.' or one ',' as the point; NoValue when it is none.
double rowsNumber(std::string text) {
    text = TrimSpaces(text);
    if (text.empty()) return kRowsNoValue;
    // Only the first comma becomes a point: "12,5" reads as 12.5, but "1,234,5" becomes "1.234,5",
    // where strtod stops at the second comma and the field has no value.
    if (const auto comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return kRowsNoValue;
    return v;
}

}  // namespace

std::vector<std::string> ExportTextLines(const std::vector<EditorRow>& rows, int q, int xyDecimals, int hDecimals) {
    std::vector<std::string> out;
    const auto value = [](double v, int decimals) { return rowsHas(v) ? FloatToText(decimals, v) : std::string("1e20"); };
    for (int i = 0; i < q && i < static_cast<int>(rows.size()); ++i) {
        const EditorRow& r = rows[static_cast<std::size_t>(i)];
        out.push_back(r.Numer + " " + value(r.X, xyDecimals) + " " + value(r.Y, xyDecimals) + " " +
                      value(r.H, hDecimals));
    }
    return out;
}

TextImport ImportTextLines(const std::vector<std::string>& lines, int capacity) {
    TextImport out;
    for (std::string line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 4) continue;
        char sep = 0;
        // The order sets the priority. Tab and semicolon come before the comma, so numbers in
        // files separated by them may have decimal commas. The choice is made anew for each line.
        for (char c : {'\t', ';', ',', ' '})
            if (line.find(c) != std::string::npos) {
                sep = c;
                break;
            }
        if (!sep) {
            out.Refusal = "Nie znany format pliku txt !";
            return out;
        }
        // Tested before the row is added: a file with exactly `capacity` rows passes, and one more
        // discards everything read so far.
        if (static_cast<int>(out.Rows.size()) >= capacity) {
            out.Rows.clear();
            out.TooMany = true;
            out.Refusal = "Plik ma więcej punktów, niż mieści edytor (" + std::to_string(capacity) +
                          "). Import nie został wykonany.";
            return out;
        }
        std::string rest = line, field;
        EditorRow r;
        SplitAtChar(rest, sep, field);
        r.Numer = field.substr(0, 15);
        SplitAtChar(rest, sep, field);
        r.X = rowsNumber(field);
        SplitAtChar(rest, sep, field);
        r.Y = rowsNumber(field);
        SplitAtChar(rest, sep, field);
        r.H = rowsNumber(field);
        // "1e20" in a file is no value either.
        for (double* v : {&r.X, &r.Y, &r.H})
            if (*v >= kRowsNoValue) *v = kRowsNoValue;
        out.Rows.push_back(std::move(r));
    }
    return out;
}

}  // namespace kavro::mapwindow
