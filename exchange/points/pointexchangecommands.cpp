/*
 * Connects the exchange commands of the point table window to file dialogs, import and export.
 * InstallPointExchangeCommands keeps a provider of settings and registers one handler for each
 * name in entries(); a handler works on the table of the window passed to it. The provider and the
 * file dialogs are shared statics, and the text commands ask the provider on each run, so changed
 * settings apply without a new installation.
 */
#include "exchange/points/pointexchangecommands.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <memory>
#include <string_view>
#include <vector>

#include "core/pointtable/pointtablecontroller.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/commands.h"
#include "core/store/Ttabele.h"
#include "exchange/points/Tfrmexptxt.h"
#include "exchange/points/Tfrmptxt.h"
#include "exchange/points/Tkodowanie_dlg.h"
#include "exchange/points/gsipoints.h"
#include "platform/fs/fs.h"
#include "platform/ui/ui.h"
#include "shell/dialogs/fieldcaption.h"

namespace kavro::exchange {

namespace {

namespace cmd = kavro::pointtable::cmd;

PointExchangeFileDialogs defaultDialogs() {
    PointExchangeFileDialogs d;
    d.Open = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, "Otwórz", QString(), filter);
    };
    d.OpenMany = [](QWidget* parent) { return QFileDialog::getOpenFileNames(parent, "Otwórz"); };
    d.Save = [](QWidget* parent, const QString& filter, const QString& suffix) {
        QFileDialog f(parent, "Zapisz", QString(), filter);
        f.setAcceptMode(QFileDialog::AcceptSave);
        f.setDefaultSuffix(suffix);
        // The question about an existing file is the command's own.
        f.setOption(QFileDialog::DontConfirmOverwrite);
        // Cancelling gives an empty string, which the callers take as the sign to stop.
        if (f.exec() != QDialog::Accepted || f.selectedFiles().isEmpty()) return QString();
        return f.selectedFiles().front();
    };
    return d;
}

// Returned by reference so that installing can replace the pointer and removing can reset it. The
// static is created on first use.
std::shared_ptr<PointExchangeInputsProvider>& provider() {
    static std::shared_ptr<PointExchangeInputsProvider> p;
    return p;
}

PointExchangeInputs inputsNow() {
    const auto& p = provider();
    // Both the pointer and the function it holds may be empty; either way the commands run with
    // default inputs.
    return p && *p ? (*p)() : PointExchangeInputs{};
}

std::function<std::string(const std::string&)> captions(int language) {
    // The language is captured by value, so the function stays valid after the inputs it came from
    // are gone.
    return [language](const std::string& field) { return FieldCaption(field, language); };
}

const PointStoreHooks& hooks(Tfrmbaza& w) { return w.Controller().Options().MapHooks; }

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor does
// it on every way out, exceptions included.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void importText(Tfrmbaza& w) {
    const QString path = PointExchangeDialogs().Open(&w, "Pliki text (*.TXT *.txt);;Wszystkie pliki (*.*)");
    if (path.isEmpty()) return;
    const PointExchangeInputs in = inputsNow();
    Tfrmptxt d(w.Table(), {in.InitIniPath, captions(in.LanguageId), hooks(w)}, &w);
    // The file is loaded before the dialog is shown; if loading fails, no dialog appears.
    if (!d.LoadFile(path)) return;
    d.exec();
}

void exportText(Tfrmbaza& w) {
    if (w.Controller().NoMarkedPoints()) return;
    const PointExchangeInputs in = inputsNow();
    Tfrmexptxt::Inputs inputs;
    inputs.IniPath = in.InitIniPath;
    inputs.Caption = captions(in.LanguageId);
    inputs.XYDecimals = w.Controller().Options().XYDecimals;
    inputs.HDecimals = w.Controller().Options().HDecimals;
    inputs.SaveFile = PointExchangeDialogs().Save;
    Tfrmexptxt d(w.Table(), inputs, &w);
    d.exec();
}

