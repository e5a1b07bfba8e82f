/*
 * Converts between the font dialog's texts and check boxes and the stored sizes and style flags.
 * ChoiceFromFlags fills the boxes; FlagsFromChoice later needs the original flags again to carry
 * over what the boxes cannot show.
 */
#include "shell/dialogs/fontchoice.h"

#include <QString>
#include <charconv>

#include "map/fonts/vectorfont.h"

namespace kavro::fontdialog {

bool ParseFontSize(std::string_view text, double& size) {
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses an empty text and a lone point, and so guarantees that text.front() below has a
    // character to read.
    if (!digits) return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) {
        // from_chars does not take a leading point
        if (text.front() != '.') return false;
        const std::string padded = "0" + std::string(text);
        const auto r = std::from_chars(padded.data(), padded.data() + padded.size(), v);
        if (r.ec != std::errc()) return false;
    }
    // Written only on success; after a refusal the caller's value is unchanged.
    size = v;
    return true;
}

std::string FontSizeText(double size) {
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, size);
    std::string s(buffer, res.ptr);
    // An exponent brings an 'e', and "inf" and "nan" contain an 'n', so ".0" is added only to
    // plain whole numbers.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

int FindFont(const std::vector<std::string>& list, std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    int found = -1;
    // The loop runs on after a match, which makes the last one win. QString also ignores the case
    // of letters outside ASCII.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (QString::fromStdString(list[i]).compare(wanted, Qt::CaseInsensitive) == 0) found = static_cast<int>(i);
    return found;
}

StyleChoice ChoiceFromFlags(std::uint8_t flags) {
    StyleChoice c;
    c.Bold = flags & fontstyle::Bold;
    c.Italic = flags & fontstyle::Italic;
    c.Underline = flags & fontstyle::Underline;
    c.DoubleUnderline = flags & fontstyle::DoubleUnderline;
    c.Opaque = flags & fontstyle::OpaqueFrame;
    return c;
}

std::uint8_t FlagsFromChoice(const StyleChoice& choice, std::uint8_t original) {
    // Starts from the strike-through bit alone, so every other bit of the original has to be set
    // again from the choice or is lost.
    std::uint8_t flags = original & fontstyle::StrikeThrough;
    if (choice.Bold) flags |= fontstyle::Bold;
    if (choice.Italic) flags |= fontstyle::Italic;
    if (choice.Underline) {
        // A double underline left selected while Underline is off is dropped here.
        flags |= fontstyle::Underline;
        if (choice.DoubleUnderline) flags |= fontstyle::DoubleUnderline;
    }
    if (choice.Opaque) flags |= fontstyle::OpaqueFrame;
    return flags;
}

}  // namespace kavro::fontdialog
