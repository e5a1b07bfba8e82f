// The pictures attached to points, read from the documents table
// pkt/<table>.db of a scratch project: whether the table has any, the
// thumbnails of one point, re-reading only for another point, and a
// document written out for the desktop's viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/pointtable/pointdocuments.h"
#include "core/store/tests/store_fixture.h"
#include "platform/fs/fs.h"

namespace {

using kavro::pointtable::CheckPointDocuments;
using kavro::pointtable::DocumentFileExtension;
using kavro::pointtable::PointDocumentsView;
using kavro::pointtable::ReadPointDocumentThumbnails;
using store_test::Value;

// Signatures of the kinds a document may be stored as, with a little body.
const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "jpeg body";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "png body";
const std::string kTiff = std::string("II*\0", 4) + "tiff body";

class PointDocumentsTest : public store_test::StoreFixture {
protected:
    std::string docs() const { return project() + "/pkt/T1.db"; }
    void makeDocs() { ASSERT_TRUE(CreatePointDocumentTable(project(), "T1")); }
    std::int64_t addDoc(std::int32_t point, int typ, const std::string& big, const std::string& mini) {
        return insert(docs(), {{"id_pkt", Value(std::int64_t{point})},
                               {"typ", Value(std::int64_t{typ})},
                               {"big", big.empty() ? Value() : Value::blob(big)},
                               {"mini", Value::blob(mini)}});
    }
    std::string scratch(const char* name) {
        const std::string d = project() + "/" + name;
        std::filesystem::create_directories(d);
        return d;
    }
};

TEST_F(PointDocumentsTest, TableHasDocumentsOnlyWhenItHoldsARow) {
    // No folder, then a folder without the table, then an empty table.
    EXPECT_FALSE(CheckPointDocuments(project(), "T1"));
    std::filesystem::create_directories(project() + "/pkt");
    EXPECT_FALSE(CheckPointDocuments(project(), "T1"));
    makeDocs();
    EXPECT_FALSE(CheckPointDocuments(project(), "T1"));
    addDoc(3, 1, kJpeg, kJpeg);  // an object's document counts too
    EXPECT_TRUE(CheckPointDocuments(project(), "T1"));
    // Another table of the project has none; a name that is no file name neither.
    EXPECT_FALSE(CheckPointDocuments(project(), "T2"));
    EXPECT_FALSE(CheckPointDocuments(project(), "../pkt/T1"));
}

TEST_F(PointDocumentsTest, FolderAndTableNamesMatchWithoutRegardToCase) {
    std::filesystem::create_directories(project() + "/PKT");
    kavro::db::createTable(project() + "/PKT/t1.DB", kavro::store::PointDocumentTableDef());
    insert(project() + "/PKT/t1.DB", {{"id_pkt", Value(std::int64_t{4})}, {"typ", Value(std::int64_t{0})}});
    EXPECT_TRUE(CheckPointDocuments(project(), "T1"));
    EXPECT_EQ(ReadPointDocumentThumbnails(project(), "T1", 0, 4).size(), 1u);
}

TEST_F(PointDocumentsTest, AFileThatIsNoTableHoldsNoDocuments) {
    std::filesystem::create_directories(project() + "/pkt");
    std::ofstream(project() + "/pkt/T1.db") << "not a table";
    EXPECT_FALSE(CheckPointDocuments(project(), "T1"));
}

TEST_F(PointDocumentsTest, ThumbnailsOfOneElementInTheOrderOfTheirIds) {
    makeDocs();
    const auto a = addDoc(5, 0, kJpeg, "mini-a");
    addDoc(5, 1, kJpeg, "object");  // map object 5, not point 5
    addDoc(6, 0, kPng, "other point");
    const auto b = addDoc(5, 0, kPng, "mini-b");
    addDoc(5, 2, kPng, "text");  // map text 5
    const auto t = ReadPointDocumentThumbnails(project(), "T1", 0, 5);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].Id, a);
    EXPECT_EQ(t[0].Mini, "mini-a");
    EXPECT_EQ(t[1].Id, b);
    EXPECT_EQ(t[1].Mini, "mini-b");
    EXPECT_EQ(ReadPointDocumentThumbnails(project(), "T1", 1, 5).size(), 1u);
    EXPECT_TRUE(ReadPointDocumentThumbnails(project(), "T1", 0, 99).empty());
    // Without a documents table there is nothing to show, and nothing is made.
    EXPECT_TRUE(ReadPointDocumentThumbnails(project(), "T2", 0, 5).empty());
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt/T2.db"));
}

