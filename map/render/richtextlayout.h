#pragma once
// How the renderer lays rich map texts out, for those who measure them.
class QTextDocument;

namespace kavro::render {

// The document's characters as the map draws them: pixels of the text
// colour only (no antialiasing, so that inverted texts combined by XOR
// leave no fringes), each in its own face without fallback fonts. Advances
// follow from it, so a box measured without it need not hold the text drawn.
void UseMapTextRendering(QTextDocument& doc);

}  // namespace kavro::render
