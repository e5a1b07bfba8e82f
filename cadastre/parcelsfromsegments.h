#pragma once
// Rebuilding every parcel or land use of a map from its boundary segments:
// crossings and free ends are put to the user, the old objects' owners are
// read, faces traced and written through core/edits, and the old objects
// replaced. No table is written before the user's last chance to stop.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cadastre/segmentgraph.h"

class Ttabele;

namespace kavro::cadastre {

enum class SegmentAnswer { Yes, No, All };

struct SegmentRunHooks {
    std::function<SegmentAnswer(const HalfEdge& fresh, const HalfEdge& crossing)> AskAboutCrossing;
    std::function<SegmentAnswer(const HalfEdge& free)> AskAboutSingleSegment;
    std::function<bool()> Stopped;  // Cancel; asked until creation starts
    std::function<bool()> Skipped;  // "Pomiń": no further crossing checks
    // phase 0 crossings, 1 free ends and owners, 2 creation, 3 deletion;
    // rowsRead of rows segment rows.
    std::function<void(int phase, int rowsRead, int rows)> Progress;
};

struct SegmentRunResult {
    bool Done = false;        // false: stopped or refused, nothing written
    std::string Refusal;      // a message when refused
    int Faces = 0;
    int Objects = 0;
    int Groups = 0;
    int OpenFaces = 0;        // walks that could not close; not stored
    int Deleted = 0;
    std::vector<std::int32_t> NewIds;
};

// The window's caption for 'd' or 'u'.
std::string SegmentRunCaption(char kind);

// The view of a question: centre, full extents (Width in X, Height in Y)
// and the segments asked about, (X1, Y1, X2, Y2) each.
struct SegmentZoom {
    double X = 0, Y = 0, Width = 0, Height = 0;
    std::vector<std::array<double, 4>> Segments;
};
SegmentZoom CrossingZoom(const HalfEdge& a, const HalfEdge& b);
SegmentZoom SingleSegmentZoom(const HalfEdge& h);

SegmentRunResult BuildObjectsFromSegments(Ttabele& table, char kind, const SegmentRunHooks& hooks);

}  // namespace kavro::cadastre
