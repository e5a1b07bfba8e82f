#pragma once
// The point-table window's commands for point files of other programs:
// delimited text both ways, Leica GSI (8 and 16 characters) both ways, Topcon
// GTS and SSS, and coded GSI. Registered under their command names
// (core/pointtable/window/commands.h) by InstallPointExchangeCommands; the
// window refreshes its view after each.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace kavro::exchange {

// What the commands take of the program, read when a command runs.
struct PointExchangeInputs {
    std::string InitIniPath;   // <ProgramDir>/bin/init.INI: the text dialogs' settings
    int LanguageId = 1045;     // the interface language of the field captions
};
using PointExchangeInputsProvider = std::function<PointExchangeInputs()>;

void InstallPointExchangeCommands(PointExchangeInputsProvider inputs);
void RemovePointExchangeCommands();

// The file dialogs of the commands; each gives an empty answer when
// cancelled. Replaced by tests.
struct PointExchangeFileDialogs {
    std::function<QString(QWidget*, const QString& filter)> Open;
    std::function<QStringList(QWidget*)> OpenMany;  // several files, no filter
    std::function<QString(QWidget*, const QString& filter, const QString& suffix)> Save;
};
PointExchangeFileDialogs& PointExchangeDialogs();

}  // namespace kavro::exchange
