// Merges any bytes as a coordinate-list template with a few points: the
// merge ends, gives the same document twice, and leaves a text without
// fields as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/services/coordlist/coordmerge.h"

using namespace kavro::coordlist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view tmpl(reinterpret_cast<const char*>(data), size);
    MergePoints pts;
    pts.tableName = "t{\\}";
    pts.columns = {"numer", "snum", "opis"};
    for (int i = 0; i < 3; ++i) {
        MergePoint p;
        p.number = std::to_string(i + 1);
        p.X = 100.0 * i;
        p.Y = i == 1 ? 1e20 : 5.0;
        p.code = "Ł";
        p.values = {p.number, "s", "{\\"};
        pts.rows.push_back(p);
    }
    for (int layout : {2, 3}) {
        MergeOptions o;
        o.layout = layout;
        o.attributes = {"snum", "", "opis", "brak", "numer"};
        CoordinateListMerge a(pts, o), b(pts, o);
        int groups = 0;
        const std::string out = MergeTemplate(tmpl, a, [&](int) { ++groups; });
        if (groups > a.GroupCount()) std::abort();
        if (MergeTemplate(tmpl, b) != out) std::abort();
        if (tmpl.find("\\field") == std::string_view::npos && out != tmpl) std::abort();
    }
    return 0;
}
