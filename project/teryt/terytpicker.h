#pragma once
// The choice of "Dane TERYT" without widgets: three cascading lists over the
// register (voivodeships; the districts of the chosen one; the communes of
// the chosen district), the six-digit number that jumps to a commune, and
// the precinct and map-sheet fields.
#include <string>
#include <vector>

#include "project/teryt/terytregister.h"

namespace kavro::teryt {

// What the dialog is opened with and gives back.
struct TerytValues {
    std::string VoivodeshipName, DistrictName, CommuneName;
    std::string TerytNumber;  // result only: six digits
    int PrecinctId = 0;       // 0 .. 9999, 0 none
    std::string PrecinctName, MapSheet;
};

class TerytPicker {
public:
    // `units` in register order; `find` answers the number search (the
    // register table's query in the program, a list in tests).
    using Finder = std::vector<TerytUnit> (*)(const std::string& dbPath, int woj, int powiat, int gmina);
    TerytPicker(std::vector<TerytUnit> units, std::string dbPath, Finder find = &FindTerytNumber);

    // Opening: each list moves to the first entry named exactly as given
    // (a name not found leaves it on its last entry); an empty district or
    // commune name leaves that list on its first entry.
    void Open(const TerytValues& initial);

    const std::vector<const TerytUnit*>& Voivodeships() const { return woj_; }
    const std::vector<const TerytUnit*>& Districts() const { return pow_; }
    const std::vector<const TerytUnit*>& Communes() const { return gmi_; }
    // -1 when the list is empty.
    int VoivodeshipIndex() const { return wojAt_; }
    int DistrictIndex() const { return powAt_; }
    int CommuneIndex() const { return gmiAt_; }

    // Choosing in a list; the lists below follow, on their first entry.
    void SelectVoivodeship(int index);
    void SelectDistrict(int index);
    void SelectCommune(int index);

    // Every change of "Numer TERYT (6 cyfr):". Acts only on six characters
    // of three two-digit numbers that the register holds; returns whether
    // any list moved.
    bool TypeNumber(const std::string& text);

    // OK: the number of the current commune and the names shown.
    TerytValues Result(int precinctId, const std::string& precinctName, const std::string& mapSheet) const;

private:
    void fillDistricts();
    void fillCommunes();

    std::vector<TerytUnit> units_;
    std::string dbPath_;
    Finder find_;
    std::vector<const TerytUnit*> woj_, pow_, gmi_;
    int wojAt_ = -1, powAt_ = -1, gmiAt_ = -1;
};

// The two-digit piece of a number: 2 → "02".
std::string TwoDigits(int n);

}  // namespace kavro::teryt
