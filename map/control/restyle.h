#pragma once
// Restyling the highlighted and marked elements: a colour from the main
// window's palette, a line type with its colour, a fill, and the marks or
// colour of the points of the selected objects. Each command writes in one
// transaction and draws the map again.
#include <cstdint>
#include <vector>

namespace kavro::mapwindow {

class MapController;

// The fill box value of the fill window: pattern in the top 8 bits, colour
// in the low 24 bits.
inline constexpr std::int32_t FillValue(int pattern, std::int32_t colour) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(pattern) << 24) |
                                     (static_cast<std::uint32_t>(colour) & 0xFFFFFFu));
}

class RestyleCommands {
public:
    explicit RestyleCommands(MapController& map) : map_(map) {}

    // The palette's colour (-1: none) for the highlighted and marked objects
    // (a b e h l o z), texts and points; nothing without a highlight.
    void SetHighlightedColour(std::int32_t colour);
    // "Zastosuj" of "Styl linii": line type and colour (-1: the layer's) for
    // the selected objects of kinds a b e h l o z.
    void ApplyLineStyle(std::int32_t lineType, std::int32_t colour);
    // Styl_Button: line type and colour (-1: the layer's) for the highlighted
    // object alone when it is of kind a b e h l o z; nothing otherwise.
    void RestyleHighlighted(std::int32_t lineType, std::int32_t colour);
    // "Zastosuj" of "Wypełnienie": the fill box value for the selected
    // objects of kinds d u z.
    void ApplyFill(std::int32_t fillValue);
    // "zaznaczony punkt (punkty obiektu)" (`colour` unset: mark) and
    // "Zmień kolor punktów obiektu": the highlighted point, the points of the
    // highlighted object and of the marked elements.
    void MarkObjectPoints();
    void ColourObjectPoints(std::int32_t colour);

    // The point ids of an object's vertices ('e': its centre; 'd', 'u': the
    // ends of its boundary segments), in order, each once.
    std::vector<std::int32_t> ObjectPoints(char kind, std::int32_t id);

private:
    void pointsCommand(bool colourMode, std::int32_t colour);

    MapController& map_;
};

}  // namespace kavro::mapwindow
