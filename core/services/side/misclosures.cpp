/*
 * Decodes the three scratch files into two tables with matching rows, formats the orientation and
 * parses typed coordinates. ReadMisclosures fetches the files through readScratch and passes their
 * bytes to DecodeMisclosures, which checks the sizes first because its later reads use fixed
 * offsets. 1e20 stands for no value.
 */
#include "core/services/side/misclosures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/services/textformat.h"
#include "platform/binrec/binrec.h"
#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

namespace kavro::side {

PointRecord EnteredPoint;

namespace {

// A missing file and a failed read end in the same MisclosureFileError.
std::string readScratch(const char* name) {
    std::optional<std::string> bytes;
    try {
        bytes = kavro::fs::readFile(ProgramBinFile(name));
    } catch (...) {
    }
    if (!bytes) throw MisclosureFileError(std::string("Nie można odczytać pliku ") + name);
    return *bytes;
}

}  // namespace

Misclosures DecodeMisclosures(const std::string& fk, const std::string& fl, const std::string& fh) {
    if (fk.size() != kFkSize) throw MisclosureFileError("fk");
    if (fl.size() != kFlSize) throw MisclosureFileError("fl");
    if (fh.size() != kFhSize) throw MisclosureFileError("fh");
    Misclosures m;
    m.orientation = binrec::ReadDouble(&fk[272]);
    // The count text; what is no number of entries counts as none, and fk
    // holds eight at most.
    const std::string countText = TrimSpaces(binrec::ReadShortString(&fk[256], 15));
    char* end = nullptr;
    long n = std::strtol(countText.c_str(), &end, 10);
    // The whole text must be a number: 3a counts as 0 entries, not 3.
    if (countText.empty() || (end && *end)) n = 0;
    // The eight 32-byte entries take bytes 0 to 255 of fk and the count starts at 256, so a ninth
    // would be read from the count text.
    n = std::clamp<long>(n, 0, 8);
    for (long i = 0; i < n; ++i)
        m.angular.push_back({binrec::ReadShortString(&fk[i * 32], 15), binrec::ReadDouble(&fk[i * 32 + 16]),
                             binrec::ReadDouble(&fk[i * 32 + 24])});
    for (int i = 0; i < 10 && static_cast<int>(m.angular.size()) < kMaxMisclosureRows; ++i) {
        const double h = binrec::ReadDouble(&fh[i * 24 + 16]);
        // Negated so that a NaN height is skipped as well as an absent one.
        if (!(h < 1e20)) continue;
        const std::size_t slot = m.angular.size();
        // The entry keeps the fk that the fk record holds in its slot; a
        // ninth row has no such slot.
        const double fkValue = slot < 8 ? binrec::ReadDouble(&fk[slot * 32 + 16]) : 1e20;
        m.angular.push_back({binrec::ReadShortString(&fh[i * 24], 15), fkValue, h});
    }
    // Row i of both tables belongs together, so a row taken from fh also gets the fl entry of its
    // slot; eight entries of 56 bytes fill the 448 of fl.
    for (std::size_t i = 0; i < m.angular.size(); ++i) {
        if (i < 8) {
            const std::size_t at = i * 56;
            m.linear.push_back({binrec::ReadShortString(&fl[at], 31), binrec::ReadDouble(&fl[at + 32]),
                                binrec::ReadDouble(&fl[at + 40]), binrec::ReadDouble(&fl[at + 48])});
        } else {
            m.linear.push_back({});  // no ninth entry in fl
        }
    }
    return m;
}

Misclosures ReadMisclosures() { return DecodeMisclosures(readScratch("fk"), readScratch("fl"), readScratch("fh")); }

std::string OrientationText(double orientation) {
    if (!(orientation <= 1e13)) return {};
    return FloatToText(4, orientation);
}

double ParseCoordinate(const std::string& text) {
    std::string t = TrimSpaces(text);
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty()) return 1e20;
    // from_chars takes no plus sign, and it knows only the point as decimal sign, hence the comma
    // replaced above.
    if (t[0] == '+') t.erase(0, 1);
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // A stop before the end rejects 1.2.3; the negated limit rejects NaN and infinity as well as
    // 1e25.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !(std::fabs(v) < 1e20)) return 1e20;
    return v;
}

}  // namespace kavro::side
