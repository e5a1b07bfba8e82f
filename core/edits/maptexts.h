#pragma once
// Map texts written into the texts table n, and the clearing of a layer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// A text row as the map window's text tool writes it: anchor, W and D in
// millimetres on the sheet, Kat in tenths of a degree, the font name with its
// style letter, a square of `HalfBox` metres around the anchor, the colour
// (-1 the layer's; written only where the table has the column) and the
// owner link (0 and none for a free text).
struct MapTextRow {
    std::int32_t Layer = 0;
    double X = 0, Y = 0, W = 0, D = 0;
    std::int32_t Angle = 0;
    std::string Text, Font;
    double HalfBox = 0;
    std::int32_t Colour = -1;
    std::int32_t OwnerId = 0;
    char OwnerKind = 0;
};

// Appends the row in one transaction and returns its Id_n. A layer that opis
// does not have (layer 0 among them), or a read-only table, is refused
// (kavro::db::DbError) before anything is written.
std::int32_t AppendMapText(Ttabele& table, const MapTextRow& row);

// Rewrites the text `idN` in one transaction: Napis, Font, W, D, Kat and the
// square of `halfBox` around its anchor; the colour too when `writeColour`.
// False when there is no such text.
bool RewriteMapText(Ttabele& table, std::int32_t idN, const std::string& text, const std::string& font, double w,
                    double d, std::int32_t angle, double halfBox, bool writeColour, std::int32_t colour);

// A change of one text: each field that holds a value is written.
struct MapTextChange {
    std::int32_t IdN = 0;
    std::optional<std::string> Text, Font;
    std::optional<double> W, D;
    std::optional<std::int32_t> Angle, Layer;
};

// Writes the changes in one transaction, in their order, and returns the
// number of rows written (texts that are gone are passed over). A layer that
// opis does not have, or a read-only table, refuses the whole change
// (kavro::db::DbError) before anything is written.
int RewriteMapTexts(Ttabele& table, const std::vector<MapTextChange>& changes);

// The text's anchor and box move by (dx, dy); it keeps its layer. False
// when there is no such text.
bool MoveText(Ttabele& table, std::int32_t idN, double dx, double dy);
// The text's angle Kat, in tenths of a degree. False when there is no such
// text.
bool SetTextAngle(Ttabele& table, std::int32_t idN, std::int32_t kat);

// A text row written whole, as the map window's label writers compute it:
// anchor, W and D in millimetres on the sheet, Kat in tenths of a degree,
// Napis, Font and the box the text covers. A new row (Row 0) takes the owner
// link (Typ_o: none writes it blank); the layer is written where one is
// given, the colour where one is given and the table has the column.
struct TextRowWrite {
    std::int64_t Row = 0;
    std::optional<std::string> OwnerKind;
    std::int32_t OwnerId = 0;
    std::optional<std::int32_t> Layer;
    double X = 0, Y = 0, W = 0, D = 0;
    std::int32_t Angle = 0;
    std::string Text, Font;
    double MaxX = 0, MinX = 0, MaxY = 0, MinY = 0;
    std::optional<std::int32_t> Colour;
};

// What a label writer reads back of a text row (blank fields: none).
struct TextRowValues {
    std::optional<double> X, Y;
    std::optional<std::int32_t> Angle;
    std::optional<std::string> Text;
};

// Writes one text row in one transaction and returns its Id_n (0 when the
// row to rewrite is gone).
std::int32_t WriteTextRow(Ttabele& table, const TextRowWrite& row);

// Texts written one after another in one transaction, for writers that
// compute a text from what the same run wrote before (labels of a segment
// that two parcels share, values appended to a text). Destroyed without
// Commit(), it rolls everything back; errors reach the caller as
// kavro::db::DbError.
class TextBatch {
public:
    explicit TextBatch(Ttabele& table);
    ~TextBatch();
    TextBatch(const TextBatch&) = delete;
    TextBatch& operator=(const TextBatch&) = delete;

    // The row of the text of typ_o `ownerKind` that owner `ownerId` has;
    // 0 none.
    std::int64_t Find(char ownerKind, std::int32_t ownerId);
    // The row's values; none when the row is gone.
    std::optional<TextRowValues> Read(std::int64_t row);
    // The row written; returns its Id_n (0 when the row to rewrite is gone).
    std::int32_t Write(const TextRowWrite& row);
    // False when there is no such row.
    bool Delete(std::int64_t row);
    void Commit();

private:
    struct Cursors;
    std::unique_ptr<Cursors> c_;
};

// Deletes the live objects of the named layer (with their chains and unused
// helper points), all its texts, and for a parcel or land-use layer the free
// segments of its kind. False, and nothing deleted, when no layer has that
// name. Everything goes in one transaction.
bool ClearLayer(Ttabele& table, const std::string& layerName);

}  // namespace kavro::edits
