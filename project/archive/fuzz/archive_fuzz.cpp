// Reads any bytes as a ZIP archive: the entry-name checks, the listing and
// the reading into a target folder. Nothing may appear outside the target.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "project/archive/archive.h"

namespace {

namespace stdfs = std::filesystem;

// The scratch folder of the run; it lives to the end of the process (its
// removal at exit must not depend on the order of static destructors).
const std::string& base() {
    static const std::string* b = [] {
        std::string pattern = stdfs::temp_directory_path().string() + "/kavro-archive-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* path = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            stdfs::remove_all(base(), ec);
        });
        return path;
    }();
    return *b;
}

void checkName(std::string_view raw) {
    const auto name = kavro::project::NormaliseEntryName(raw);
    if (!name) return;
    const std::string& n = *name;
    if (n.empty() || n.front() == '/' || n.find('\\') != std::string::npos) std::abort();
    if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0]))) std::abort();
    for (const auto& part : stdfs::path(n))
        if (part == "..") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkName(bytes);
    const std::string target = base() + "/t";
    try {
        kavro::project::ArchiveReader r = kavro::project::ArchiveReader::OpenMemory(bytes);
        std::uint64_t total = 0;
        for (const auto& e : r.Entries()) checkName(e.Name);
        r.ExtractTo(target, [&](const std::string&) { return true; }, [&](int) { return ++total < 100000; });
    } catch (const kavro::project::ArchiveError&) {
    }
    // Only the target may have been made.
    for (const auto& e : stdfs::directory_iterator(base()))
        if (e.path() != stdfs::path(target)) std::abort();
    std::error_code ec;
    stdfs::remove_all(target, ec);
    return 0;
}
