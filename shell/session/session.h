#pragma once
// Program-wide state of the running session: the options record in use, the
// report output settings, the logged-in user and which windows are open.
#include <cstdint>
#include <string>

struct Topcja;          // settings/options.h
struct TReportOutput;   // settings/reportoutput.h

extern Topcja* GlobalOptions;
extern TReportOutput* ReportOutput;

extern bool UseCharacterCodes;
extern std::int32_t CurrentRights;
extern std::string CurrentUser;

extern bool SketchWindowOpen;
extern bool ResultsWindowOpen;
