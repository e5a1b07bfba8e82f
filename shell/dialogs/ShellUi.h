#pragma once
// The shell's user interface: the Qt one, with messages of the WarningDialog
// style shown in Tbladdlg and "\n\r" line breaks shown as line breaks.
#include "platform/ui/ui.h"

class ShellUi : public kavro::ui::QtUi {
public:
    kavro::ui::Button message(const kavro::ui::Message& m) override;
};
