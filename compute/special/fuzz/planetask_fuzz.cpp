// Reads any bytes as a plane-distance task of either window. Nothing may
// crash; rows stay at 1000, numbers at 15 characters, values present or
// absent; a task written and read again keeps its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "compute/special/planecalc.h"
#include "platform/text/codepage.h"

using namespace kavro::special;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameValue(double a, double b) { return PlanePresent(a) ? a == b : !PlanePresent(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kavro_fuzz_oop_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.oop").string(), out = (dir / "out.oop").string();
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        const StatkiTask a = ReadStatkiTask(in);
        check(a.rows.size() == PlaneRowCount && a.unit >= 0 && a.unit < 5);
        for (const DataPointRow& r : a.rows) check(kavro::text::lengthInChars(r.Numer) <= PlaneNumberLength);
        WriteStatkiTask(out, a);
        const StatkiTask a2 = ReadStatkiTask(out);
        for (std::size_t i = 0; i < a.rows.size(); ++i)
            check(a.rows[i].Numer == a2.rows[i].Numer && sameValue(a.rows[i].X, a2.rows[i].X) &&
                  sameValue(a.rows[i].Z, a2.rows[i].Z));

        const Statki2Task b = ReadStatki2Task(in);
        check(b.rows.size() == PlaneRowCount && b.unit >= 0 && b.unit < 5);
        WriteStatki2Task(out, b);
        const Statki2Task b2 = ReadStatki2Task(out);
        for (std::size_t i = 0; i < b.rows.size(); ++i)
            check(b.rows[i].Wyb == b2.rows[i].Wyb && sameValue(b.rows[i].Wwz, b2.rows[i].Wwz) &&
                  sameValue(b.rows[i].Y, b2.rows[i].Y));
    } catch (const std::exception&) {
        // An unreadable file is refused with its error.
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
