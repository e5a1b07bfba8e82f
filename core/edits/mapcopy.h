#pragma once
// The copy of chosen layers of one table's map into another table's map:
// the layers (made in the target when missing), their points, their objects
// with the points their vertices use, their texts and their data-set rows.
//
// PrepareCopyLayers finds or makes the target layers: a new layer with its
// order and codes is one edit, its kind (parcels, land use, buildings)
// another; CopyMapRows then writes every row in one ImportBatch on the
// target, so the rows arrive whole or not at all.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::edits {

// Old (source) identifiers to new (target) ones; the first pair of an old id
// stays, negative ids are not stored.
class Tid_2_id {
public:
    void Add(std::int32_t oldId, std::int32_t newId);
    // The new id of `oldId`, -1 when there is none.
    std::int32_t Find(std::int32_t oldId) const;
    std::size_t Count() const { return pairs_.size(); }

private:
    std::map<std::int32_t, std::int32_t> pairs_;
};

enum class CopyLayerState {
    Ready,
    KindsDiffer,  // the target has the layer, of another kind
    KindExists    // a new parcel, land-use or building layer whose kind the target has
};

// One layer of the copy.
struct CopyLayerPlan {
    std::string Name;
    std::int32_t Source = 0, Target = 0;
    std::string Kind;  // "d", "u", "b" or "" (ordinary)
    bool SourcePointSet = false, SourceObjectSet = false;
    bool TargetPointSet = false, TargetObjectSet = false;
    CopyLayerState State = CopyLayerState::Ready;
};

// The kind of a layer's Typ_w: "d", "u", "b", or "" for every other.
std::string CopyLayerKind(const std::string& typW);

// Finds the source layer `names[k]` and the target layer of that name (both
// compared exactly), in order. A found target layer takes the source's
// Kolej; a missing one is added with the source's colour, line type, Kolej
// and wzor, the code rows of the source layer that the target lacks, and
// its kind. Names the source has no layer of are left out.
std::vector<CopyLayerPlan> PrepareCopyLayers(Ttabele& source, Ttabele& target, const std::vector<std::string>& names);

struct MapCopyRequest {
    // The range test of an extent (min X, min Y, max X, max Y); empty: all.
    std::function<bool(double, double, double, double)> InRange;
    bool MarkedOnly = false;  // objects with a marked data-set row, no texts
    // Progress: the label of a stage ("Punkty", "Obiekty", "Napisy"), and
    // one item handled.
    std::function<void(const std::string&)> Stage;
    std::function<void()> Tick;
    std::function<bool()> Stop;
};

struct MapCopyResult {
    int Points = 0, Objects = 0, Texts = 0, Rows = 0;
    int Duplicates = 0;  // objects the target had already
};

// Writes the rows of the Ready layers into the target in one batch: pass 1
// the points of the layers, pass 2 their objects with the points of their
// vertices, and their texts, then nothing more once Stop() says so. A point
// the target has already (same number, X and Y within the tolerance of its
// decimals; a helper point by X and Y among helper points) is not copied
// again, nor is an object of the same layer, letter, extent and vertices.
// `ids` gets every source point id and its target id. Errors of the engine
// reach the caller, with none of the rows written.
MapCopyResult CopyMapRows(Ttabele& source, Ttabele& target, const std::vector<CopyLayerPlan>& layers,
                          const MapCopyRequest& request, Tid_2_id& ids);

// The point columns of `source` past the standard ones (kolor aside), with
// their definitions.
std::vector<kavro::db::FieldDef> UserPointColumns(Ttabele& source);

}  // namespace kavro::edits
