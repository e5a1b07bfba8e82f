// Reads any bytes as an orthogonal survey task: the old binary and DOS
// forms from memory and the INI form (with its binary fallback) from a
// scratch file. Nothing read may crash; every task keeps its 550 rows and
// its short texts; a task read computes, and written again reads back with
// the same texts and the same rows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compute/basic/orthotask.h"
#include "platform/ini/bigini.h"
#include "platform/text/codepage.h"

using namespace kavro::ortho;

namespace {

void check(const OrthoTask& t) {
    if (t.rows.size() != static_cast<std::size_t>(kRows)) std::abort();
    auto text = [](const std::string& s, std::size_t n) {
        if (kavro::text::lengthInChars(s) > n) std::abort();
    };
    text(t.start.number, kNumberLength);
    text(t.end.number, kNumberLength);
    text(t.start.code, kCodeLength);
    text(t.end.code, kCodeLength);
    for (const OrthoRow& r : t.rows) {
        text(r.number, kNumberLength);
        text(r.code, kCodeLength);
    }
    OrthoTask c = t;
    ComputeOrtho(c, {}, {});
    if (ComputedRowCount(c) != ComputedRowCount(t)) std::abort();
}

std::string scratchFile(const char* suffix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/orthotask_fuzz-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::remove(name.c_str());
    return name + suffix;
}

// Texts an INI line keeps as they are: no control characters, no blanks
// at the ends.
bool plain(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return s.empty() || (s.front() != ' ' && s.back() != ' ');
}

bool plainTexts(const OrthoTask& t, int rows) {
    bool ok = plain(t.start.number) && plain(t.start.code) && plain(t.end.number) && plain(t.end.code);
    for (int i = 0; i < rows; ++i) ok = ok && plain(t.rows[i].number) && plain(t.rows[i].code);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    check(ReadBinaryOrthoTask(bytes));
    try {
        check(ReadDosOrthoTask(bytes, size % 2 == 0));
    } catch (const OrthoTaskError&) {
        const std::size_t n = size / kOldRecordSize;
        if (n >= kMinDosRecords && n <= kMaxDosRecords) std::abort();
    }

    static const std::string path = scratchFile(".ORT");
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    try {
        const OrthoTask t = ReadOrthoTask(path);
        check(t);
        WriteOrthoTask(path, t, {});
        const OrthoTask back = ReadOrthoTask(path);
        check(back);
        // A task with a start point is read back from its INI form: the same
        // direction and texts, and every row up to the first without a
        // running measure.
        const int rows = ComputedRowCount(t);
        if (present(t.start.X) && plainTexts(t, rows)) {
            if (back.forward != t.forward || back.start.number != t.start.number || back.end.code != t.end.code)
                std::abort();
            for (int i = 0; i < rows; ++i)
                if (back.rows[i].number != t.rows[i].number || back.rows[i].code != t.rows[i].code) std::abort();
        }
    } catch (const OrthoTaskError&) {
    } catch (const kavro::IniError&) {
    }
    std::remove(path.c_str());
    return 0;
}