TEST_F(PointDocumentsTest, TheSamePointShownAgainIsNotReadAgain) {
    PointDocumentsView view(project(), "T1");
    // A table that never had a picture: empty, and no file is made.
    EXPECT_FALSE(view.Load(0, 5));
    EXPECT_TRUE(view.Thumbnails().empty());
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt"));
    // The table made afterwards is read for the same point.
    makeDocs();
    const auto first = addDoc(5, 0, kJpeg, "m1");
    EXPECT_TRUE(view.Load(0, 5));
    ASSERT_EQ(view.Thumbnails().size(), 1u);
    EXPECT_EQ(view.Thumbnails()[0].Id, first);

    // A document added meanwhile shows only once the point is read again.
    addDoc(5, 0, kPng, "m2");
    EXPECT_FALSE(view.Load(0, 5));
    EXPECT_EQ(view.Thumbnails().size(), 1u);
    view.Reset();
    EXPECT_TRUE(view.Load(0, 5));
    EXPECT_EQ(view.Thumbnails().size(), 2u);

    // Another point, then another kind of element with the same id.
    EXPECT_TRUE(view.Load(0, 6));
    EXPECT_TRUE(view.Thumbnails().empty());
    addDoc(6, 1, kPng, "o");
    EXPECT_TRUE(view.Load(1, 6));
    EXPECT_EQ(view.Thumbnails().size(), 1u);
}

TEST_F(PointDocumentsTest, DeletingTheLastDocumentLeavesNothingToShow) {
    makeDocs();
    const auto id = addDoc(5, 0, kJpeg, "m");
    PointDocumentsView view(project(), "T1");
    EXPECT_TRUE(view.Load(0, 5));
    EXPECT_EQ(view.Thumbnails().size(), 1u);
    {
        kavro::db::Table t = kavro::db::Table::open(docs());
        ASSERT_TRUE(t.findRowId(id));
        t.deleteRow();
    }
    view.Reset();
    EXPECT_TRUE(view.Load(0, 5));
    EXPECT_TRUE(view.Thumbnails().empty());
    EXPECT_FALSE(CheckPointDocuments(project(), "T1"));
}

TEST_F(PointDocumentsTest, OpeningWritesThePictureToAFileNamedByItsNumber) {
    makeDocs();
    const auto jpeg = addDoc(5, 0, kJpeg, "m");
    const auto tiff = addDoc(5, 0, kTiff, "m");
    const auto empty = addDoc(5, 0, "", "m");
    const std::string out = scratch("out");
    PointDocumentsView view(project(), "T1");
    std::vector<std::string> opened;
    auto opener = [&](const std::string& path) {
        opened.push_back(path);
        return true;
    };

    ASSERT_TRUE(view.OpenDocument(static_cast<std::int32_t>(jpeg), out, opener));
    ASSERT_TRUE(view.OpenDocument(static_cast<std::int32_t>(tiff), out, opener));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], out + "/" + std::to_string(jpeg) + ".jpg");
    EXPECT_EQ(opened[1], out + "/" + std::to_string(tiff) + ".tif");
    EXPECT_EQ(kavro::fs::readFile(opened[0]), kJpeg);
    EXPECT_EQ(kavro::fs::readFile(opened[1]), kTiff);

    // Opened again after the picture changed: the file holds the new bytes.
    {
        kavro::db::Table t = kavro::db::Table::open(docs());
        ASSERT_TRUE(t.findRowId(jpeg));
        t.edit();
        t["big"].setBlob(kJpeg + " changed");
        t.post();
    }
    ASSERT_TRUE(view.OpenDocument(static_cast<std::int32_t>(jpeg), out, opener));
    EXPECT_EQ(kavro::fs::readFile(opened.back()), kJpeg + " changed");

    // Nothing to open: no picture, no such document, no program, a folder
    // that cannot be written.
    opened.clear();
    EXPECT_FALSE(view.OpenDocument(static_cast<std::int32_t>(empty), out, opener));
    EXPECT_FALSE(view.OpenDocument(999, out, opener));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(view.OpenDocument(static_cast<std::int32_t>(jpeg), out, [](const std::string&) { return false; }));
    EXPECT_FALSE(view.OpenDocument(static_cast<std::int32_t>(jpeg), out, {}));
    EXPECT_FALSE(view.OpenDocument(static_cast<std::int32_t>(jpeg), out + "/missing/folder", opener));
    EXPECT_TRUE(opened.empty());
}

TEST(DocumentFileExtension, KindFromTheSignature) {
    struct Case {
        std::string bytes;
        const char* ext;
    };
    const Case cases[] = {
        {kJpeg, "jpg"},
        {kPng, "png"},
        {kTiff, "tif"},
        {std::string("MM\0*", 4) + "big-endian tiff", "tif"},
        {"GIF89a....", "gif"},
        {"GIF87a....", "gif"},
        {"%PDF-1.4 ...", "pdf"},
        {std::string("BM") + std::string(40, '\0'), "bmp"},
        {"BM", "dat"},  // too short for a bitmap header
        {std::string("\x89PNG", 4), "dat"},  // cut signature
        {"", "dat"},
        {"plain text", "dat"},
    };
    for (const Case& c : cases) EXPECT_EQ(DocumentFileExtension(c.bytes), c.ext) << c.bytes;
}

}  // namespace
