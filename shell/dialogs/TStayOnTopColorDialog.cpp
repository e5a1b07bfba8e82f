/*
 * Forces Qt's own colour dialog and copies the stay-on-top flag from the owner's window.
 */
#include "shell/dialogs/TStayOnTopColorDialog.h"

TStayOnTopColorDialog::TStayOnTopColorDialog(QWidget* owner) : QColorDialog(owner) {
    setOption(QColorDialog::DontUseNativeDialog);
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint);
}
