#pragma once
// What the cadastral windows get from their opener: the project's tables,
// the options they need and the report services of the main window.
#include <functional>
#include <memory>
#include <string>

#include "cadastre/parceleditor.h"
#include "core/pointstore/pointstore.h"
#include "settings/reportoutput.h"

class TPolStr;
class Tlisttabele;
struct Topcja;

namespace kavro::cadastre {

struct CadastreEnv {
    Tlisttabele* Tables = nullptr;
    std::string ProjectDir;  // <ProjectsDir>/<ProjectFolder>
    std::string User;
    const Topcja* Options = nullptr;
    TReportOutput* Output = nullptr;
    PointStoreHooks Hooks;
    TPolStr* Clipboard = nullptr;  // the point clipboard of "Wklej współrzędne"
    std::function<void()> OpenReportEditor;
    // After a store or a deletion: the map windows of the table draw the
    // object (highlighted when the letter is upper case).
    std::function<void(const std::string& table, std::int32_t idO, char letter)> DrawElement;
};

// The editor settings of the options for the kind ('d' or 'u').
ParcelEditorSettings EditorSettingsFrom(const Topcja& options, char kind, const ParcelOptions& parcel);

// Writes the lines to wyniki.tmp with the journal switch off, then files the
// report in the register (`file`) or converts it to rap.rtf and opens the
// report editor. Errors are shown to the user. `group` is the register's
// group of the report.
void DeliverCadastreReport(const CadastreEnv& env, const std::vector<ReportLine>& lines, bool file,
                           const std::string& table, int group = 0);

}  // namespace kavro::cadastre
