/*
 * Turns a DWG path into drawing records in two stages. ReadDwg() first reads the file's six-byte
 * signature and has DwgRelease() look it up, so a file that is no DWG, or is of a release other
 * than R2000, is refused before the GDAL module is touched. Only then does module() load
 * kavro_dwg.so and hand back its reading function, which does the actual work.
 */
#include "exchange/cad/dwgreader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <mutex>

#include "exchange/cad/dwgmodule.h"

namespace kavro::cad {

namespace dwgreader_detail {

struct Release {
    const char* signature;
    const char* name;
};

constexpr std::array<Release, 10> kReleases{{
    {"AC1006", "R10"},   {"AC1009", "R12"},   {"AC1012", "R13"},   {"AC1014", "R14"},   {"AC1015", "R2000"},
    {"AC1018", "R2004"}, {"AC1021", "R2007"}, {"AC1024", "R2010"}, {"AC1027", "R2013"}, {"AC1032", "R2018"},
}};

// The folder of the running program.
std::string programFolder() {
    // readlink() writes no terminating zero and returns the length, so the buffer is cut to that
    // length below.
    std::string buf(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    buf.resize(static_cast<std::size_t>(n));
    const std::size_t slash = buf.find_last_of('/');
    return slash == std::string::npos ? std::string() : buf.substr(0, slash);
}

// kavro_dwg.so from bin/ beside the program, else from the program folder
// of the build; loaded once and kept.
KavroDwgRead module(std::string& error) {
    // The outcome of the first call is kept either way: after a failed load every later call
    // reports the same `why` and does not try again.
    static std::once_flag once;
    static KavroDwgRead read = nullptr;
    static std::string why;
    std::call_once(once, [] {
        std::string tried;
        for (const std::string& path : {programFolder() + "/bin/kavro_dwg.so", std::string(KAVRO_DWG_MODULE)}) {
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                // dlerror() may return null, in which case the path itself stands in for the
                // message.
                const char* e = ::dlerror();
                tried += (tried.empty() ? "" : "; ") + std::string(e ? e : path.c_str());
                continue;
            }
            read = reinterpret_cast<KavroDwgRead>(::dlsym(handle, "kavro_dwg_read"));
            if (read) return;
            tried += (tried.empty() ? "" : "; ") + path + ": brak kavro_dwg_read";
        }
        why = tried;
    });
    if (!read) error = "Nie można wczytać modułu rysunków DWG kavro_dwg.so (" + why + ")";
    return read;
}

}  // namespace dwgreader_detail

std::string DwgRelease(const std::string& signature) {
    if (signature.size() < 6) return {};
    for (const auto& r : dwgreader_detail::kReleases)
        if (signature.compare(0, 6, r.signature) == 0) return r.name;
    return {};
}

bool ReadDwg(const std::string& path, kavro::dxf::DxfDrawing& drawing, std::string& error) {
    std::string signature(6, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "Nie można otworzyć pliku " + path;
            return false;
        }
        in.read(signature.data(), 6);
        // A file shorter than six bytes leaves a shorter signature, which DwgRelease() answers
        // with an empty name.
        signature.resize(static_cast<std::size_t>(in.gcount()));
    }
    const std::string release = DwgRelease(signature);
    if (release.empty()) {
        error = "Plik " + path + " nie jest rysunkiem DWG";
        return false;
    }
    if (release != "R2000") {
        error = "Rysunki DWG w wersji " + release + " (" + signature + ") nie są czytane: " + path +
                ". Czytane są rysunki DWG R2000 (AC1015).";
        return false;
    }
    const KavroDwgRead read = dwgreader_detail::module(error);
    if (!read) return false;
    // Read into a local drawing, so the caller's `drawing` stays unchanged when the module fails.
    kavro::dxf::DxfDrawing d;
    if (!read(path.c_str(), &d, &error)) return false;
    drawing = std::move(d);
    return true;
}

}  // namespace kavro::cad
