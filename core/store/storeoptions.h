#pragma once
// What the point tables, their maps and the point store take of the
// program's options. The list of the project's tables holds them and gives
// them to each table object it opens; the defaults serve a store without any.
#include <cstdint>
#include <string>

#include "settings/optiondefaults.h"

struct Topcja;
class tkodk;

namespace kavro::store {

struct StoreOptions {
    // coordinates kept, compared and used for areas
    std::int32_t XYDecimals = kavro::options::defaults::XYDecimals;
    // heights kept and compared
    std::int32_t HDecimals = kavro::options::defaults::HDecimals;
    bool CharacterCodes = false;     // codes shown as kod_z, else as kod_l
    // the label font and size of new points
    std::string MapFontName = kavro::options::defaults::MapFontName;
    double MapFontSize = kavro::options::defaults::MapFontSize;
    // points found are rounded to the decimals
    bool RoundCoordinates = kavro::options::defaults::RoundCoordinates;
    bool StorePointsWithoutNumber = kavro::options::defaults::StorePointsWithoutNumber;
    bool ConfirmObjectDelete = kavro::options::defaults::ConfirmObjectDelete;
    // width / height of new map texts; 0 or less: 0.5
    double TextWidthFactor = kavro::options::defaults::TextWidthFactor;
    // The code dictionary that code texts and code checks go through; not
    // owned; null: none.
    tkodk* Codes = nullptr;

    bool operator==(const StoreOptions&) const = default;
};

// The store's options of an options record, with the code display mode.
StoreOptions StoreOptionsFrom(const Topcja& options, bool characterCodes);

}  // namespace kavro::store
