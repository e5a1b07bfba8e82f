#include "core/pointtable/window/toolcommands.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/pointstore/TPolStr.h"
#include "core/pointtable/gwiazdka.h"
#include "core/pointtable/pointfiles.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/pointtable/window/Tfrmprzeprost.h"
#include "core/pointtable/window/Tfrmprzepunktow.h"
#include "core/pointtable/window/Tfrmsqlbaza.h"
#include "core/pointtable/window/Tfrmtransl.h"
#include "core/pointtable/window/Tfrmwybieranie.h"
#include "core/pointtable/window/Tfrmwybor.h"
#include "core/pointtable/window/commands.h"
#include "core/pointtable/window/pointfilecommands.h"
#include "platform/ui/ui.h"

namespace kavro::pointtable {

namespace {

const PointStoreHooks& hooks(Tfrmbaza& w) { return w.Controller().Options().MapHooks; }

std::shared_ptr<PointToolInputsProvider>& Inputs() {
    static std::shared_ptr<PointToolInputsProvider> p;
    return p;
}

PointToolInputs inputsNow() {
    const auto& p = Inputs();
    return p && *p ? (*p)() : PointToolInputs{};
}

MaskMatcherFactory maskMatchers() {
    return [](const std::string& mask) -> std::function<bool(std::string_view)> {
        auto m = std::make_shared<Tgwiazdka>(mask);
        return [m](std::string_view number) { return m->Matches(number); };
    };
}

void selectionDialog(Tfrmbaza& w, char mode) {
    Tfrmwybieranie d(&w, w.Table(), mode, mode == 'w' ? maskMatchers() : MaskMatcherFactory{});
    d.exec();
}

struct Entry {
    std::string_view name;
    PointTableCommand run;
};

std::vector<Entry> entries() {
    return {
        {cmd::SelectByRowRange, [](Tfrmbaza& w) { selectionDialog(w, 'l'); }},
        {cmd::SelectByNumberRange, [](Tfrmbaza& w) { selectionDialog(w, 'n'); }},
        {cmd::SelectByNumberMask, [](Tfrmbaza& w) { selectionDialog(w, 'w'); }},
        {cmd::SelectByArea,
         [](Tfrmbaza& w) {
             Tfrmwybor d(&w, w.Table());
             d.exec();
         }},
        {cmd::SelectBySql,
         [](Tfrmbaza& w) {
             if (!Tfrmsqlbaza::HasExtraFields(w.Table())) {
                 kavro::ui::showInformation("Brak dodatkowych pól w bazie");
                 return;
             }
             Tfrmsqlbaza d(&w, w.Table());
             d.exec();
         }},
        {cmd::RenumberPoints,
         [](Tfrmbaza& w) {
             if (w.Controller().NoMarkedPoints()) return;
             Tfrmprzepunktow d(&w, w.Table());
             d.exec();
         }},
        {cmd::TranslatePoints,
         [](Tfrmbaza& w) {
             Tfrmtransl d(&w, w.Table());
             d.exec();
         }},
        {cmd::SievePoints,
         [](Tfrmbaza& w) {
             const PointToolInputs in = inputsNow();
             Tfrmprzeprost d(&w, w.Table(),
                             SieveDialogOptions{in.Zone1965, in.CharacterCodes, w.Controller().Options().Clipboard});
             d.exec();
         }},
        {cmd::ChangeCodes, [](Tfrmbaza& w) { w.ChangeCodes(); }},
        {cmd::ChooseEditFields, [](Tfrmbaza& w) { w.ChooseEditFields(); }},
        {cmd::EditStructure, [](Tfrmbaza& w) { w.EditStructure(); }},
        {cmd::ImportP89, [](Tfrmbaza& w) { ImportPointFilesCommand(&w, w.Table(), PointFileFormat::P89, hooks(w)); }},
        {cmd::ImportDosEdition, [](Tfrmbaza& w) { ImportPointFilesCommand(&w, w.Table(), PointFileFormat::Dos, hooks(w)); }},
        {cmd::ExportP89, [](Tfrmbaza& w) { ExportPointFileCommand(&w, w.Table(), PointFileFormat::P89); }},
        {cmd::ExportDosEdition, [](Tfrmbaza& w) { ExportPointFileCommand(&w, w.Table(), PointFileFormat::Dos); }},
        {cmd::ExportKartometr,
         [](Tfrmbaza& w) { ExportPointFileCommand(&w, w.Table(), PointFileFormat::KartometrXY); }},
        {cmd::ExportKartometrXYH,
         [](Tfrmbaza& w) { ExportPointFileCommand(&w, w.Table(), PointFileFormat::KartometrXYH); }},
        {cmd::CheckDuplicateNumbers, [](Tfrmbaza& w) { CheckDuplicateNumbersCommand(&w, w.Table(), hooks(w)); }},
        {cmd::CheckNearPoints, [](Tfrmbaza& w) { CheckNearPointsCommand(&w, w.Table(), hooks(w)); }},
    };
}

}  // namespace

void InstallPointTableToolCommands(PointToolInputsProvider inputs) {
    Inputs() = std::make_shared<PointToolInputsProvider>(std::move(inputs));
    for (Entry& e : entries()) RegisterPointTableCommand(e.name, std::move(e.run));
}

void RemovePointTableToolCommands() {
    for (const Entry& e : entries()) RegisterPointTableCommand(e.name, {});
    Inputs().reset();
}

}  // namespace kavro::pointtable
