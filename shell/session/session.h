#pragma once
// Program-wide state of the running session: the options record in use, the
// report output settings, the code dictionary, the logged-in user and which
// windows are open.
#include <cstdint>
#include <memory>
#include <string>

struct Topcja;          // settings/options.h
struct TReportOutput;   // settings/reportoutput.h
class Tlisttabele;      // core/store/Tlisttabele.h
class TPolStr;          // core/pointstore/TPolStr.h
class tkodk;            // core/codes/tkodk.h

// The program's options record. Never null: it starts with the defaults and
// start-up resets it; it is changed in place, never replaced.
extern Topcja* const GlobalOptions;
extern TReportOutput* ReportOutput;

// The list of the open project's point tables; empty while no project is
// open.
extern std::unique_ptr<Tlisttabele> ProjectTableList;
// The one point clipboard of the run; made at start-up, null before and after.
extern std::unique_ptr<TPolStr> PointClipboard;
// The main window's code dictionary (not owned); null while there is none.
extern tkodk* CodeDictionary;

extern bool UseCharacterCodes;
extern std::int32_t CurrentRights;
extern std::string CurrentUser;

extern bool SketchWindowOpen;  // defined with the sketch (core/services/sketch)
extern bool ResultsWindowOpen;

namespace kavro::session {

// Puts `options` into the program's options record, and `characterCodes`
// into UseCharacterCodes, for the life of the object; puts back what they
// held before however the scope ends.
class ScopedOptions {
public:
    ScopedOptions();  // the defaults, numeric codes
    explicit ScopedOptions(const Topcja& options, bool characterCodes = false);
    ~ScopedOptions();
    ScopedOptions(const ScopedOptions&) = delete;
    ScopedOptions& operator=(const ScopedOptions&) = delete;

private:
    std::unique_ptr<Topcja> saved_;
    bool savedCharacterCodes_;
};

}  // namespace kavro::session
