#include "shell/session/session.h"

#include "core/pointstore/TPolStr.h"
#include "core/store/Tlisttabele.h"
#include "settings/options.h"

namespace {
Topcja programOptions;
}  // namespace

Topcja* const GlobalOptions = &programOptions;
TReportOutput* ReportOutput = nullptr;
std::unique_ptr<Tlisttabele> ProjectTableList;
std::unique_ptr<TPolStr> PointClipboard;
tkodk* CodeDictionary = nullptr;

bool UseCharacterCodes = false;
std::int32_t CurrentRights = 0;
std::string CurrentUser;

bool ResultsWindowOpen = false;

namespace kavro::session {

ScopedOptions::ScopedOptions() : ScopedOptions(Topcja{}) {}

ScopedOptions::ScopedOptions(const Topcja& options, bool characterCodes)
    : saved_(std::make_unique<Topcja>(*GlobalOptions)), savedCharacterCodes_(UseCharacterCodes) {
    *GlobalOptions = options;
    UseCharacterCodes = characterCodes;
}

ScopedOptions::~ScopedOptions() {
    *GlobalOptions = *saved_;
    UseCharacterCodes = savedCharacterCodes_;
}

}  // namespace kavro::session
