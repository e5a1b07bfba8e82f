#pragma once
// The parcel options of init.INI [Dzialki]: the report kind and columns and
// two editor switches of the parcel window.
#include <string>

class TBigIniFile;

namespace kavro::cadastre {

struct ParcelOptions {
    int Typ = 1;  // 1 current parcel, 2 all parcels, 3 area list, 4 area list in two columns
    bool P_ew = false;
    bool P_wyr = false;
    bool Rys = true;
    bool P_rz = false;
    bool Odch = false;
    bool Zap = false;
    bool D_pom = true;
    bool cz_z = true;
    bool cz_o = true;
    bool cz_odch = true;
};

void ReadParcelOptions(TBigIniFile& ini, ParcelOptions& options);
void WriteParcelOptions(TBigIniFile& ini, const ParcelOptions& options);
// The same on init.INI of the program's bin folder.
ParcelOptions ReadParcelOptions();
void WriteParcelOptions(const ParcelOptions& options);

// Whether the parcel window shows its boundary preview ("Dzialki" of
// [Edytor] in init.INI, default on).
bool ReadParcelPreviewShown();
void WriteParcelPreviewShown(bool shown);

}  // namespace kavro::cadastre
