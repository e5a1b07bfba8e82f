#pragma once
// Import of object lists: a text file of parcels, land-use areas, buildings
// or other objects, each a header line (code;number) followed by vertex
// lines (code;point number), stored as objects of one layer together with
// their data-set rows.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class Ttabele;
class tkodk;

namespace kavro::datasets {

// One line of an object list. Only the first 100 bytes count; a line
// beginning with "#" is a comment, one without ";" holds nothing. Code: the
// bytes before the first ";" (at most 6); number: those after it up to the
// next ";" or the end (at most 11, spaces trimmed at both ends). Both are
// the file's bytes (code page 852).
struct ObjectListLine {
    bool Item = false;
    std::string Code;
    std::string Number;
};
ObjectListLine ParseObjectListLine(std::string_view line);

// Whether `code` (file bytes) starts an object of list kind `kind`: d "EDZI"
// or "EAEW", u "EKLU", b "(null)" or a code whose entry in `codes` (none:
// no such code) has group 12, i "EUŻY" (Ż as byte 189 of code page 852).
bool IsObjectHeader(char kind, std::string_view code, tkodk* codes);

// The layer chooser of the project tree ("Zbiory"): the Nr of the layer of
// the table that the user picked, -1 when none. Without a chooser no layer
// is picked.
using LayerChooser = std::function<std::int32_t(Ttabele& table)>;
LayerChooser& ObjectListLayerChooser();

struct ObjectListResult {
    bool Imported = false;       // false: refused before anything was written
    int Objects = 0;             // objects stored
    int MissingVertices = 0;     // vertex lines whose number no point carries (skipped)
};

}  // namespace kavro::datasets

// Imports the object list `fileName` of kind d (parcels), u (land use),
// b (buildings, stored as z) or i (other objects, z) into the layer of that
// kind (i: the layer picked in the chooser).
//
// An object ends when a vertex line repeats its first point number, at the
// next header line, or at the file's last line (which adds no vertex); it is
// stored with the code and number of its own header. Vertex lines before the
// first header belong to no object and are passed over, and so are vertices
// whose number no point carries (the first point of that number with the
// line's code wins, otherwise the first of that number, compared byte for
// byte). Each object gets a row in the layer's object data set (created when
// the layer has none): Id_o, the N_n field the number, N_p the area, Kod the
// code.
//
// A table without a map or read-only, a file that cannot be read, no layer:
// a message and nothing changed. All objects and rows are written in one
// transaction: an engine error shows its message and keeps none of them.
kavro::datasets::ObjectListResult ImportObjectList(Ttabele& table, const std::string& fileName, char kind);
