#include "shell/dialogs/ShellUi.h"

#include <QApplication>

#include "shell/dialogs/Tbladdlg.h"

kavro::ui::Button ShellUi::message(const kavro::ui::Message& m) {
    if (m.style == kavro::ui::Style::WarningDialog) {
        Tbladdlg dlg(QApplication::activeWindow());
        dlg.SetMessage(m);
        dlg.exec();
        return dlg.Answer();
    }
    kavro::ui::Message shown = m;
    shown.text = Tbladdlg::DisplayText(m.text).toStdString();
    return kavro::ui::QtUi::message(shown);
}
