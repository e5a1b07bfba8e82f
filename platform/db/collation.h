#pragma once
// The collation "kavro_nocase" and the functions upper() and lower(), with
// the case folding of kavro::text (Polish letters included). The layer
// registers them on every connection; the same source builds the loadable
// extension kavro_sqlite, which gives them to the stock sqlite3 shell:
//     sqlite3 pomiar.db
//     .load <ProgramDir>/bin/kavro_sqlite
struct sqlite3;

namespace kavro::db {

// Registers the collation and the functions on `db`; SQLite's result code.
int registerCollation(sqlite3* db);

}  // namespace kavro::db
