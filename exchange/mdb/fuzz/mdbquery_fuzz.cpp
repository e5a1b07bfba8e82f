// Any bytes as a stored query's definition rows and as a WHERE expression
// over a small table: the result is refused with a message or has whole
// rows, never more than the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/mdb/mdbquery.h"

using namespace kavro::exchange::mdb;

namespace {

// The rows hold a Null in the number column and one in the text column, a fraction, letters
// outside ASCII and a literal asterisk, so comparisons, case folding and Like patterns all meet
// their special values.
MdbTable Small() {
    MdbTable t;
    t.Fields = {{"Nr", MdbField::Kind::Number}, {"Nazwa", MdbField::Kind::Text}, {"Ok", MdbField::Kind::Logical}};
    t.Rows = {{std::string("1"), std::string("Kowalski"), std::string("T")},
              {std::string("2.5"), std::nullopt, std::string("F")},
              {std::nullopt, std::string("Łąka*"), std::string("T")}};
    return t;
}

// A refusal must carry a message. An accepted query may only drop rows, never add them, and each
// row must have one value for each result field.
void Check(const MdbSimpleSelect& s, const MdbTable& t) {
    std::string error;
    const auto out = RunSimpleSelect(s, t, error);
    if (!out) {
        if (error.empty()) std::abort();
        return;
    }
    if (out->Rows.size() > t.Rows.size()) std::abort();
    for (const auto& r : out->Rows)
        if (r.size() != out->Fields.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string in(reinterpret_cast<const char*>(data), size);
    const MdbTable t = Small();
    MdbSimpleSelect s;
    s.Table = "T";
    s.AllColumns = true;
    s.Where = in;
    Check(s, t);
    s.Where.clear();
    // The same bytes serve as a sort key, with the parity of their length choosing the direction.
    s.Order = {{in, size % 2 == 1}};
    Check(s, t);

    // Rows split at \x01, fields at \x02: attribute, flag, Name1, Name2, Expression.
    std::vector<MdbQueryRow> rows;
    std::size_t at = 0;
    // The bound includes in.size(), so empty input still gives one row, as does the end after a
    // final \x01.
    while (at <= in.size() && rows.size() < 64) {
        std::size_t end = in.find('\x01', at);
        if (end == std::string::npos) end = in.size();
        const std::string chunk = in.substr(at, end - at);
        MdbQueryRow r;
        // The remainder runs from 0 to 12: the attributes up to ORDER BY and one that is unknown.
        // "F-T" starts with 70, which leaves 5, a table row, with no flag and Name1 "T".
        if (!chunk.empty()) r.Attribute = static_cast<unsigned char>(chunk[0]) % 13;
        if (chunk.size() > 1 && chunk[1] != '-') r.Flag = static_cast<unsigned char>(chunk[1]);
        std::string* fields[] = {&r.Name1, &r.Name2, &r.Expression};
        std::size_t f = 0;
        for (std::size_t i = 2; i < chunk.size(); ++i) {
            // After two separators a further \x02 stays in Expression.
            if (chunk[i] == '\x02' && f < 2) ++f;
            else *fields[f] += chunk[i];
        }
        rows.push_back(std::move(r));
        at = end + 1;
    }
    MdbQueryKind(rows);
    if (const auto select = ParseSimpleSelect(rows)) {
        if (select->Table.empty()) std::abort();
        MdbSimpleSelect named = *select;
        // The renamed copy lets expressions qualified with T resolve, which the parsed table name
        // may not.
        named.Table = "T";
        Check(*select, t);
        Check(named, t);
    }
    return 0;
}
