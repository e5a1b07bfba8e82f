#pragma once
// The selection of a map view: one highlighted element and up to 2000
// marked ones, shown by marks drawn with self-inverse raster operations on
// top of the view image (drawing the same marks again takes them off and
// gives back the image bit for bit).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "map/render/trysuj.h"

class Ttabele;
struct SymbolLibrary;

namespace kavro::interact {

struct MarkedEntry {
    char Kind = 0;  // lower case
    std::int32_t Id = 0;
    friend bool operator==(const MarkedEntry&, const MarkedEntry&) = default;
};

struct MarkContext {
    Trysuj* Renderer = nullptr;  // the view's renderer; marks go on its canvas
    Ttabele* Table = nullptr;
    // Half the side of a square mark in pixels (1.5 mm of the screen).
    double MarkerHalfSize = 3;
    // Only the element, not the other members of its group.
    bool OnlyElement = true;
    // The other members of the element's group; none when unset.
    std::function<std::vector<MarkedEntry>(std::int32_t id, char kind)> GroupMembers;
    // The symbol library of the view's scale class; the loaded one when null.
    const SymbolLibrary* Symbols = nullptr;
    // The line type and colour of the object marked last (the line-style sample).
    std::function<void(std::int32_t lineType, std::int32_t colour)> OnElementStyle;
};

// Mark colours and the pattern brushes of marked areas.
inline constexpr std::uint32_t kMarkGrey = 0x808080;
// The 8 x 8 stroke patterns: primary areas, marked parcels, marked land use,
// marked closed objects (rows from the top, leftmost pixel the high bit).
extern const std::array<std::array<std::uint8_t, 8>, 4> kSelectionPatterns;

// Draws (or, drawn already, takes off) the marks of one element. Missing
// elements and other kinds draw nothing. Leaves the canvas's pen and brush
// as they were. `textHandle` receives the map X, Y of a primary vector
// text's box centre and of its rotation handle's end, else 1e20.
void XorElementMarks(const MarkContext& context, std::int32_t id, char kind, bool secondary,
                     std::array<double, 4>* textHandle = nullptr);

class Selection {
public:
    static constexpr std::size_t MaxMarked = 2000;

    bool HasHighlight = false;
    std::int32_t HighlightedId = 0;
    char HighlightedKind = 0;
    std::int32_t HighlightedLayer = 0;
    std::string HighlightedLayerName;
    std::string HighlightedPointNumber;
    double RotationCentreX = 1e20, RotationCentreY = 1e20;
    std::array<double, 4> TextRotationHandle{1e20, 1e20, 1e20, 1e20};

    const std::vector<MarkedEntry>& Marked() const { return marked_; }

    // All marks: the highlighted element's, its group's (unless only the
    // element is marked) and the marked list's. Nothing without a highlight.
    void ToggleSelection(const MarkContext& context);

    // Marks off, the element highlighted (its layer and, for a point, its
    // number looked up), marks on.
    void HighlightElement(const MarkContext& context, std::int32_t id, char kind);
    // Marks off and the highlight dropped; the marked list stays.
    void ClearHighlight(const MarkContext& context);
    // Marks off, the list replaced, marks on. The list keeps at most
    // MaxMarked entries, each once, kinds in lower case, never the
    // highlighted element.
    void SetMarked(const MarkContext& context, std::vector<MarkedEntry> list);
    // A change of tool: marks off, highlight dropped, rotation centre reset.
    // The marked list stays, unshown until the next selection replaces it.
    void ToolChanged(const MarkContext& context);

    // What an operation on the selection may act on: the highlighted and
    // marked elements that exist and that the user sees marked (the marks
    // are on the screen, the row lies in the display range, its layer is
    // visible). `NotShown` counts the selected elements left out because the
    // user cannot see them, for the caller to say so.
    struct Targets {
        std::vector<MarkedEntry> Shown;
        std::size_t NotShown = 0;
    };
    Targets ActionTargets(Ttabele& table) const;

private:
    std::vector<MarkedEntry> marked_;
};

// Whether the user sees the element: it exists, lies in the display range
// and its layer exists and is visible.
bool ElementShown(Ttabele& table, std::int32_t id, char kind);

}  // namespace kavro::interact
