/*
 * Exercises the dictionary through its files and its shared record buffer. Loading prefers the
 * stream file, falls back to importing the table and then writes the stream; saving writes the
 * stream again. Searches and walks follow the selected order and exchange data through Current, so
 * the order in which a test sets the index, fills the buffer and calls a method matters. The rows
 * form a separate sequence with its own sorting. The error tests check that a failed load blocks
 * saving.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/codes/codestream.h"
#include "core/codes/samplecodes.h"
#include "core/codes/tests/codes_fixture.h"
#include "core/codes/tkodk.h"
#include "platform/fs/fs.h"

using codes_test::Row;

namespace {

class DictionaryTest : public codes_test::FolderFixture {
protected:
    void SetUp() override {
        // Must come first, since it creates the folder whose path the next lines use.
        FolderFixture::SetUp();
        d_.Folder = dir_;
        d_.TableName = "i_k1";
    }
    // Overwrites the shared buffer, so whatever a search left there is lost.
    void post(const CodeRecord& r) {
        d_.Current = r;
        d_.Post();
    }
    // Sets the order before the key, because FindKey reads the buffer field that belongs to the
    // selected order. The order stays selected afterwards, and Current holds the result.
    bool findChar(const std::string& code) {
        d_.SetIndexfieldnames("kod_z");
        d_.Current.kod_z = code;
        return d_.FindKey();
    }
    bool findNumber(std::int32_t code) {
        d_.SetIndexfieldnames("kod_l");
        d_.Current.kod_l = code;
        return d_.FindKey();
    }
    // Codes whose character order differs between code page 1250 and Unicode.
    void postOrderSample() {
        // Ids are posted out of order, and 10 and 7 share both kod_l -5 and grupa 3, so the sorted
        // results also show how ties are settled.
        post({10, "A", -5, 3, "a", -1});
        post({3, "AB", 300, 1, "ab", -1});
        post({7, "Z", -5, 3, "z", -1});
        post({1, "Ś", 0, -2, "s", -1});
        post({12, "Ą", 40000, 1, "a2", -1});
        post({5, "Ż", 2, 0, "z2", -1});
    }

    // Counts letters and not bytes: with "ż" the result is 340 bytes long.
    std::string name170(const char* letter) {
        std::string s;
        for (int i = 0; i < 170; ++i) s += letter;
        return s;
    }

    tkodk d_;
};

}  // namespace

TEST_F(DictionaryTest, ImportKeepsTheFirstRowOfAnIdCutsTextsAndWritesTheStream) {
    std::string longName;
    for (int i = 0; i < 180; ++i) longName += "ż";
    // Id 5 occurs twice with different data, the ids are not ascending, and row 9 has a code of 12
    // characters and a name of 180.
    writeTable("i_k1", {
                           {5, "BUD", 101, 1, "Budynek"},
                           {3, "drz", 701, 7, "Drzewo"},
                           {5, "XXX", 999, 9, "Inny"},
                           {9, "ABCDEFGHIJKL", 200, 2, longName},
                           {40, "SLP", 301, 3, "Słup"},
                       });
    d_.Load();
    EXPECT_FALSE(d_.LoadFailed());
    EXPECT_EQ(d_.GetRecordcount(), 4);
    EXPECT_EQ(d_.HighestId(), 40);
    EXPECT_EQ(d_.IndexMode(), 0);
    // After a load the rows are in id order and not in the table's order.
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{3, 5, 9, 40}));
    ASSERT_NE(d_.FindById(5), nullptr);
    // The table has no symbol column; the import fills the symbol with the id.
    EXPECT_EQ(*d_.FindById(5), (CodeRecord{5, "BUD", 101, 1, "Budynek", 5}));
    EXPECT_EQ(*d_.FindById(9), (CodeRecord{9, "ABCDEFGHIJ", 200, 2, name170("ż"), 9}));
    EXPECT_EQ(*d_.FindById(40), (CodeRecord{40, "SLP", 301, 3, "Słup", 40}));
    EXPECT_EQ(d_.FindById(3)->kod_z, "drz");  // case as imported

    // The stream file holds the records in id order.
    const auto bytes = kavro::fs::readFile(dir_ + "/i_k1");
    // The import has written the stream under the table's name without an extension.
    ASSERT_TRUE(bytes);
    const std::vector<CodeRecord> stored = DecodeCodeStream(*bytes, "i_k1");
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], *d_.FindById(3));
    EXPECT_EQ(stored[3], *d_.FindById(40));

    // A lower-case code is found in neither case until it is posted again.
    EXPECT_FALSE(findChar("drz"));
    // The key is raised to upper case before the search while the stored code is still "drz", so
    // both spellings look for "DRZ" and miss it.
    EXPECT_FALSE(findChar("DRZ"));
    d_.Current = *d_.FindById(3);
    // Post stores the code in upper case, which is what makes the record reachable by FindKey.
    d_.Post();
    EXPECT_TRUE(findChar("drz"));
    EXPECT_EQ(d_.Current.id_k, 3);
    EXPECT_EQ(d_.Current.kod_z, "DRZ");

    // Once the stream file exists the table is no longer read.
    {
        // The inner block closes the table before the dictionary loads again.
        kavro::db::Table t = kavro::db::Table::open(dir_ + "/i_k1.db");
        t.append();
        t["id_k"].setInteger(77);
        t["kod_z"].setString("NEW");
        t.post();
    }
    d_.Load();
    EXPECT_EQ(d_.GetRecordcount(), 4);
    EXPECT_EQ(d_.FindById(77), nullptr);
    EXPECT_EQ(d_.FindById(3)->kod_z, "drz");  // the post was never saved
}

TEST_F(DictionaryTest, FindKeyByCharacterCodeUpperCasesAndCutsTheKey) {
    // Id 7 is posted before id 3 with the same codes, so the result cannot come from the posting
    // order.
    post({7, "BUD", 101, 1, "Budynek 7", -1});
    post({3, "BUD", 101, 1, "Budynek 3", -1});
    post({4, "ŻYW", 703, 7, "Żywopłot", -1});
    post({8, "BUDA", 50, 1, "Buda", -1});
    post({9, "ABCDEFGHIJ", 60, 1, "Długi", -1});

    EXPECT_TRUE(findChar("bud"));
    EXPECT_EQ(d_.Current.id_k, 3);  // the lowest id of equal codes
    EXPECT_EQ(d_.Current.n_obiektu, "Budynek 3");
    EXPECT_TRUE(findChar("żyw"));
    EXPECT_EQ(d_.Current.id_k, 4);
    // The key is cut to "ABCDEFGHIJ" before it is compared.
    EXPECT_TRUE(findChar("abcdefghijKLM"));
    EXPECT_EQ(d_.Current.id_k, 9);

    // A failed lookup leaves the next record of the order in the buffer.
    EXPECT_FALSE(findChar("BU"));
    // "BUD" is the first code after "BU", and of its two records the one with the lower id is
    // taken. A caller must therefore check the result of FindKey and not judge by the buffer.
    EXPECT_EQ(d_.Current.id_k, 3);
    EXPECT_FALSE(findChar("ZZZ"));  // 'Z' comes before 'Ż' (0xAF in code page 1250)
    EXPECT_EQ(d_.Current.id_k, 4);
    EXPECT_FALSE(findChar("żż"));
    // Nothing follows "ŻŻ", so there is no record to load: the id becomes -1 and the buffer keeps
    // the key in its upper-case form.
    EXPECT_EQ(d_.Current.id_k, -1);
    EXPECT_EQ(d_.Current.kod_z, "ŻŻ");

    EXPECT_TRUE(findNumber(101));
    EXPECT_EQ(d_.Current.id_k, 3);
    EXPECT_FALSE(findNumber(55));
    EXPECT_EQ(d_.Current.id_k, 9);  // kod_l 60 follows
    EXPECT_FALSE(findNumber(1000));
    EXPECT_EQ(d_.Current.id_k, -1);

    d_.SetIndexfieldnames("id_k");
    d_.Current = CodeRecord{};
    d_.Current.id_k = 8;
    EXPECT_TRUE(d_.FindKey());
    EXPECT_EQ(d_.Current.kod_z, "BUDA");
    d_.Current.id_k = 100;
    d_.Current.kod_z = "xy";
    EXPECT_FALSE(d_.FindKey());
    // In id order a miss beyond the last record leaves the sought id in the buffer, where the two
    // code orders put -1.
    EXPECT_EQ(d_.Current.id_k, 100);
}

TEST_F(DictionaryTest, FirstAndNextWalkEachOrder) {
    // On an empty dictionary First changes neither the buffer nor Eof.
    d_.Current.id_k = 99;
    d_.First();
    EXPECT_EQ(d_.Current.id_k, 99);
    EXPECT_FALSE(d_.Eof());
    // Next does set Eof on an empty dictionary, and the First after it does not clear it again. A
    // loop over the records has to test the count beforehand.
    d_.Next();
    EXPECT_TRUE(d_.Eof());
    d_.First();
    EXPECT_TRUE(d_.Eof());
    EXPECT_EQ(d_.Current.id_k, 99);

    postOrderSample();
    EXPECT_EQ(walk(d_, "id_k"), (std::vector<std::int32_t>{1, 3, 5, 7, 10, 12}));
    // Ordered by code page 1250 bytes: Z is 5A, Ś 8C, Ą A5 and Ż AF. By Unicode value Ą would come
    // before Ś.
    EXPECT_EQ(walk(d_, "kod_z"), (std::vector<std::int32_t>{10, 3, 7, 1, 12, 5}));  // A AB Z Ś Ą Ż
    // Both records with kod_l -5 come first, and the lower id 7 precedes 10.
    EXPECT_EQ(walk(d_, "kod_l"), (std::vector<std::int32_t>{7, 10, 1, 5, 3, 12}));

    // After the last record Next sets Eof and leaves the buffer.
    EXPECT_EQ(d_.Current.id_k, 12);
    EXPECT_TRUE(d_.Eof());
    // A buffer that is no record of the order starts from the first one.
    d_.Current.id_k = 6;
    // The numeric order is still selected from the last walk, so its first record is id 7,
    // although id 7 also happens to follow 6.
    d_.Next();
    EXPECT_FALSE(d_.Eof());
    EXPECT_EQ(d_.Current.id_k, 7);
}

TEST_F(DictionaryTest, SortListReordersTheRowsOnly) {
    postOrderSample();
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{10, 3, 7, 1, 12, 5}));  // as posted
    // The field name is matched without regard to case.
    d_.SortList("KOD_L");
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{7, 10, 1, 5, 3, 12}));
    d_.SortList("grupa");
    // The groups run -2, 0, 1, 1, 3, 3, with equal groups in id order: 3 before 12 and 7 before
    // 10.
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{1, 5, 3, 12, 7, 10}));
    d_.SortList("kod_z");
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{10, 3, 7, 1, 12, 5}));
    d_.SortList("kod_l");
    d_.SortList("nazwa");
    // An unknown field name leaves the rows as the previous sort put them.
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{7, 10, 1, 5, 3, 12}));
    EXPECT_EQ(walk(d_, "id_k"), (std::vector<std::int32_t>{1, 3, 5, 7, 10, 12}));
}

TEST_F(DictionaryTest, PostReplacesInPlaceAndDeleteRemovesFromEveryOrder) {
    postOrderSample();
    // A changed kod_l moves the record in the numeric order only.
    d_.Current = *d_.FindById(7);
    d_.Current.kod_l = 999;
    d_.Current.kod_z = "zet długi kod";
    d_.Current.n_obiektu = name170("x") + "yyy";
    d_.Post();
    EXPECT_TRUE(findNumber(999));
    EXPECT_EQ(d_.Current.id_k, 7);
    // The tenth character is the blank after "DŁUGI". The cut keeps it and does not trim.
    EXPECT_EQ(d_.Current.kod_z, "ZET DŁUGI ");  // upper case, 10 characters
    EXPECT_EQ(d_.Current.n_obiektu, name170("x"));
    EXPECT_TRUE(findNumber(-5));
    // Ids 7 and 10 shared -5. Finding 10 shows that the old numeric entry of 7 is gone and not
    // merely joined by a new one.
    EXPECT_EQ(d_.Current.id_k, 10);  // no longer 7
    EXPECT_EQ(walk(d_, "kod_l"), (std::vector<std::int32_t>{10, 1, 5, 3, 7, 12}));
    EXPECT_FALSE(findChar("Z"));
    // A replaced record keeps its place among the rows, even though its codes changed.
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{10, 3, 7, 1, 12, 5}));
    EXPECT_EQ(d_.GetRecordcount(), 6);
    EXPECT_EQ(d_.HighestId(), 0);  // Post leaves it

    // Delete works from the id even when the buffer's codes were changed.
    d_.Current = *d_.FindById(1);
    // If Delete looked for the index entries by these altered codes, it would miss the real ones
    // under "Ś" and 0, and the searches below would still meet a removed record.
    d_.Current.kod_z = "INNY";
    d_.Current.kod_l = 12345;
    d_.Delete();
    EXPECT_EQ(d_.GetRecordcount(), 5);
    EXPECT_EQ(d_.FindById(1), nullptr);
    EXPECT_FALSE(findChar("Ś"));
    EXPECT_FALSE(findNumber(0));
    EXPECT_EQ(rows(d_), (std::vector<std::int32_t>{10, 3, 7, 12, 5}));
    EXPECT_EQ(walk(d_, "kod_z"), (std::vector<std::int32_t>{10, 3, 7, 12, 5}));
    EXPECT_EQ(walk(d_, "kod_l"), (std::vector<std::int32_t>{10, 5, 3, 7, 12}));

    d_.Current.id_k = 555;  // not there
    // Deleting an id that does not exist changes nothing and raises no error.
    d_.Delete();
    EXPECT_EQ(d_.GetRecordcount(), 5);

    // A new record goes to the end of the rows.
    post({2, "NOWY", 1, 1, "Nowy", -1});
    EXPECT_EQ(rows(d_).back(), 2);
    // LastRecord goes by the highest id, not by the latest row: id 2 was added last, yet 12 is
    // returned.
    EXPECT_EQ(d_.LastRecord()->id_k, 12);
}

TEST_F(DictionaryTest, IndexFieldNamesSelectTheMode) {
    struct Case {
        const char* name;
        int mode;
        const char* reads;
    };
    // Names are compared without regard to case but otherwise exactly. "numer" is a second name
    // for the numeric order, and an empty name means the character order. With its trailing blank
    // "kod_z " is unknown and falls to the id order.
    const Case cases[] = {
        {"KOD_L", 2, "kod_l"}, {"numer", 2, "kod_l"}, {"Kod_Z", 1, "kod_z"},
        {"", 1, "kod_z"},      {"ID_K", 0, "id_k"},   {"kod_z ", 0, "id_k"},
    };
    for (const Case& c : cases) {
        d_.SetIndexfieldnames(c.name);
        EXPECT_EQ(d_.IndexMode(), c.mode) << c.name;
        EXPECT_EQ(d_.GetIndexfieldnames(), c.reads) << c.name;
    }
}

TEST_F(DictionaryTest, NewIdCountsFromTheHighestLoadedId) {
    writeTable("i_k1", {{40, "A", 1, 1, "a"}, {12, "B", 2, 1, "b"}});
    d_.Load();
    EXPECT_EQ(d_.HighestId(), 40);
    d_.NewId();
    EXPECT_EQ(d_.Current.id_k, 41);
    // The counter advances with each call even though nothing was posted, so two calls in a row
    // give 41 and 42.
    d_.NewId();
    EXPECT_EQ(d_.Current.id_k, 42);
    EXPECT_EQ(d_.HighestId(), 42);

    // A reload without records keeps the highest id; one with records sets it.
    d_.TableName = "brak";
    d_.Load();
    EXPECT_EQ(d_.GetRecordcount(), 0);
    EXPECT_FALSE(d_.LoadFailed());
    EXPECT_EQ(d_.HighestId(), 42);
    // A valid stream with no records behaves like a missing file here: the counter stays at 42.
    writeFile(dir_ + "/pusty", EncodeCodeStream({}));
    d_.TableName = "pusty";
    d_.Load();
    EXPECT_EQ(d_.HighestId(), 42);
    d_.TableName = "i_k1";
    d_.Load();
    // Loaded records set the counter even downwards, from 42 to 40, so ids handed out but never
    // saved can be given again.
    EXPECT_EQ(d_.HighestId(), 40);
}

TEST_F(DictionaryTest, SaveAndLoadRoundTrip) {
    postOrderSample();
    // A negative id, a kod_l that needs four bytes and a symbol unlike the id check that the
    // stream keeps each field as it is.
    post({-7, "UJEMNY", -70000, -1, "Kod z ujemnym id", 123456});
    d_.TableName = "I_GI";
    d_.Save();
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/I_GI"));

    tkodk other;
    other.Folder = dir_;
    other.TableName = "i_gi";  // matched without regard to case
    other.Load();
    ASSERT_EQ(other.GetRecordcount(), 7);
    EXPECT_EQ(other.HighestId(), 12);
    for (std::int32_t id : {-7, 1, 3, 5, 7, 10, 12}) {
        ASSERT_NE(other.FindById(id), nullptr) << id;
        EXPECT_EQ(*other.FindById(id), *d_.FindById(id));
    }
    EXPECT_EQ(walk(other, "kod_z"), walk(d_, "kod_z"));
    // Loading gives the rows in id order, so the posting order of the saved dictionary is not
    // carried over.
    EXPECT_EQ(rows(other), (std::vector<std::int32_t>{-7, 1, 3, 5, 7, 10, 12}));

    // Saving again replaces the file.
    other.Current = *other.FindById(5);
    other.Delete();
    other.Save();
    tkodk third;
    third.Folder = dir_;
    third.TableName = "I_GI";
    third.Load();
    EXPECT_EQ(third.GetRecordcount(), 6);
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_)) ++files;
    // The second save went out under "i_gi" while the file is "I_GI". A single file shows that the
    // existing one was replaced instead of a second being made beside it.
    EXPECT_EQ(files, 1);  // no temporary file is left
}

TEST_F(DictionaryTest, ADamagedStreamLeavesAnEmptyDictionaryAndIsNotOverwritten) {
    post({1, "BUD", 101, 1, "Budynek", -1});
    post({2, "DRZ", 701, 7, "Drzewo", -1});
    d_.Save();
    const std::string good = readFile(dir_ + "/i_k1");
    // The last three bytes are the symbol and the end byte, so cutting five also takes two letters
    // of "Drzewo": its length says 6 and 4 remain.
    const std::string damaged = good.substr(0, good.size() - 5);
    writeFile(dir_ + "/i_k1", damaged);

    try {
        d_.Load();
        FAIL() << "no error";
    } catch (const kavro::CodeDictionaryError& e) {
        EXPECT_NE(std::string(e.what()).find(dir_ + "/i_k1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("uszkodzony"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(d_.LoadFailed());
    // The first record was still intact in the file, but a damaged stream is dropped as a whole.
    EXPECT_EQ(d_.GetRecordcount(), 0);
    EXPECT_EQ(d_.RowCount(), 0);
    EXPECT_EQ(walk(d_, "kod_z"), std::vector<std::int32_t>{});
    // Saving now would replace the damaged file, which may still be repaired, with an empty list,
    // so it is refused until a load succeeds.
    EXPECT_THROW(d_.Save(), kavro::CodeDictionaryError);
    EXPECT_EQ(readFile(dir_ + "/i_k1"), damaged);

    writeFile(dir_ + "/i_k1", good);
    d_.Load();
    EXPECT_FALSE(d_.LoadFailed());
    EXPECT_EQ(d_.GetRecordcount(), 2);
}

TEST_F(DictionaryTest, FileAndTableErrorsReachTheCaller) {
    // A folder where the stream file should be cannot be read.
    std::filesystem::create_directory(dir_ + "/i_k1");
    // An unreadable path raises the file system's own error, not the one for damaged content, but
    // it blocks saving in the same way.
    EXPECT_THROW(d_.Load(), kavro::fs::FsError);
    EXPECT_TRUE(d_.LoadFailed());
    EXPECT_THROW(d_.Save(), kavro::CodeDictionaryError);
    std::filesystem::remove(dir_ + "/i_k1");

    // A code table that is no table: no stream file is made from it.
    writeFile(dir_ + "/i_k1.db", "this is not a table file at all, just some text........");
    EXPECT_THROW(d_.Load(), kavro::db::DbError);
    // A stream file left behind here would be preferred at the next load, and the table would not
    // be read again.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/i_k1"));

    // A table without the field grupa.
    std::filesystem::remove(dir_ + "/i_k1.db");
    kavro::db::TableDef def = CodeTableDefinition(10, 170, false);
    // Position 3 counts from 0: id_k, kod_z, kod_l, then grupa. Reordering the fields in
    // CodeTableDefinition would make this remove another one.
    def.fields.erase(def.fields.begin() + 3);
    kavro::db::createTable(dir_ + "/i_k1.db", def);
    EXPECT_THROW(d_.Load(), kavro::db::DbError);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/i_k1"));

    // Neither file: an empty dictionary that may be saved.
    std::filesystem::remove(dir_ + "/i_k1.db");
    d_.Load();
    // Having no files is not a failure, and this load also lifts the block left by the failed ones
    // before it.
    EXPECT_FALSE(d_.LoadFailed());
    EXPECT_EQ(d_.GetRecordcount(), 0);
    d_.SetIndexfieldnames("kod_z");
    d_.Current.kod_z = "BUD";
    EXPECT_FALSE(d_.FindKey());
    d_.Save();
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/i_k1"));
}

TEST_F(DictionaryTest, SampleK1TableLoadsThroughTheImport) {
    WriteSampleK1CodeTable(dir_);
    // The refused second call must leave the first table whole, since the load below reads it.
    EXPECT_THROW(WriteSampleK1CodeTable(dir_), kavro::db::DbError);
    d_.Load();
    const std::vector<CodeRecord> sample = SampleK1Codes();
    ASSERT_EQ(d_.GetRecordcount(), static_cast<int>(sample.size()));
    // Comparing by position works because the sample list is in ascending id order, as the loaded
    // rows are, and its symbols equal its ids.
    for (int i = 0; i < d_.RowCount(); ++i) EXPECT_EQ(d_.Row(i), sample[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(findChar("bud"));
    EXPECT_EQ(d_.Current.n_obiektu, "Budynek");
    EXPECT_TRUE(findChar("żyw"));
    EXPECT_EQ(d_.Current.n_obiektu, "Żywopłot");
    EXPECT_TRUE(findNumber(301));
    EXPECT_EQ(d_.Current.kod_z, "SLP");
}
