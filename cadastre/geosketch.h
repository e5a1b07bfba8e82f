#pragma once
// The parcel survey sketch: a form sheet with the title, the case reference,
// a work field on the district map as its window shows it, and the table of
// the parcel, its units and signatures; and its settings in geo.ini [Opcje].
#include <string>

namespace kavro::forms {
class TTworz_Formularz;
}

namespace kavro::geo {

struct SketchSettings {
    std::string Prepared;   // sp, "Sporządził:"
    std::string Approved;   // za, "Zatwierdził:"
    std::string CaseRef;    // zn, "Znak sprawy obszarowej:"
    std::string Date;       // da; empty: today
    int Version = 0;        // wer: 0 version 1, 1 version 2
};
SketchSettings ReadSketchSettings(const std::string& projectDir);
void WriteSketchSettings(const std::string& projectDir, const SketchSettings& s);

// woj, powiat and gmina of a table name taken from its first digit on
// (characters 1-2, 3-4, 5-6); 0 where they are no number.
struct TerritorialCodes {
    int Woj = 0, Powiat = 0, Gmina = 0;
};
TerritorialCodes TerritorialCodesOf(const std::string& table);

struct TerritorialNames {
    std::string Voivodeship, County, Municipality;
};
// The names of levels 2, 4 and 5 in the register <bin>/teryt2.db; a row not
// found gives an empty name. Throws kavro::db::DbError without the register.
TerritorialNames LookUpTerritorialNames(const std::string& terytPath, const TerritorialCodes& codes);

struct SketchInput {
    std::string Table;
    double Scale = 0;              // of the map window on screen
    double CentreX = 0, CentreY = 0;
    std::string Number, Sheet;     // the manager's "Nr" and "AM"
    std::string DistrictName;      // as the manager shows it
    TerritorialNames Names;
    SketchSettings Settings;
    std::string Today;             // yyyy.mm.dd
};

// The sheet's records in order; texts UTF-8 (stored in code page 1250).
// False when the sheet could not take them.
bool BuildSketch(kavro::forms::TTworz_Formularz& sheet, const SketchInput& in);

// <program>/formular/geo_temp.fr of <program>/bin.
std::string SketchFilePath(const std::string& binDir);

// Builds and saves the sketch, making the folder when missing; throws
// std::runtime_error when it cannot be written.
void WriteSketch(const std::string& file, const SketchInput& in);

}  // namespace kavro::geo
