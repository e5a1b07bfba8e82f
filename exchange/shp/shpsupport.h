#pragma once
// Internal to exchange/shp.
#include <shapefil.h>

#include <string>
#include <string_view>

#include "platform/db/table.h"

namespace kavro::exchange::shp {

// The table's own spelling of the index `name`, or "" (its primary order)
// when it has none.
inline std::string IndexOrEmpty(const kavro::db::Table& t, std::string_view name) {
    for (const std::string& n : t.indexNames())
        if (n.size() == name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < n.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(n[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                    same = false;
            if (same) return n;
        }
    return {};
}

// Shapelib's file hooks over a copy in memory: a file opened for reading is
// read whole (regular files only), one opened for writing is written out
// whole when closed. Shapelib seeks before every record, and through stdio
// each seek costs a system call.
SAHooks MemoryFileHooks();

// `value` rounded as RoundToDecimals rounds it (the nearest number of
// `decimals` decimals, ties to even, read back), without printing it where
// that is exact arithmetic.
double RoundedCoordinate(int decimals, double value);

}  // namespace kavro::exchange::shp
