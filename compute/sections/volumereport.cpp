/*
 * Builds the cut and fill volume table as text lines while adding up its sums. The constructor
 * writes the heading, each AddSection call adds the lines of a section and of the interval before
 * it, and Finish closes the table. An interval is worked out from the new section and the previous
 * good one kept in prevS_, prevC_ and prevF_, so sections have to be added in the order they
 * follow each other. The two versions share the arithmetic and differ in column order, widths and
 * decimals.
 */
#include "compute/sections/volumereport.h"

#include <algorithm>

#include "compute/sections/sectiondata.h"
#include "core/services/textformat.h"
#include "platform/text/codepage.h"

namespace kavro::sections {

namespace {
// Fills the six interval columns on a version 1 section line; the running sum column is added by
// the caller.
const std::string kV1Blank = "|           |           |            |            |           |          |";
// Has no closing bar, because whatever is appended to it begins with one.
const std::string kV2Blank = "|       |       |         |       |       |          |        |        ";

// `text` filled with blanks to `width` characters, then "|".
std::string closeLine(std::string text, std::size_t width) {
    // Counted in characters and not bytes, since Polish letters take more than one byte in UTF-8.
    // The closing bar is part of `width`: 100 characters at width 133 get 32 blanks and the bar.
    // Longer text is not cut.
    const std::size_t n = kavro::text::lengthInChars(text);
    if (n + 1 < width) text.append(width - 1 - n, ' ');
    return text + "|";
}
}  // namespace

// Any version other than 2 becomes 1, so the later tests need to tell just two cases apart. The
// heading is in Lines() before the first section.
VolumeTable::VolumeTable(int version) : version_(version == 2 ? 2 : 1) { head(); }

std::string VolumeTable::rule() const { return std::string(version_ == 1 ? 135 : 114, '-'); }

void VolumeTable::head() {
    if (version_ == 1) {
        lines_.push_back(rule());
        lines_.push_back("| Hektometr |Odległość|Pow. nasypu|Pow. wykopu|Śr.pow.nas.|Śr.pow.wyk.| Obj. nasypu| Obj. "
                         "wykopu|   Bilans  |Na miejscu|Suma algebr.|");
        lines_.push_back(rule());
        lines_.push_back("|         [m]         |                      [m2]                     |                    "
                         "        [m3]                             |");
        lines_.push_back(rule());
    } else {
        lines_.push_back(rule());
        lines_.push_back("|Hektometr| Pow.  | Pow.  |Śr.pow.|Śr.pow.|Odległość| Obj.  | Obj.  | Zużycie  |Nadm.obj|"
                         "Nadm.obj| Suma  | Suma  |");
        lines_.push_back("|         | wykop | nasyp | wykop | nasyp |         | wykop | nasyp |na miejscu| wykop  | "
                         "nasyp  |   +   |   -   |");
        lines_.push_back(rule());
        lines_.push_back("|   [m]   |  [m2] |  [m2] |  [m2] |  [m2] |   [m]   |  [m3] |  [m3] |    [m3]  |  [m3]  |  "
                         "[m3]  |  [m3] |  [m3] |");
        lines_.push_back(rule());
    }
}

// Example: from chainage 0 with fill 4 and cut 2 to chainage 20 with fill 6 and cut 0, the mean
// areas are 5 and 1, the volumes 100 and 20, 20 is used on the spot and the running sum grows by
// 80.
void VolumeTable::AddSection(double s, double C, double F) {
    if (sections_ == 0) {
        if (version_ == 1)
            lines_.push_back("|" + FormatFixed(3, 11, s) + "|         |" + FormatFixed(3, 11, F) + "|" +
                             FormatFixed(3, 11, C) + kV1Blank + "            |");
        else
            lines_.push_back("|" + FormatFixed(2, 9, s) + "|" + FormatFixed(2, 7, C) + "|" + FormatFixed(2, 7, F) +
                             kV2Blank + "|       |       |");
        sums_.fill = F;
        sums_.cut = C;
        sums_.running = 0;
    } else {
        // Chainage has to rise from call to call: a smaller s makes the distance, and with it the
        // volumes, negative.
        const double d = s - prevS_;
        const double aF = (prevF_ + F) / 2, aC = (prevC_ + C) / 2;
        const double vF = aF * d, vC = aC * d;
        // Cut can serve as fill in the same interval up to the smaller of the two volumes.
        const double onSpot = std::min(vF, vC);
        // Fill counts as positive and cut as negative, so the running sum stays equal to volFill -
        // volCut.
        sums_.running += vF - vC;
        sums_.distance += d;
        sums_.fill += F;
        sums_.cut += C;
        sums_.avgFill += aF;
        sums_.avgCut += aC;
        sums_.volFill += vF;
        sums_.volCut += vC;
        sums_.onSpot += onSpot;
        if (version_ == 1) {
            lines_.push_back("|           |" + FormatFixed(3, 9, d) + "|           |           |" + FormatFixed(3, 11, aF) +
                             "|" + FormatFixed(3, 11, aC) + "|" + FormatFixed(1, 12, vF) + "|" + FormatFixed(1, 12, vC) +
                             "|" + FormatFixed(1, 11, vF - vC) + "|" + FormatFixed(1, 10, onSpot) + "|            |");
            lines_.push_back("|" + FormatFixed(3, 11, s) + "|         |" + FormatFixed(3, 11, F) + "|" +
                             FormatFixed(3, 11, C) + kV1Blank + FormatFixed(1, 12, sums_.running) + "|");
        } else {
            const std::string E = vF - vC >= 0 ? "|" + FormatFixed(1, 8, vF - vC) + "|        |"
                                               : "|        |" + FormatFixed(1, 8, vC - vF) + "|";
            lines_.push_back("|         |       |       |" + FormatFixed(2, 7, aC) + "|" + FormatFixed(2, 7, aF) + "|" +
                             FormatFixed(2, 9, d) + "|" + FormatFixed(1, 7, vC) + "|" + FormatFixed(1, 7, vF) + "|" +
                             FormatFixed(1, 10, onSpot) + E + "       |       |");
            // The sign is shown by the column: a sum of -12.5 prints as 12.5 under the minus
            // heading, and zero goes under plus.
            const std::string G = sums_.running >= 0 ? "|" + FormatFixed(1, 7, sums_.running) + "|       |"
                                                     : "|       |" + FormatFixed(1, 7, -sums_.running) + "|";
            lines_.push_back("|" + FormatFixed(2, 9, s) + "|" + FormatFixed(2, 7, C) + "|" + FormatFixed(2, 7, F) +
                             kV2Blank + G);
        }
    }
    // Replaced last, as the interval above still needs the values of the previous section.
    prevS_ = s;
    prevC_ = C;
    prevF_ = F;
    ++sections_;
}

// The previous section is left alone, so the next good one spans the gap: with sections at 0, 20
// and 40 and the middle one failed, the next interval is 40 long.
void VolumeTable::AddFailedSection(double s, const std::string& fileName, const std::string& reason) {
    ++failed_;
    // Both are the widths of a section line; in version 1 that is 121 characters of columns and 12
    // bars.
    const std::size_t width = version_ == 1 ? 133 : 114;
    const std::string at = version_ == 1 ? FormatFixed(3, 11, s) : FormatFixed(2, 9, s);
    lines_.push_back(closeLine("|" + at + "| " + fileName + ": " + reason + " - pominięty w sumach", width));
}

// Call it once, after the last section, since every call appends another sums line. The sums
// themselves stay unchanged and can still be read through Sums().
void VolumeTable::Finish() {
    const VolumeSums& m = sums_;
    lines_.push_back(rule());
    if (version_ == 1)
        lines_.push_back("|     SUMY: |" + FormatFixed(3, 9, m.distance) + "|" + FormatFixed(3, 11, m.fill) + "|" +
                         FormatFixed(3, 11, m.cut) + "|" + FormatFixed(3, 11, m.avgFill) + "|" +
                         FormatFixed(3, 11, m.avgCut) + "|" + FormatFixed(1, 12, m.volFill) + "|" +
                         FormatFixed(1, 12, m.volCut) + "|" + FormatFixed(1, 11, m.volFill - m.volCut) + "|" +
                         FormatFixed(1, 10, m.onSpot) + "|            |");
    else
        lines_.push_back("|   SUMY: |" + FormatFixed(2, 7, m.cut) + "|" + FormatFixed(2, 7, m.fill) + "|" +
                         FormatFixed(2, 7, m.avgCut) + "|" + FormatFixed(2, 7, m.avgFill) + "|" +
                         FormatFixed(3, 9, m.distance) + "|" + FormatFixed(1, 7, m.volCut) + "|" +
                         FormatFixed(1, 7, m.volFill) + "|" + FormatFixed(1, 10, m.onSpot) + "|        |" +
                         FormatFixed(1, 8, m.volFill - m.volCut) + "|       |       |");
    lines_.push_back(rule());
}

}  // namespace kavro::sections
