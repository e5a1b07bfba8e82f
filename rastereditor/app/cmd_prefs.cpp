// "&Preferencje...": the drawing preferences window, without an owner.
#include "rastereditor/app/TMainForm.h"
#include "rastereditor/app/commands.h"
#include "rastereditor/drawprefs/TfrmPreferences.h"

namespace kavro::gridell {

void CmdPreferences(TMainForm& f, int) { rdrawprefs::ShowDrawingPreferences(nullptr, f.ProgramDir + "/pal.ini"); }

}  // namespace kavro::gridell
