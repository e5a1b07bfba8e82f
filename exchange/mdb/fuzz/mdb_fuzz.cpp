// Any bytes as the reader child's reply: what this process keeps of it is
// whole (every row has a value a field) and in proportion to the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "exchange/mdb/mdbquery.h"
#include "exchange/mdb/mdbreader.h"

using namespace kavro::exchange::mdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto list = detail::ParseListReply(reply, "f.mdb", error)) {
        std::size_t bytes = 0;
        for (const std::string& t : list->Tables) bytes += t.size() + 4;
        if (bytes > size) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (const auto table = detail::ParseTableReply(reply, "f.mdb", error)) {
        if (table->Fields.size() > 4096) std::abort();
        for (const auto& row : table->Rows)
            if (row.size() != table->Fields.size()) std::abort();
        if (!table->Fields.empty() && table->Rows.size() > size) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (const auto rows = detail::ParseQueryReply(reply, "f.mdb", error)) {
        std::size_t bytes = 0;
        for (const auto& r : *rows) bytes += r.Name1.size() + r.Name2.size() + r.Expression.size() + 17;
        if (bytes > size) std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
