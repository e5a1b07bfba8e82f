// The ".tab" closing lines of gridell.cfg as any bytes: one to five lines
// read, and the five written come back alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ini/bigini.h"
#include "platform/testsupport/fuzz_scratch.h"
#include "rastereditor/imageprefs/imageprefs.h"

// Writes the input as a settings file, reads it, writes the lines back and reads again; a broken
// rule aborts. An IniError on either pass is an accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string file = kavro::testing::FuzzScratchFile("gridell-tab", ".cfg");
    {
        // The inner block closes the stream, so the bytes are in the file before it is read.
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> lines;
    try {
        lines = kavro::rimageprefs::ReadTabDescLines(file);
    } catch (const kavro::IniError&) {
        std::remove(file.c_str());
        return 0;
    }
    // Not empty even for an empty file, because two default lines stand in for none.
    if (lines.empty() || lines.size() > 5) std::abort();
    try {
        const std::vector<std::string> stored = kavro::rimageprefs::WriteTabDescLines(file, lines);
        if (stored.size() != 5) std::abort();
        std::vector<std::string> again = kavro::rimageprefs::ReadTabDescLines(file);
        // Plain lines come back as they were written.
        const auto plain = [](const std::string& l) {
            if (l.empty() || l.front() == ' ' || l.back() == ' ' || l.front() == '"' || l == "xxxx") return false;
            for (unsigned char c : l)
                if (c < 0x20 || c > 0x7E) return false;
            return true;
        };
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Stops at the first line that is not plain: one reading "xxxx" would end the second
            // reading there, and the lines after it would be missing.
            if (!plain(lines[i])) break;
            if (i >= again.size() || again[i] != lines[i]) std::abort();
        }
    } catch (const kavro::IniError&) {
    }
    std::remove(file.c_str());
    return 0;
}
