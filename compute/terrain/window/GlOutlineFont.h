#pragma once
// Extruded outline-font display lists for the 3-D view's texts: one list per
// character code 0..254 from a list base, each drawing its glyph (front at
// z = 0, back at z = -depth, sides between) one unit high per em and moving
// on by its advance. Built on the GL context that is current.
#include <QString>

namespace kavro::terrain::glfont {

// Deletes the 256 lists from `base` and builds them again in the face's
// stand-in family, bold. Returns the list base (0 when no list could be had).
unsigned BuildOutlineFontLists(unsigned base, const QString& face, double depth = 0.3);
void DeleteOutlineFontLists(unsigned base);

// Calls the lists of the text's characters in code page 1250 (others as '?').
void CallOutlineText(unsigned base, const QString& text);

}  // namespace kavro::terrain::glfont
