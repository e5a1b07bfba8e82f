// .dob files: whatever the archive holds, reading either refuses it or gives
// template tables with keys of 1 and more, each once, texts in UTF-8 within
// their field sizes, and a set that writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "map/templates/dobfile.h"
#include "platform/text/codepage.h"

namespace {

std::size_t chars(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

void check(bool ok) {
    if (!ok) std::abort();
}

void checkText(const std::string& s, std::size_t limit) {
    check(kavro::text::isValidUtf8(s));
    check(chars(s) <= limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace tp = kavro::templates;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        std::size_t total = 0;
        for (const auto& m : tp::ReadCabinet(bytes)) total += m.Data.size();
        check(total <= tp::CabinetMaxUnpacked);
    } catch (const tp::CabinetError&) {
    }
    tp::TemplateSet set;
    try {
        set = tp::DecodeDob(bytes);
    } catch (const tp::DobError&) {
        return 0;
    }
    std::set<std::int32_t> ids;
    for (const auto& t : set.Templates) {
        check(t.Id >= 1 && ids.insert(t.Id).second);
        checkText(t.Kod_z, 20);
        checkText(t.Opis, 150);
        checkText(t.Warstwa, 150);
    }
    ids.clear();
    for (const auto& e : set.Elements) {
        check(e.Id >= 1 && ids.insert(e.Id).second);
        checkText(e.Typ, 20);
        checkText(e.Nazwa, 150);
        checkText(e.S1, 100);
        checkText(e.S2, 100);
        for (double f : e.F) check(f - f == 0);
    }
    check(tp::DecodeDob(tp::EncodeDob(set)) == set);
    return 0;
}
