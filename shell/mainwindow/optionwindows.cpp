#include "shell/mainwindow/optionwindows.h"

#include "cadastre/window/Tfrmdzialki.h"
#include "map/window/objecteditorwindow.h"
#include "settings/options.h"
#include "shell/session/session.h"

namespace kavro::mainwindow {

void ApplyOptionsToOpenWindows() {
    if (CurrentParcelWindow) CurrentParcelWindow->ApplyOptions();
    if (kavro::mapwindow::Tfrmedob* editor = kavro::mapwindow::CurrentObjectEditor(); editor && GlobalOptions)
        editor->ApplyFontSize(GlobalOptions->EditorFontHeight > 0 ? GlobalOptions->EditorFontHeight : 8);
}

}  // namespace kavro::mainwindow
