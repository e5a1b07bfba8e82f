// gridell.cfg as any bytes: read without a crash, and what was read survives
// a write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ini/bigini.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "rastereditor/app/config.h"

using namespace kavro::gridell;

namespace {

bool sameSave(const kavro::rastereditor::SaveSettings& a, const kavro::rastereditor::SaveSettings& b) {
    return a.tif_comp == b.tif_comp && a.jpeg_q == b.jpeg_q && a.rcf_kol == b.rcf_kol && a.make_tfw == b.make_tfw &&
           a.make_tab == b.make_tab && a.make_taf == b.make_taf && a.make_rr == b.make_rr &&
           a.make_dan == b.make_dan && a.make_geo == b.make_geo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = kavro::testing::FuzzScratchFile("gridell-cfg", ".cfg");
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    EditorConfig first;
    try {
        first = ReadEditorConfig(file);
    } catch (const kavro::IniError&) {
        std::remove(file.c_str());
        return 0;
    }
    if (first.Save.tab_desc.size() > 5) std::abort();
    WriteEditorConfig(file, first);
    const EditorConfig second = ReadEditorConfig(file);
    if (!sameSave(first.Save, second.Save)) std::abort();
    // One pass may drop what a reader takes off a value (quotes, blanks);
    // from then on the entries stand.
    WriteEditorConfig(file, second);
    const EditorConfig third = ReadEditorConfig(file);
    if (third.LastFiles != second.LastFiles || third.Save.tab_desc != second.Save.tab_desc) std::abort();
    std::remove(file.c_str());
    return 0;
}
