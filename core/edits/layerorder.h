#pragma once
// The drawing order of the layers (Kolej in opis).
class Ttabele;

namespace kavro::edits {

// Kolej 1 to n in the current Kolej order, in one transaction; rows already
// in place are not written, nor is a read-only opis. Errors reach the caller
// as kavro::db::DbError.
void RenumberLayerOrder(Ttabele& table);

}  // namespace kavro::edits
