// make_teryt_table <TERC csv> <teryt2.db>: the program's territorial
// register table, written through the table layer.
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/db/table.h"
#include "project/teryt/terytregister.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Użycie: %s <plik TERC .csv> <teryt2.db>\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "Nie można otworzyć pliku %s\n", argv[1]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        kavro::teryt::WriteTerytTable(kavro::teryt::ParseTerc(text.str()), argv[2]);
    } catch (const kavro::db::DbError& e) {
        std::fprintf(stderr, "%s\n", e.message().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
