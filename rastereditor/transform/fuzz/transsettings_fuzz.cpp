// Any bytes as the settings file's section "Trans" and as a typed angle:
// the choice names zones 1 to 5 and a system, an angle read is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ini/bigini.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "rastereditor/transform/rastertransform.h"

using namespace kavro::rastereditor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (const auto a = ParseAngle(bytes); a && !std::isfinite(*a)) std::abort();

    static const std::string file = kavro::testing::FuzzScratchFile("kavro-trans", ".cfg");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    try {
        TBigIniFile ini(file);
        const TransSettings s = ReadTransSettings(ini);
        for (int i : {s.PStrefa, s.PPol, s.WStrefa, s.WPol})
            if (i < 0 || i > 4) std::abort();
        const TransformChoice c = ChoiceFromSettings(s);
        if (c.Zone65 < 1 || c.Zone65 > 5 || c.Zone2000 < 1 || c.Zone2000 > 5) std::abort();
        const std::string name = TargetSystemName(c);
        if (name != "PUWG2000S" + std::to_string(c.Zone2000 + 4) && name != "1965S" + std::to_string(c.Zone65))
            std::abort();
    } catch (const kavro::IniError&) {
    }
    std::remove(file.c_str());
    return 0;
}
