#pragma once
// The standard scale of a map: texts' boxes and the S symbols' arms grow or
// shrink with it, and the line types of the parcel, land-use and building
// layers follow it.
class Ttabele;

namespace kavro::edits {

// Sets the scale denominator (also in the project's settings) in one
// transaction; the same scale writes nothing. Errors reach the caller as
// kavro::db::DbError and leave the map and its scale as they were.
void ChangeMapScale(Ttabele& table, double scale);

}  // namespace kavro::edits
