#pragma once
// The CIT raster of a district read by the GEO manager: converted to a
// bitmap, given the district's corners and made an RCF raster in the
// program's raster folder.
#include <string>

#include "cadastre/swdefiles.h"

// <program>/raster/<table>.rcf from the CIT file, `progress` shown while the
// raster is made; false after the message of the step that failed (nothing
// is then made).
bool ConvertDistrictCit(const std::string& binDir, const std::string& citFile, const std::string& table,
                        const kavro::swde::GeoFile& geo, const std::string& progress);

// The CIT file as a Windows bitmap at `bmpFile`; false when it cannot be
// converted.
bool CitToBitmap(const std::string& citFile, const std::string& bmpFile);
