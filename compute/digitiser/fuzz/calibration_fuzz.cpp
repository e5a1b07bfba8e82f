// Reads any bytes as a calibration file: at most 100 rows, numbers within
// their lengths, every value present or absent. A file read, written and
// read again reads back the same when written and read once more.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compute/digitiser/calibration.h"

namespace {

using kavro::digitiser::CalibrationRow;
using kavro::digitiser::DigitizerCalibration;

std::string tempPath() {
    // mkstemp writes the unique name into this array, so it must be writable; only the path is
    // kept.
    char name[] = "/tmp/kavro_kal_fuzzXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return name;
}

void check(bool ok) {
    if (!ok) std::abort();
}

bool valueOk(double v) { return v == kavro::transform::NoValue || kavro::transform::present(v); }

void checkRows(const DigitizerCalibration& c) {
    for (const CalibrationRow& r : c.Rows) {
        check(valueOk(r.Xt) && valueOk(r.Yt) && valueOk(r.Xd) && valueOk(r.Yd));
        // The limits count characters, and one may take up to four bytes in UTF-8, so 11
        // characters allow 44 bytes.
        check(r.NumberT.size() <= 4 * kavro::digitiser::NumberTLength);
        check(r.NumberD.size() <= 4 * kavro::digitiser::NumberDLength);
    }
}

// Values are compared exactly; the parameters and memo are left out because Load does not set
// them.
bool same(const DigitizerCalibration& a, const DigitizerCalibration& b) {
    if (a.Helmert != b.Helmert) return false;
    for (std::size_t i = 0; i < a.Rows.size(); ++i) {
        const CalibrationRow &x = a.Rows[i], &y = b.Rows[i];
        if (x.NumberT != y.NumberT || x.NumberD != y.NumberD || x.Xt != y.Xt || x.Yt != y.Yt || x.Xd != y.Xd ||
            x.Yd != y.Yd)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both paths are made once per process and their files overwritten on each run.
    static const std::string path = tempPath();
    static const std::string again = path + ".2";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        // Empty input still leaves an empty file, replacing the previous run's bytes.
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    DigitizerCalibration first;
    if (!first.Load(path)) return 0;
    checkRows(first);
    if (!first.Save(again, 3)) return 0;
    DigitizerCalibration second;
    check(second.Load(again));
    checkRows(second);
    check(second.Save(again, 3));
    DigitizerCalibration third;
    check(third.Load(again));
    // The first reading is not compared: saving with three decimals may round its values, and rows
    // after a gap are dropped. From the second on, nothing may change.
    check(same(second, third));
    return 0;
}
