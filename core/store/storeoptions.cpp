/*
 * Fills a store's options field by field from the program's option record; the code display mode
 * comes separately from the caller, and Codes stays null until someone sets a dictionary on the
 * result.
 */
#include "core/store/storeoptions.h"

#include "settings/options.h"

namespace kavro::store {

StoreOptions StoreOptionsFrom(const Topcja& options, bool characterCodes) {
    StoreOptions o;
    o.XYDecimals = options.XYDecimals;
    o.HDecimals = options.HDecimals;
    o.CharacterCodes = characterCodes;
    o.MapFontName = options.MapFontName;
    o.MapFontSize = options.MapFontSize;
    o.RoundCoordinates = options.RoundCoordinates;
    o.StorePointsWithoutNumber = options.StorePointsWithoutNumber;
    o.ConfirmObjectDelete = options.ConfirmObjectDelete;
    o.TextWidthFactor = options.TextWidthFactor;
    return o;
}

}  // namespace kavro::store
