/*
 * Keeps one consistent choice of voivodeship, district and commune over an in-memory copy of the
 * register. Each selection rebuilds the lists below it and puts them on their first entry, so
 * changes must run from the top level down; Open() and TypeNumber() both follow that order. The
 * lists hold pointers into units_, and an index of -1 marks an empty list. Only TypeNumber() goes
 * outside the copy, through find_.
 */
#include "project/teryt/terytpicker.h"

#include <utility>

namespace kavro::teryt {
namespace {

// The first entry named `name`; the last entry when none is.
int locateName(const std::vector<const TerytUnit*>& list, const std::string& name) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->Nazwa == name) return static_cast<int>(i);
    // An empty list gives -1, which the Select methods ignore.
    return list.empty() ? -1 : static_cast<int>(list.size()) - 1;
}

// Reads s[at] and s[at + 1] unchecked; TypeNumber() tests for a length of six first. "08" gives 8.
bool twoDigits(const std::string& s, std::size_t at, int& out) {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    out = (a - '0') * 10 + (b - '0');
    return true;
}

}  // namespace

// units_ must not change after this, because the lists point at its elements. woj_ is filled only
// here; the other two are rebuilt on each selection above them.
TerytPicker::TerytPicker(std::vector<TerytUnit> units, std::string dbPath, Finder find)
    : units_(std::move(units)), dbPath_(std::move(dbPath)), find_(find) {
    for (const TerytUnit& u : units_)
        if (u.Poziom == 2) woj_.push_back(&u);
    wojAt_ = woj_.empty() ? -1 : 0;
    fillDistricts();
}

// Ends in fillCommunes() so that the communes never belong to a previous district, even when no
// district is left.
void TerytPicker::fillDistricts() {
    pow_.clear();
    if (wojAt_ >= 0) {
        const int w = woj_[static_cast<std::size_t>(wojAt_)]->Woj;
        for (const TerytUnit& u : units_)
            if (u.Poziom == 4 && u.Woj == w) pow_.push_back(&u);
    }
    powAt_ = pow_.empty() ? -1 : 0;
    fillCommunes();
}

// Both codes are compared because district codes repeat between voivodeships: 1 is used in 02 as
// well as in 14.
void TerytPicker::fillCommunes() {
    gmi_.clear();
    if (powAt_ >= 0) {
        const TerytUnit& d = *pow_[static_cast<std::size_t>(powAt_)];
        for (const TerytUnit& u : units_)
            if (u.Poziom == 5 && u.Woj == d.Woj && u.Powiat == d.Powiat) gmi_.push_back(&u);
    }
    gmiAt_ = gmi_.empty() ? -1 : 0;
}

void TerytPicker::Open(const TerytValues& initial) {
    // The order matters: names are looked up in pow_ and gmi_, which hold the right entries only
    // after the level above is selected.
    if (!initial.VoivodeshipName.empty()) SelectVoivodeship(locateName(woj_, initial.VoivodeshipName));
    else SelectVoivodeship(woj_.empty() ? -1 : 0);
    if (!initial.DistrictName.empty()) SelectDistrict(locateName(pow_, initial.DistrictName));
    if (!initial.CommuneName.empty()) SelectCommune(locateName(gmi_, initial.CommuneName));
}

// Out-of-range indexes, including the -1 a combo reports when nothing is selected, leave the
// choice as it was. Selecting the current entry again still resets the lists below.
void TerytPicker::SelectVoivodeship(int index) {
    if (index < 0 || index >= static_cast<int>(woj_.size())) return;
    wojAt_ = index;
    fillDistricts();
}

void TerytPicker::SelectDistrict(int index) {
    if (index < 0 || index >= static_cast<int>(pow_.size())) return;
    powAt_ = index;
    fillCommunes();
}

void TerytPicker::SelectCommune(int index) {
    if (index < 0 || index >= static_cast<int>(gmi_.size())) return;
    gmiAt_ = index;
}

bool TerytPicker::TypeNumber(const std::string& text) {
    int w = 0, p = 0, g = 0;
    // The length test must stay first, since it protects the reads in twoDigits(). "020801"
    // becomes 2, 8 and 1.
    if (text.size() != 6 || !twoDigits(text, 0, w) || !twoDigits(text, 2, p) || !twoDigits(text, 4, g))
        return false;
    const std::vector<TerytUnit> found = find_(dbPath_, w, p, g);
    if (found.empty()) return false;
    // One number can have several rows, one per kind of commune; the first in register order wins.
    const TerytUnit& hit = found.front();
    bool moved = false;
    for (std::size_t i = 0; i < woj_.size(); ++i)
        if (woj_[i]->Woj == hit.Woj) {
            SelectVoivodeship(static_cast<int>(i));
            moved = true;
            break;
        }
    // Comparing the district code alone is enough here, as pow_ was just narrowed to the
    // voivodeship. The commune loop relies on the district in the same way.
    for (std::size_t i = 0; i < pow_.size(); ++i)
        if (pow_[i]->Powiat == hit.Powiat) {
            SelectDistrict(static_cast<int>(i));
            moved = true;
            break;
        }
    for (std::size_t i = 0; i < gmi_.size(); ++i)
        if (gmi_[i]->Gmina == hit.Gmina) {
            SelectCommune(static_cast<int>(i));
            moved = true;
            break;
        }
    return moved;
}

TerytValues TerytPicker::Result(int precinctId, const std::string& precinctName, const std::string& mapSheet) const {
    TerytValues v;
    if (wojAt_ >= 0) v.VoivodeshipName = woj_[static_cast<std::size_t>(wojAt_)]->Nazwa;
    if (powAt_ >= 0) v.DistrictName = pow_[static_cast<std::size_t>(powAt_)]->Nazwa;
    // Without a commune the number stays empty; no partial number is given. Codes 2, 8 and 1 join
    // to "020801".
    if (gmiAt_ >= 0) {
        const TerytUnit& c = *gmi_[static_cast<std::size_t>(gmiAt_)];
        v.CommuneName = c.Nazwa;
        v.TerytNumber = TwoDigits(c.Woj) + TwoDigits(c.Powiat) + TwoDigits(c.Gmina);
    }
    v.PrecinctId = precinctId;
    v.PrecinctName = precinctName;
    v.MapSheet = mapSheet;
    return v;
}

// Only pads, never cuts: 0 gives "00" and 123 stays "123".
std::string TwoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() == 1 ? "0" + s : s;
}

}  // namespace kavro::teryt
