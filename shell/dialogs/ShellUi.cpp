#include "shell/dialogs/ShellUi.h"

#include <algorithm>

#include <QApplication>

#include "shell/dialogs/Tbladdlg.h"

kavro::ui::Button ShellUi::message(const kavro::ui::Message& m) {
    // The warning dialog has OK, Cancel, Yes, No and Help only; longer questions take the plain box.
    const bool warningButtons = std::all_of(m.buttons.begin(), m.buttons.end(),
                                            [](kavro::ui::Button b) { return b <= kavro::ui::Button::Help; });
    if (m.style == kavro::ui::Style::WarningDialog && warningButtons) {
        Tbladdlg dlg(QApplication::activeWindow());
        dlg.SetMessage(m);
        dlg.exec();
        return dlg.Answer();
    }
    kavro::ui::Message shown = m;
    shown.text = Tbladdlg::DisplayText(m.text).toStdString();
    return kavro::ui::QtUi::message(shown);
}
