#include "shell/session/session.h"

Topcja* GlobalOptions = nullptr;
TReportOutput* ReportOutput = nullptr;

bool UseCharacterCodes = false;
std::int32_t CurrentRights = 0;
std::string CurrentUser;

bool SketchWindowOpen = false;
bool ResultsWindowOpen = false;
