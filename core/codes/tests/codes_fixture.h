/*
 * Gives the dictionary tests a fresh folder for each test, removed again afterwards, with helpers
 * that put code tables and raw files into it. Two further helpers list a dictionary's ids, one by
 * walking an order and one by reading the rows, so a test can compare the two sequences.
 */
#pragma once
// A scratch folder for code tables and stream files, and a writer of code
// tables through the table engine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/codes/samplecodes.h"
#include "core/codes/tkodk.h"
#include "platform/db/table.h"

namespace codes_test {

struct Row {
    std::int32_t id_k;
    std::string kod_z;
    std::int32_t kod_l;
    std::int32_t grupa;
    std::string n_obiektu;
};

class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = std::string(KAVRO_TEST_BINARY_DIR) + "/codes-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, so it needs the string's
        // own buffer, and dir_ is set only afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // <dir>/<name>.db without a primary index: rows stay in the order given.
    void writeTable(const std::string& name, const std::vector<Row>& rows, int codeWidth = 20, int nameWidth = 250) {
        const std::string path = dir_ + "/" + name + ".db";
        // The default widths of 20 and 250 exceed the 10 and 170 characters a dictionary keeps, so
        // tests can supply texts that the import has to cut.
        kavro::db::createTable(path, CodeTableDefinition(codeWidth, nameWidth, false));
        kavro::db::Table t = kavro::db::Table::open(path);
        for (const Row& r : rows) {
            t.append();
            t["id_k"].setInteger(r.id_k);
            t["kod_z"].setString(r.kod_z);
            t["kod_l"].setInteger(r.kod_l);
            t["grupa"].setInteger(r.grupa);
            t["n_obiektu"].setString(r.n_obiektu);
            t.post();
        }
    }

    void writeFile(const std::string& path, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Every record of the dictionary's order `mode`, walked with First/Next.
    static std::vector<std::int32_t> walk(tkodk& d, const char* order) {
        d.SetIndexfieldnames(order);
        std::vector<std::int32_t> ids;
        // First leaves Eof unset on an empty dictionary, so without this return the loop would
        // record the stale id in the buffer.
        if (d.GetRecordcount() == 0) return ids;
        d.First();
        while (!d.Eof()) {
            ids.push_back(d.Current.id_k);
            d.Next();
        }
        return ids;
    }
    static std::vector<std::int32_t> rows(const tkodk& d) {
        std::vector<std::int32_t> ids;
        for (int i = 0; i < d.RowCount(); ++i) ids.push_back(d.Row(i).id_k);
        return ids;
    }

    std::string dir_;
};

}  // namespace codes_test
