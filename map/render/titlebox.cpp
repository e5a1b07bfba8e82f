/*
 * Paints a white box of text lines that grows upwards from a given bottom right corner.
 * DrawTitleBox counts the lines and groups its flags ask for, sizes the box from these counts, and
 * then writes the text from the top down with a running cursor. The helpers supply the description
 * lines, the rounding from inches to pixels and the Polish date and time.
 */
#include "map/render/titlebox.h"
#include "map/render/pixelround.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/store/Ttabele.h"
#include "map/graphics/graphics.h"
#include "platform/fs/fs.h"
#include "platform/gdi/canvas.h"
#include "platform/text/codepage.h"

using kavro::render::RoundPixel;

namespace {

// Splits at '\n' and drops '\r'. Blank lines inside the text stay, but a final line break adds
// none: "a\r\n\r\nb\r\n" gives "a", "" and "b". An empty folder, a missing file and an unreadable
// one give no lines.
std::vector<std::string> descriptionLines(const std::string& folder) {
    std::vector<std::string> lines;
    if (folder.empty()) return lines;
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(kavro::fs::resolveNoCase(folder, "opis.txt"));
    } catch (const kavro::fs::FsError&) {
        return lines;  // unreadable: left out like a missing file
    }
    if (!bytes) return lines;
    const std::string text = kavro::text::decodeLegacyText(*bytes);
    std::string line;
    for (char ch : text) {
        if (ch == '\r') continue;
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int scaled(double inches, int ppi) { return RoundPixel(inches * ppi); }

QLocale polish() { return QLocale(QLocale::Polish, QLocale::Poland); }

}  // namespace

std::string PrintDateText(const QDateTime& when) {
    return polish().toString(when.date(), QLocale::ShortFormat).toStdString();
}

std::string PrintTimeText(const QDateTime& when) {
    return polish().toString(when.time(), QLocale::ShortFormat).toStdString();
}

int DrawTitleBox(kavro::gdi::Canvas& cv, int x, int y, const TitleBoxSettings& st) {
    std::vector<std::string> description;
    if (st.Flags & TitleBoxSettings::Description)
        description = descriptionLines(st.Table ? st.Table->ProjectFolder() : st.ProjectFolder);
    const bool scale = st.Flags & TitleBoxSettings::PrintScale;
    const bool date = st.Flags & TitleBoxSettings::PrintDate;
    // The bools add up as 0 or 1. Two description lines with scale and date make 4 lines in 3
    // groups.
    const int lines = static_cast<int>(description.size()) + scale + date;
    const int groups = !description.empty() + scale + date;
    if (groups == 0) return y;

    const int p = cv.logicalDpiY();
    kavro::gdi::Font font;
    font.family = "Arial";
    font.charset = 238;
    font.height = scaled(0.15, p);
    cv.setFont(font);
    cv.setTextColour(kavro::gdi::kBlack);
    cv.setTextAlign(kavro::gdi::align::Left | kavro::gdi::align::Top);
    cv.setBackgroundMode(kavro::gdi::BackgroundMode::Transparent);
    cv.setPen({kavro::gdi::kBlack, 1, kavro::gdi::PenStyle::Solid, kavro::gdi::PenMode::Copy});
    cv.setBrush(kavro::gdi::Brush::solid(kavro::gdi::kWhite));

    const int left = x - scaled(3.5, p);
    // Must agree with the steps of the cursor below: 0.18 inch a line and 0.03 a group. For 4
    // lines in 3 groups that is 0.72 + 0.09 = 0.81 inch, or 81 pixels at 100 per inch.
    const int top = y - RoundPixel((0.18 * lines + 0.03 * groups) * p);
    cv.rectangle(left, top, x - 1, y - 1);

    const int textLeft = left + scaled(0.08, p), gap = scaled(0.03, p);
    int cur = top;
    if (!description.empty()) {
        for (const std::string& line : description) {
            cv.textOut(textLeft, cur + gap, line);
            cur += scaled(0.18, p);
        }
        cur += gap;
    }
    if (scale) {
        char buf[64];
        // Up to 15 significant digits without trailing zeros, so 500 prints as "500".
        std::snprintf(buf, sizeof buf, "%.15g", st.Scale);
        cv.textOut(textLeft, cur + gap, std::string("Skala wydruku        1 : ") + buf);
        cur += scaled(0.21, p);
    }
    if (date) {
        std::string d = st.DateText, t = st.TimeText;
        if (d.empty() || t.empty()) {
            // The clock is read once, so that a date and time both filled in here belong to the
            // same moment, even around midnight.
            const QDateTime now = QDateTime::currentDateTime();
            if (d.empty()) d = PrintDateText(now);
            if (t.empty()) t = PrintTimeText(now);
        }
        cv.textOut(textLeft, cur + gap, "Wydruk wykonano dnia " + d + " o godzinie " + t + ".");
    }
    return top;
}
