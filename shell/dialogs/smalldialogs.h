#pragma once
// The small shared dialogs as plain calls, for the menu commands and the
// windows that use them.
#include <string>

class QWidget;

// Runs the font dialog of map texts on a font name, a style letter and a size.
// `accepted` tells whether the user confirmed with OK; only then are the
// name, the style letter and the size replaced by the dialog's values.
void ShowFontDialog(QWidget* owner, std::string& fontName, char& styleLetter, bool& accepted, double& size);

// Shows the About box modally for the program's version text ("nieznana"
// when empty) and frees it.
void ShowAboutBox(QWidget* owner, const std::string& versionText);

// Opens another calculator window at once and returns it; it frees itself
// when closed (and goes with its owner).
QWidget* OpenCalculator(QWidget* owner);
