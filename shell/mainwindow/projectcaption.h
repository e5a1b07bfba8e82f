#pragma once
// The main window's caption: the current project followed by the
// coordinate-system and code-set status text.
#include <string>

struct Topcja;

// " [odwzorowanie: <projection>; zestaw kodów: <code set>]": the projection
// is "Brak", "65/<1965 zone>", "współczynnik", "2000/<meridian>" or "1992"
// (empty for another value), the code set its status text ("K-1" ...,
// empty for a set outside 0 to 6).
std::string get_odwzorowanie(const Topcja& options);

// "Bieżący projekt: <project>" and the status text; "Project: <project>"
// under the English interface. No project: the prefix alone.
std::string ProjectCaption(const Topcja& options, const std::string& project);