void importFile(Tfrmbaza& w, PointFileKind kind) {
    const char* filter = kind == PointFileKind::Gsi         ? "Pliki Leica GSI (*.GSI *.gsi);;Wszystkie pliki (*.*)"
                         : kind == PointFileKind::TopconGts ? "Pliki Topcon GTS (*.GTS *.gts);;Wszystkie pliki (*.*)"
                                                            : "Pliki Topcon SSS (*.SSS *.sss);;Wszystkie pliki (*.*)";
    const QString path = PointExchangeDialogs().Open(&w, filter);
    if (path.isEmpty()) return;
    // Created after the file dialog has closed, so the wait cursor covers only the import.
    BusyCursor busy;
    ImportPointFile(path.toStdString(), kind, w.Table(), hooks(w));
}

void exportGsi(Tfrmbaza& w, bool longWords) {
    if (w.Controller().NoMarkedPoints()) return;
    QString path = PointExchangeDialogs().Save(&w, "Pliki Leica GSI (*.GSI);;Wszystkie pliki  (*.*)", "GSI");
    if (path.isEmpty()) return;
    // The suffix is added before the existence test, so the question concerns the file that will
    // really be written: "dane" is tested as "dane.GSI", while "dane.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += ".GSI";
    if (kavro::fs::exists(path.toStdString()) && !kavro::ui::askYesNo("Plik już isnieje. Czy kontynuować?"))
        return;
    ExportPointsToGsi(w.Table(), path.toStdString(), longWords);
}

void importCoded(Tfrmbaza& w) {
    bool added = false;
    {
        // The inner block destroys the dialog before the window reloads its structure, so the
        // result is copied out first.
        Tkodowanie_dlg d(w.Table(), hooks(w), PointExchangeDialogs().OpenMany, &w);
        d.exec();
        added = d.ColumnAdded();
    }
    // The grid shows the new column.
    if (added) w.ReloadStructure();
}

// The name is only a view, so its text must outlive the entry.
struct Entry {
    std::string_view name;
    kavro::pointtable::PointTableCommand run;
};

std::vector<Entry> entries() {
    return {
        {cmd::ImportText, importText},
        {cmd::ExportText, exportText},
        {cmd::ImportGsi, [](Tfrmbaza& w) { importFile(w, PointFileKind::Gsi); }},
        {cmd::ImportTopconGts, [](Tfrmbaza& w) { importFile(w, PointFileKind::TopconGts); }},
        {cmd::ImportTopconSss, [](Tfrmbaza& w) { importFile(w, PointFileKind::TopconSss); }},
        {cmd::ExportGsi8, [](Tfrmbaza& w) { exportGsi(w, false); }},
        {cmd::ExportGsi16, [](Tfrmbaza& w) { exportGsi(w, true); }},
        {cmd::ImportCodedGsi, importCoded},
    };
}

}  // namespace

// Gives access to the one shared set: replacing a member changes the dialog for all later
// commands.
PointExchangeFileDialogs& PointExchangeDialogs() {
    static PointExchangeFileDialogs dialogs = defaultDialogs();
    return dialogs;
}

void InstallPointExchangeCommands(PointExchangeInputsProvider inputs) {
    provider() = std::make_shared<PointExchangeInputsProvider>(std::move(inputs));
    // The list is built anew by each call and lives until the loop ends, so moving the handlers
    // out of it affects no other use.
    for (Entry& e : entries()) kavro::pointtable::RegisterPointTableCommand(e.name, std::move(e.run));
}

void RemovePointExchangeCommands() {
    // Taking the names from the same list ensures that each installed command is replaced by an
    // empty one. The provider is dropped only after that.
    for (const Entry& e : entries()) kavro::pointtable::RegisterPointTableCommand(e.name, {});
    provider().reset();
}

}  // namespace kavro::exchange
