#pragma once
// The territorial register table "teryt2.db" of the program's bin folder:
// voivodeships (poziom 2), districts (4) and communes (5) in register order,
// made at build time from the statistics office's TERC file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::teryt {

struct TerytUnit {
    int Poziom = 0;  // 2 voivodeship, 4 district, 5 commune
    int Woj = 0, Powiat = 0, Gmina = 0;  // 0: blank
    int IdGminy = 0;                     // the register's RODZ (communes)
    std::string Nazwa, NazwaDod;
};

// One row of the TERC file (WOJ;POW;GMI;RODZ;NAZWA;NAZWA_DOD;STAN_NA).
struct TercRow {
    TerytUnit Unit;
    std::string StanNa;
};

// The rows of a TERC file's text, header first. A malformed row throws
// std::runtime_error naming its line.
std::vector<TercRow> ParseTerc(std::string_view text);

// Writes the register table at `dbPath` (replacing one there) from the rows,
// in their order, through the table layer, and the register's date into
// `<dbPath without .db>.txt`. Throws on failure; a failure leaves any
// earlier table in place.
void WriteTerytTable(const std::vector<TercRow>& rows, const std::string& dbPath);

// WriteTerytTable from the TERC file at `tercPath`; an unreadable file
// throws std::runtime_error naming it.
void MakeTerytTable(const std::string& tercPath, const std::string& dbPath);

// The path of the register table in a program's bin folder.
std::string TerytTablePath(const std::string& binDir);

// Every unit of the table, in register order. A missing or unreadable table
// throws kavro::db::DbError (its message names the file, in Polish).
std::vector<TerytUnit> ReadTerytTable(const std::string& dbPath);

// The rows that "select * from teryt2 where woj=W and powiat=P and gmina=G"
// gives, in register order, the numbers passed as parameters.
std::vector<TerytUnit> FindTerytNumber(const std::string& dbPath, int woj, int powiat, int gmina);

}  // namespace kavro::teryt
