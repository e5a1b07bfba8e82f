#pragma once
// The look of map elements changed in place: line style, fill and colour of
// objects, colours of texts and points, the marks of points and the layers'
// visibility. Rows that
// are gone are passed over; a field the table lacks is left out. Each
// operation writes in one transaction; errors reach the caller as
// kavro::db::DbError.
#include <cstdint>
#include <map>
#include <vector>

#include "core/edits/objectedits.h"

class Ttabele;

namespace kavro::edits {

// Typ_l and kolor of the o rows `objects`.
void SetObjectLineStyle(Ttabele& table, const std::vector<std::int32_t>& objects, std::int32_t lineType,
                        std::int32_t colour);
// wzor and wzor_kolor of the o rows `objects`.
void SetObjectFill(Ttabele& table, const std::vector<std::int32_t>& objects, std::int32_t pattern,
                   std::int32_t colour);
// kolor of each row named: Kind 'o' an o row, 'n' a text, 'p' a point.
void SetElementColour(Ttabele& table, const std::vector<ElementRef>& rows, std::int32_t colour);
// kolor of the points, or (MarkPoints) their mark Ozn set.
void SetPointColour(Ttabele& table, const std::vector<std::int32_t>& points, std::int32_t colour);
void MarkPoints(Ttabele& table, const std::vector<std::int32_t>& points);
// The mark Ozn set on the point rows `rows` (each once, in row order) at
// once.
void MarkPointRows(Ttabele& table, const std::vector<std::int64_t>& rows);

// The layers' visibility (Widoczna) as `shown` says, by layer number; every
// layer it does not list is hidden. Rows that already agree are left.
void SetLayerVisibility(Ttabele& table, const std::map<std::int64_t, bool>& shown);

}  // namespace kavro::edits
