/*
 * Gives a line edit its own proxy style that masks the text with stars.
 */
#include "shell/startup/passwordstyle.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        // Without a delay a typed character is never briefly readable.
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void MaskWithStars(QLineEdit* edit) {
    auto* style = new StarStyle;
    // setStyle() does not take ownership, so the edit must own the style as its parent.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}
