// make_teryt_table <TERC csv> <teryt2.db>: the program's territorial
// register table, written through the table layer.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/db/table.h"
#include "project/teryt/terytregister.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Użycie: %s <plik TERC .csv> <teryt2.db>\n", argv[0]);
        return 2;
    }
    try {
        kavro::teryt::MakeTerytTable(argv[1], argv[2]);
    } catch (const kavro::db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
