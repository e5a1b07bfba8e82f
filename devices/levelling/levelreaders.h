#pragma once
// The level readers as the transfer dialog calls them: the bytes received
// or the file's text in, the tasks written whole into options.folder out,
// with the messages for the user. The questions (a line's name, a task that
// exists) go through options.askName and options.askClash; the DL 100
// divisors are options.readingDivisor and options.distanceDivisor.
// Receptions: Dl100Reception with Dl100PortSettings, MakeSdlReception with
// SdlPortSettings; DiNi and Sprinter come through the serial terminal's
// capture.
#include <string>
#include <string_view>
#include <vector>

#include "devices/levelling/dl100.h"
#include "devices/levelling/gsilevel.h"
#include "devices/levelling/levelcommon.h"
#include "devices/levelling/sdl.h"

namespace kavro::levtransfer {

struct LevelConversion {
    std::vector<std::string> tasks;     // the files written
    std::vector<std::string> messages;  // rows or lines left out, files not written
    int rows = 0;                       // rows written in all
};

// "Konwersja z formatu Wild NA 3000" (Na3000); NA 2000, DNA03/10 and the
// Sprinter's GSI (Na2000).
LevelConversion ConvertGsiLevel(std::string_view text, GsiLevel kind, const LevelOptions& options);
// "Zeiss DiNi" and "Konwersja z formatu Zeiss DiNi".
LevelConversion ConvertDiniLevel(std::string_view bytes, const LevelOptions& options);
// "Topcon DL 100" (the reception's Raw()) and "Topcon DL 100 - konwersja".
LevelConversion ConvertDl100(std::string_view bytes, const LevelOptions& options);
// "Sokkia SDL" (the reception's Raw()).
LevelConversion ConvertSdl(std::string_view bytes, const LevelOptions& options);
// "Konwersja z formatu Leica Sprinter": the whole file into the task
// `taskName` (asked by the dialog with kOtherNameCaption).
LevelConversion ConvertSprinter(std::string_view text, const std::string& taskName, const LevelOptions& options);
// "Konwersja z formatu Leica Sprinter (nowy format)" and its reception.
LevelConversion ConvertSprinterNew(std::string_view text, const LevelOptions& options);

}  // namespace kavro::levtransfer
