/*
 * The parcel options are carried between a ParcelOptions value and keys of one ini section. The
 * overloads that take an ini object handle just the keys; those without one open init.INI, call
 * them and, when writing, finish with UpdateFile. The preview switch sits apart, under another
 * section, and goes straight to the file.
 */
#include "cadastre/parceloptions.h"

#include "platform/ini/bigini.h"
#include "settings/paths.h"

namespace kavro::cadastre {

namespace {
constexpr const char* kParcelSection = "Dzialki";
}

void ReadParcelOptions(TBigIniFile& ini, ParcelOptions& o) {
    // Defaults come from a fresh ParcelOptions, not from `o`, so a missing key resets its field
    // whatever `o` held before.
    const ParcelOptions d;
    o.Typ = ini.ReadInteger(kParcelSection, "Typ", d.Typ);
    o.P_ew = ini.ReadBool(kParcelSection, "P_ew", d.P_ew);
    o.P_wyr = ini.ReadBool(kParcelSection, "P_wyr", d.P_wyr);
    o.Rys = ini.ReadBool(kParcelSection, "Rys", d.Rys);
    o.P_rz = ini.ReadBool(kParcelSection, "P_rz", d.P_rz);
    o.Odch = ini.ReadBool(kParcelSection, "Odch", d.Odch);
    o.Zap = ini.ReadBool(kParcelSection, "Zap", d.Zap);
    o.D_pom = ini.ReadBool(kParcelSection, "D_pom", d.D_pom);
    o.cz_z = ini.ReadBool(kParcelSection, "cz_z", d.cz_z);
    o.cz_o = ini.ReadBool(kParcelSection, "cz_o", d.cz_o);
    o.cz_odch = ini.ReadBool(kParcelSection, "cz_odch", d.cz_odch);
}

// Uses the same key names as the reader, so a renamed key must change in both. UpdateFile is left
// to the caller.
void WriteParcelOptions(TBigIniFile& ini, const ParcelOptions& o) {
    ini.WriteInteger(kParcelSection, "Typ", o.Typ);
    ini.WriteBool(kParcelSection, "P_ew", o.P_ew);
    ini.WriteBool(kParcelSection, "P_wyr", o.P_wyr);
    ini.WriteBool(kParcelSection, "Rys", o.Rys);
    ini.WriteBool(kParcelSection, "P_rz", o.P_rz);
    ini.WriteBool(kParcelSection, "Odch", o.Odch);
    ini.WriteBool(kParcelSection, "Zap", o.Zap);
    ini.WriteBool(kParcelSection, "D_pom", o.D_pom);
    ini.WriteBool(kParcelSection, "cz_z", o.cz_z);
    ini.WriteBool(kParcelSection, "cz_o", o.cz_o);
    ini.WriteBool(kParcelSection, "cz_odch", o.cz_odch);
}

ParcelOptions ReadParcelOptions() {
    TBigIniFile ini(ProgramBinFile("init.INI"));
    ParcelOptions o;
    ReadParcelOptions(ini, o);
    return o;
}

void WriteParcelOptions(const ParcelOptions& o) {
    TBigIniFile ini(ProgramBinFile("init.INI"));
    WriteParcelOptions(ini, o);
    ini.UpdateFile();
}

bool ReadParcelPreviewShown() {
    TBigIniFile ini(ProgramBinFile("init.INI"));
    // "Dzialki" is a key of [Edytor] here, not the section of that name used above.
    return ini.ReadBool("Edytor", "Dzialki", true);
}

void WriteParcelPreviewShown(bool shown) {
    TBigIniFile ini(ProgramBinFile("init.INI"));
    ini.WriteBool("Edytor", "Dzialki", shown);
    ini.UpdateFile();
}

}  // namespace kavro::cadastre
