// A line-type table file: parse, then resolve and sync every entry code of
// a set that holds the table.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "map/symbols/linestyles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadResult<std::vector<LineTypeEntry>> r = ParseLineTypeTable(bytes);
    if (!r) {
        if (r.error().empty()) std::abort();
        return 0;
    }
    std::vector<LineStyleSet> sets(1);
    sets[0].LineTypes = std::move(r).value();
    sets[0].LineTypeCount = static_cast<std::int32_t>(sets[0].LineTypes.size());
    if (sets[0].LineTypeCount > MaxLineTypeEntries) std::abort();
    // The parser cuts by characters, 47 and 39, while size() counts bytes; a UTF-8 character takes
    // up to four.
    for (const LineTypeEntry& e : sets[0].LineTypes)
        if (e.Name.empty() || e.Name.size() > 47 * 4 || e.Code.size() > 39 * 4) std::abort();
    for (int c = 0; c < 4; ++c) {
        // Bit 7 marks an entry code and the low seven bits are its number, so this tries entries 0
        // to 127, with width 3 and set 0 added below.
        for (unsigned code = 0x0080; code <= 0x00FF; ++code) {
            LineStyle32 s = ResolveLineType(static_cast<std::uint16_t>(code | 0x0300), c, sets);
            if (s.Width != 3 || s.Set != 0 || s.Entry > sets[0].LineTypeCount) std::abort();
            // An entry that the table lacks resolves to plain style 1, which packs to 0x0301 and
            // not back to the code given.
            if (PackLineType(s) != (s.Entry ? (code | 0x0300) : (0x0300 | 1))) std::abort();
            SyncLineTypeEntry(s, c, false, sets);
            // Starts from the style alone, so that attaching has to search the table for an entry.
            LineStyle32 attached {s.Style, 0, 0, 0};
            SyncLineTypeEntry(attached, c, true, sets);
            if (attached.Entry > sets[0].LineTypeCount) std::abort();
        }
    }
    return 0;
}
