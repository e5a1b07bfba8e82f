#pragma once
// The options dialog from the main menu, and the open windows that keep
// options of their own taking the program's options again after its OK.
#include "settings/optionsdialog.h"

class TMainForm;

namespace kavro::mainwindow {

// "&Parametry programu": the options dialog over bin/init.INI and the open
// project's opcje.INI, modal; after OK the windows follow the new options,
// and the caption and the Geo-Info export item show the code set.
void RunOptionsDialog(TMainForm& form);

// After the options dialog's OK: the map toolbars, the map windows' tool
// panels and the legend panel when GlobalToolbars changed, the code
// dictionary switched to the code set, the code-table windows reloaded, the
// point tables refreshed, the map windows given every display option a new
// one takes (redrawn when the picture changes), and the parcel window and the
// object editor given the options again.
void ApplyOptionsToOpenWindows(TMainForm& form, const kavro::options::OptionsDialogOutcome& outcome);

}  // namespace kavro::mainwindow
