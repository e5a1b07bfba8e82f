#pragma once
// Map texts written into the texts table n, and the clearing of a layer.
#include <cstdint>
#include <string>

class Ttabele;

namespace kavro::edits {

// The font style of a map text from a style string: the letter (n, b, k, a;
// upper case underlined; moved two places on, to p, d, m, c, when the style
// is longer than one character: an opaque frame), weight and slant.
struct TextStyle {
    char Letter = 'n';
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
};
TextStyle ParseTextStyle(const std::string& style);

// The text's width and height, in tenths of a millimetre on the printed map,
// in the face at `height` millimetres with characters `width` millimetres
// wide on average. Lines are measured one by one.
struct TextSize {
    double W = 0;
    double H = 0;
};
TextSize MeasureMapText(const std::string& text, const std::string& face, double height, double width,
                        const TextStyle& style);

// Writes one text (anchor (x, y), the upper left corner; with `centre` the
// middle of the text) on `layer` and returns its Id_n. A text of an owner
// (ownerId and ownerKind both non-zero) that n already holds is rewritten.
// Height in millimetres on the printed map, angle in tenths of a degree. The
// box around the anchor takes the text whichever way it turns. A layer that
// opis does not have, or a read-only table, is refused (kavro::db::DbError)
// before anything is written.
std::int32_t InsertText(Ttabele& table, const std::string& text, const std::string& face, double x, double y,
                        double height, std::int32_t angle, std::int32_t layer, std::int32_t ownerId, char ownerKind,
                        bool centre, const std::string& style);

// Deletes the live objects of the named layer (with their chains and unused
// helper points), all its texts, and for a parcel or land-use layer the free
// segments of its kind. False, and nothing deleted, when no layer has that
// name. Everything goes in one transaction.
bool ClearLayer(Ttabele& table, const std::string& layerName);

}  // namespace kavro::edits
