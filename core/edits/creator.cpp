#include "core/edits/creator.h"

#include <cctype>
#include <vector>

#include "core/edits/creatorlist.h"
#include "core/edits/editcontext.h"

namespace kavro::edits {

using kavro::db::Table;
using kavro::db::Value;

CreatorResult BuildTypedObject(Ttabele& t, const CreatorRequest& r) {
    CreatorResult result;
    const std::optional<std::vector<std::string>> numbers = CreatorNumbers(r.List, kCreatorListLimit);
    if (!numbers) {
        result.State = CreatorResult::Status::TooMany;
        return result;
    }
    std::vector<VertexEntry> found;
    for (const std::string& n : *numbers) {
        if (!r.Lookup) break;
        const std::optional<VertexEntry> v = r.Lookup(n.substr(0, 15));
        if (!v) continue;
        if (found.size() >= static_cast<std::size_t>(Ttabele::MaxVertices)) {
            result.State = CreatorResult::Status::TooMany;
            result.Found = static_cast<int>(found.size()) + 1;
            return result;
        }
        found.push_back(*v);
    }
    result.Found = static_cast<int>(found.size());
    if (found.size() < 2) return result;

    const char layerKind = static_cast<char>(std::tolower(static_cast<unsigned char>(r.LayerKind)));
    const char kind = layerKind == 'd' || layerKind == 'u' ? layerKind : r.Kind;
    detail::requireWritable(t);
    for (std::size_t i = 0; i < found.size(); ++i) t.Vertices[i] = found[i];
    t.VertexCount = static_cast<int>(found.size());
    // The store joins this transaction; the colour goes with it.
    kavro::store::EditScope scope(t.O, {&t.Points, &t.L, &t.DP, &t.CZ});
    double area = 0;
    std::int32_t idO = 0;
    try {
        idO = t.StoreObject(-1, r.Layer, 0, kind, true, area);
    } catch (...) {
        t.VertexCount = 0;
        throw;
    }
    t.VertexCount = 0;
    if (idO > 0 && t.ObjectFields.kolor) {
        Table& o = t.O;
        o.setIndex("");
        if (o.findKey({Value(idO)})) {
            o.edit();
            t.ObjectFields.kolor->setInteger(r.Colour);
            o.post();
        }
    }
    scope.commit();
    result.State = CreatorResult::Status::Stored;
    result.IdO = idO;
    result.Kind = kind;
    return result;
}

}  // namespace kavro::edits
