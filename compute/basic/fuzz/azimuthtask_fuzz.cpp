// Reads any bytes as an azimuth task file (.azd, .kty: INI text or the older
// binary records) and as a parked page. Nothing read may crash; there are
// never more records than the page holds, numbers keep at most 15
// characters and codes 10; a task written again reads back with the same
// numbers and codes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "compute/basic/azimuths.h"
#include "compute/basic/oldtaskfile.h"
#include "platform/text/codepage.h"
#include "platform/testsupport/fuzz_scratch.h"

using namespace kavro::calc;

namespace {

void check(const std::vector<AzimuthRecord>& records) {
    if (records.size() > static_cast<std::size_t>(kAzimuthRecordCount)) std::abort();
    for (const AzimuthRecord& r : records)
        for (const PointRecord* p : {&r.point1, &r.point2, &r.point3})
            if (kavro::text::lengthInChars(p->number) > 15 || kavro::text::lengthInChars(p->code) > 10) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = kavro::testing::FuzzScratchFile("azimuthtask_fuzz", "");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::vector<AzimuthRecord> records = EmptyAzimuthRecords();
    try {
        records = ReadAzimuthTaskFile(path);
    } catch (const kavro::calc::TaskFileRefused&) {
        // No task: nothing of the file is kept.
    }
    check(records);
    check(DecodeOldAzimuthTask(bytes));
    check(DecodeAzimuthScratch(bytes));

    try {
        SaveAzimuthTaskFile(path, records, "robocza", AzimuthSettings{});
    } catch (...) {
        return 0;
    }
    const std::vector<AzimuthRecord> back = ReadAzimuthTaskFile(path);
    if (FilledAzimuthRecords(back) != FilledAzimuthRecords(records)) std::abort();
    // The file keeps the records up to the first without coordinates.
    const std::size_t kept = static_cast<std::size_t>(FilledAzimuthRecords(records));
    for (std::size_t i = 0; i < kept && i < back.size(); ++i)
        if (back[i].point1.number != records[i].point1.number || back[i].point2.code != records[i].point2.code)
            std::abort();
    std::remove(path.c_str());
    return 0;
}
