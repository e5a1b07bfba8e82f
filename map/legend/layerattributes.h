#pragma once
// The alternative drawing attributes of the layers, kept per project in the
// table attr1 (file "attr1.dat" of the project's "pro" folder) under each
// layer's name: line style, line width class and colour. attr2 ("attr2.dat")
// is made with the same fields and not used otherwise.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/table.h"

class Ttabele;

namespace kavro::legend {

// The width classes 0..6 as the width column offers them (mm).
inline constexpr std::array<const char*, 7> kAlternativeWidths = {"0.13", "0.18", "0.25", "0.35",
                                                                   "0.50", "0.70", "1.00"};

// One row of attr1.
struct AlternativeAttributes {
    std::int64_t Id = 0;
    std::int32_t Nr = 0;  // never filled
    std::string Name;     // nazwa: the layer's name, matched exactly
    std::int32_t Style = 0;
    std::int32_t Width = 0;     // grubosc, a width class 0..6
    std::int32_t LineType = 0;  // typ_lini of the layer when the row was added
    std::int32_t Colour = 0;    // kolor, 0x00BBGGRR
    std::int32_t Pattern = 0;   // wzor of the layer when the row was added
    bool operator==(const AlternativeAttributes&) const = default;
};

// Creates the table `fileName` in `folder` with its indexes inazwa and inr,
// unless the file exists. Throws kavro::db::DbError (a missing folder too).
void CreateAttrTable(const std::string& folder, const std::string& fileName);

class TAlternativeAttributes {
public:
    // The project folder's "pro" must exist: attr1.dat and attr2.dat are made
    // in it when missing and attr1 is opened. Throws kavro::db::DbError.
    explicit TAlternativeAttributes(const std::string& projectDir);

    // Adds a row for every layer of the map, in layer order, whose name has
    // no row yet (compared exactly); rows of layers gone stay.
    void AddMissingLayers(Ttabele& table);
    // Every row in table order.
    std::vector<AlternativeAttributes> Rows();
    // Each writes one row, found by its id; false when it is missing. Throw
    // kavro::db::DbError when the file refuses.
    bool SetName(std::int64_t id, const std::string& name);
    bool SetWidth(std::int64_t id, std::int32_t widthClass);
    bool SetColour(std::int64_t id, std::int32_t colour);
    const std::string& FileName() const { return file_; }

private:
    template <class F>
    bool write(std::int64_t id, F&& f);
    std::string file_;
    kavro::db::Table attr_;
};

}  // namespace kavro::legend
