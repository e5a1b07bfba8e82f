#pragma once
// Writes the repairs that the map consistency check planned: points put on
// layer 1, point data-set rows, new helper points, segment ends tied to
// points, reversed duplicate segments merged, vertices tied to points, chain
// ends closed or opened, objects of impossible extent deleted with all they
// own, text extents and unneeded helper points. One transaction over the
// point table, the map files and the data sets it touches: an error leaves
// them as they were and reaches the caller as kavro::db::DbError.
#include <cstdint>
#include <string>
#include <vector>

class Ttabele;

namespace kavro::edits {

struct MapRepair {
    std::vector<std::int32_t> PointsToLayerOne;
    struct PointSetRow {
        std::int32_t Layer = 0;
        std::int32_t PointId = 0;
        std::string Number;  // into "Numer" where the set has it
    };
    std::vector<PointSetRow> PointSetRows;
    // New helper points in the order they are appended. Id is the one the
    // plan expects (above every point id there is, rising); where the table
    // gives another, every reference below to Id is taken to the one given.
    struct Helper {
        std::int32_t Id = 0;
        double X = 0, Y = 0;
    };
    std::vector<Helper> NewHelpers;
    struct SegmentEnds {
        std::int32_t Id = 0;
        std::int32_t P1 = 0, P2 = 0;
        double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    };
    std::vector<SegmentEnds> Segments;
    // The links of From go to Into, From is deleted; Into becomes "w" when
    // the two served different kinds.
    struct SegmentMerge {
        std::int32_t From = 0, Into = 0;
    };
    std::vector<SegmentMerge> Merges;
    struct VertexTie {
        std::int32_t Id = 0;
        std::int32_t PointId = 0;
        double X = 0, Y = 0;
    };
    std::vector<VertexTie> Vertices;
    struct ChainEnd {
        std::int32_t Id = 0;  // l row
        std::int32_t Next = 0;
    };
    std::vector<ChainEnd> ChainEnds;
    std::vector<std::int32_t> DeletedObjects;
    struct TextExtent {
        std::int32_t Id = 0;
        double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    };
    std::vector<TextExtent> Texts;
    // Existing helper points; one already gone (with a deleted object) is
    // passed over.
    std::vector<std::int32_t> DeletedHelpers;

    bool empty() const {
        return PointsToLayerOne.empty() && PointSetRows.empty() && NewHelpers.empty() && Segments.empty() &&
               Merges.empty() && Vertices.empty() && ChainEnds.empty() && DeletedObjects.empty() && Texts.empty() &&
               DeletedHelpers.empty();
    }
};

// Nothing is written for an empty repair.
void RepairMap(Ttabele& table, const MapRepair& repair);

}  // namespace kavro::edits
