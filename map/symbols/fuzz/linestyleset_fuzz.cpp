// A line-style set file: parse, build the dash runs, and check that every
// element number and run range stays inside what was read.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/symbols/linestyles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadResult<LineStyleSet> r = ParseLineStyleSet(bytes, 0);
    if (!r) {
        if (r.error().empty()) std::abort();
        return 0;
    }
    LineStyleSet& set = r.value();
    // A refused style is named by its message and stays a style of the set.
    for (const std::string& m : set.Refused)
        if (m.rfind("styl ", 0) != 0) std::abort();
    if (set.Refused.size() > set.Styles.size()) std::abort();
    const int runs = BuildDashRuns(set);
    if (set.Elements.size() > static_cast<std::size_t>(MaxSetElements)) std::abort();
    if (set.LastStyleNo < 1 || set.LastStyleNo > LastStyleSection) std::abort();
    // Style numbers start at 2, so a LastStyleNo of 1 means no styles and 4 means three.
    if (set.Styles.size() != static_cast<std::size_t>(set.LastStyleNo - 1)) std::abort();
    if (runs != static_cast<int>(set.DashRuns.size()) || set.StyleRuns.size() != set.Styles.size()) std::abort();
    int previousEnd = 0;
    for (int s = 2; s <= set.LastStyleNo; ++s) {
        const LineStyle& st = *set.Style(s);
        // Styles share one element list without gaps: each must start where the one before it
        // ended, and its part boundaries may not run backwards.
        if (st.FirstStart != previousEnd || st.FirstStart > st.FirstMiddle || st.FirstMiddle > st.FirstEnd ||
            st.FirstEnd > st.AfterEnd || st.AfterEnd > static_cast<int>(set.Elements.size()))
            std::abort();
        previousEnd = st.AfterEnd;
        const auto middle = set.ElementRange(st.FirstMiddle, st.FirstEnd);
        // ElementRange clamps its bounds, so an equal size shows that nothing had to be cut off.
        if (middle.size() != static_cast<std::size_t>(st.FirstEnd - st.FirstMiddle)) std::abort();
        const auto pattern = set.RunsOf(s);
        // An empty pattern is a valid result, for a style without dashes.
        if (pattern.empty()) continue;
        if (pattern.size() < 2 || pattern.size() > static_cast<std::size_t>(MaxRunsPerStyle)) std::abort();
        double total = 0;
        for (const DashRun& run : pattern) {
            // Written as a negated comparison so that a NaN length fails too.
            if (!(run.Length >= 0) || run.Drawn > 1) std::abort();
            total += run.Length;
        }
        // Cutting dashes into the pattern must keep its total length. The tolerance is relative
        // for lengths above 1 and absolute below.
        if (std::fabs(total - st.MiddleLength) > 1e-9 * std::fmax(1.0, st.MiddleLength)) std::abort();
    }
    return 0;
}
