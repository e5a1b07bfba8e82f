#pragma once
// The colour popup lives with the other shared dialogs.
#include "shell/dialogs/Tcolor_dlg.h"
