#pragma once
// Leaders of map texts: a short base line along the text (under its first
// line or over it) and from one end of it a line to the place the text
// describes. A leader is an object of kind 'S' with four vertices (the
// text's anchor, the two ends of the base line, the leader's end) and its
// text links to it by typ_o 'S'. Each edit writes in one transaction.
#include <cstdint>
#include <optional>
#include <string>

class Ttabele;

namespace kavro::edits {

// What the base line is computed from: the stored text.
struct LeaderText {
    double X = 0, Y = 0;       // anchor
    double W = 0;              // character height, millimetres on the sheet
    std::int32_t Kat = 0;      // tenths of a degree
    std::string Napis;
    double MinX = 0, MaxX = 0; // the stored box
};

struct LeaderBase {
    // The two ends in the order they are chained: the leader continues
    // from the second.
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The base line of `kind` 1 to 4 (1, 2 under the first line, 3, 4 over the
// text; 1, 3 attached at the anchor's side, 2, 4 at the far end). None for
// another kind.
std::optional<LeaderBase> LeaderBaseOf(const LeaderText& text, double mapScale, int kind);

// The text `idN` as LeaderBaseOf takes it; none when it is gone.
std::optional<LeaderText> ReadLeaderText(Ttabele& table, std::int32_t idN);

struct LeaderStore {
    double AnchorX = 0, AnchorY = 0;
    LeaderBase Base;
    double EndX = 0, EndY = 0;
    std::int32_t EndPointId = -1;  // the point the end snapped to, -1 none
    std::int32_t TextId = 0;       // linked when above 0
    std::int32_t EditableLayer = 0;
    char EditableLayerKind = 0;    // 'd' and 'u' (any case) put the leader on layer 1
    int WidthClass = 0;            // 0..6: 0.13 .. 1.00 mm
};

// Writes the leader object and links its text; returns the leader's Id_o.
// A read-only table is refused (kavro::db::DbError) before anything is
// written.
std::int32_t StoreLeader(Ttabele& table, const LeaderStore& leader);

// Unlinks the text `idN` from its leader and deletes the leader object with
// its vertices. False (nothing changed) when the text is gone or has no
// leader.
bool RemoveLeader(Ttabele& table, std::int32_t idN);

// The leader of the text `idN` (its typ_o 'S'): the leader's Id_o; none
// when the text is gone or has none.
std::optional<std::int32_t> LeaderOfText(Ttabele& table, std::int32_t idN);

// Turns the base line of the leader `idO` by `radians` about its first
// vertex (the text's anchor); the leader's end stays. The object's box grows
// to cover the turned vertices. False when there is no such leader.
bool TurnLeader(Ttabele& table, std::int32_t idO, double radians);

}  // namespace kavro::edits
