// Reads any bytes as a TERC register file and works the picker over what
// it gives: opening by names, the lists chosen and six-character numbers.
// Nothing may crash; a refused file throws std::runtime_error only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "project/teryt/terytpicker.h"
#include "project/teryt/terytregister.h"

using namespace kavro::teryt;

namespace {

// Global because the picker's Finder is a plain function pointer and cannot carry a list with it.
std::vector<TerytUnit> g_units;

// Replaces the table query with a linear search that ignores the path. Blank codes are 0, so a
// voivodeship's row matches (woj, 0, 0).
std::vector<TerytUnit> findInUnits(const std::string&, int woj, int powiat, int gmina) {
    std::vector<TerytUnit> out;
    for (const TerytUnit& u : g_units)
        if (u.Woj == woj && u.Powiat == powiat && u.Gmina == gmina) out.push_back(u);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TercRow> rows;
    try {
        rows = ParseTerc(text);
    } catch (const std::runtime_error&) {
        return 0;
    }
    // The process runs many inputs, so units of the previous one must go first.
    g_units.clear();
    for (const TercRow& r : rows) {
        if (r.Unit.Poziom != 2 && r.Unit.Poziom != 4 && r.Unit.Poziom != 5) std::abort();
        g_units.push_back(r.Unit);
    }
    TerytPicker p(g_units, "", &findInUnits);
    TerytValues v;
    if (!g_units.empty()) {
        // The names come from rows of whatever level stands there, so both the found and the
        // not-found branch of Open() get exercised.
        v.VoivodeshipName = g_units.front().Nazwa;
        v.DistrictName = g_units.back().Nazwa;
        v.CommuneName = g_units[g_units.size() / 2].Nazwa;
    }
    p.Open(v);
    for (const TerytUnit& u : g_units) {
        // ParseTerc() accepts codes of up to three digits, so this text can exceed six characters,
        // which TypeNumber() must refuse.
        p.TypeNumber(TwoDigits(u.Woj) + TwoDigits(u.Powiat) + TwoDigits(u.Gmina));
        const TerytValues r = p.Result(0, "", "");
        if (!r.TerytNumber.empty() && r.TerytNumber.size() < 6) std::abort();
        // Gives -2 to 17, so negative and too large indexes are tried as well as good ones.
        p.SelectVoivodeship(static_cast<int>(u.Woj) % 20 - 2);
        p.SelectDistrict(static_cast<int>(u.Powiat) % 7);
        p.SelectCommune(static_cast<int>(u.Gmina) % 5);
        // Sizes are cast to int so that index -1 on an empty list passes; unsigned comparison
        // would turn it into a huge number.
        if (p.VoivodeshipIndex() >= static_cast<int>(p.Voivodeships().size()) ||
            p.DistrictIndex() >= static_cast<int>(p.Districts().size()) ||
            p.CommuneIndex() >= static_cast<int>(p.Communes().size()))
            std::abort();
    }
    return 0;
}
