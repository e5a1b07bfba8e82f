/*
 * Loads the group names of a code set from a fixed-size binary record into a global array and
 * gives out single names by index. The tolerant loader checks that the file exists and then leaves
 * the work to the strict one, which throws on a missing or short file.
 */
#include "core/codes/codesetgroups.h"

#include <optional>
#include <stdexcept>

#include "platform/fs/fs.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"

std::array<std::string, CodeSetGroupCount> CodeSetGroupNames;

std::string CodeSetGroupName(int group) {
    // Checked before the cast, which would turn a negative group into a huge index.
    if (group < 0 || group >= CodeSetGroupCount) return {};
    return CodeSetGroupNames[static_cast<std::size_t>(group)];
}

namespace {

const char* groupFile(std::uint8_t kind) {
    switch (kind) {
        case 0: return "g_k1.dat";
        case 1:
        case 2: return "g_gi.dat";
        case 3: return "g_deu.dat";
        default: return nullptr;
    }
}

}  // namespace

bool LoadCodeSetTableIfPresent(std::uint8_t kind) {
    const char* file = groupFile(kind);
    if (!file) return false;
    if (!kavro::fs::exists(ProgramBinFile(file))) {
        // Names of the set loaded before must not pass for those of this one. An unknown kind
        // returns earlier and leaves them alone.
        CodeSetGroupNames = {};
        return false;
    }
    LoadCodeSetTable(kind);
    return true;
}

void LoadCodeSetTable(std::uint8_t kind) {
    const char* file = groupFile(kind);
    if (!file) return;
    constexpr std::size_t entrySize = 25;
    constexpr std::size_t recordSize = entrySize * CodeSetGroupCount;  // 1325
    const std::string path = ProgramBinFile(file);
    const std::optional<std::string> bytes = kavro::fs::readFile(path);  // FsError when unreadable
    if (!bytes) throw std::runtime_error("Nie znaleziono pliku: " + path);
    if (bytes->size() < recordSize) throw std::runtime_error("Odczyt poza końcem pliku: " + path);

    // Filled aside and moved in at the end, so a failure on the way keeps the old names.
    std::array<std::string, CodeSetGroupCount> names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* entry = bytes->data() + i * entrySize;
        // An entry is a length byte and 24 bytes of text; entry 2 starts at byte 50. A larger
        // length is cut to 24 to stay inside the entry.
        std::size_t length = static_cast<unsigned char>(entry[0]);
        if (length > entrySize - 1) length = entrySize - 1;
        names[i] = kavro::text::toUtf8(std::string_view(entry + 1, length), kavro::text::CodePage::Cp1250);
    }
    CodeSetGroupNames = std::move(names);
}
