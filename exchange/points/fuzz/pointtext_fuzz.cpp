// Reads any bytes as a point text file. The first byte chooses the
// separator and the switches, the second the column order; every line must
// give a number of at most 15 and a code of at most 10 characters, values
// that are numbers or absent, and never more columns than there are tokens.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/points/pointtext.h"
#include "platform/text/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const char kSeparators[] = {'\t', ' ', ';', ',', '|', 'x', '.', '-'};
    static const char* kFields[] = {"numer", "kod", "x", "y", "h", "snum", "kolor", "attr"};
    kavro::exchange::TextImportSettings s;
    s.Separator = kSeparators[data[0] & 7];
    s.TitleLine = (data[0] & 8) != 0;
    s.MergeSeparators = (data[0] & 16) != 0;
    for (int i = 0; i < 8; ++i)
        if (data[1] & (1 << i)) s.Columns.push_back(kFields[(i + data[0] / 32) % 8]);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (const std::string& line : kavro::exchange::SplitTextLines(bytes)) {
        if (line.find_first_of("\r\n") != std::string::npos) std::abort();
        const auto got = kavro::exchange::ParseTextImportLine(line, s);
        if (kavro::text::lengthInChars(got.Point.number) > 15) std::abort();
        if (kavro::text::lengthInChars(got.Point.code) > 10) std::abort();
        for (double v : {got.Point.X, got.Point.Y, got.Point.H})
            if (!(std::isfinite(v) && (std::fabs(v) < 1e20 || v == 1e20))) std::abort();
        if (got.Extra.size() > s.Columns.size()) std::abort();
    }
    return 0;
}
