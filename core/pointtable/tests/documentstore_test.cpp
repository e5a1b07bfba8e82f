// Pictures stored for the elements of a point table: the storage form chosen
// by the number of colours, the thumbnail, and the documents panel's view
// of the active window's table.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "core/pointtable/pointdocuments.h"
#include "core/store/tests/store_fixture.h"
#include "platform/testsupport/qt_gui_environment.h"

namespace {

using kavro::pointtable::DocumentsPanelState;
using kavro::pointtable::DocumentStorageForm;
using kavro::pointtable::DocumentThumbnail;
using kavro::pointtable::EncodeDocument;
using kavro::pointtable::ReadPointDocument;
using kavro::pointtable::ReadPointDocumentThumbnails;

// A page of black text lines on white.
QImage twoColourPage(int w = 400, int h = 300) {
    // Format_RGB32 holds no alpha, so the colours counted are just the red, green and blue values
    // painted here.
    QImage p(w, h, QImage::Format_RGB32);
    p.fill(Qt::white);
    // Each line is one pixel high and broken into dashes: x / 7 numbers cells of 7 pixels and
    // every third cell stays white, giving 14 black pixels, then 7 white. The y % 50 term makes
    // the right edge ragged, so neighbouring rows differ.
    for (int y = 20; y < h - 20; y += 12)
        for (int x = 20; x < w - 20 - (y % 50); ++x)
            if ((x / 7) % 3) p.setPixel(x, y, qRgb(0, 0, 0));
    return p;
}

// Noise in every channel: far more than 256 colours.
QImage photograph(int w = 300, int h = 200) {
    QImage p(w, h, QImage::Format_RGB32);
    // The seed is fixed, so every run gets the same picture. Red and green alone already give 256
    // * 200 = 51200 colours at the default size; the blue noise adds to that.
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.setPixel(x, y, qRgb(x % 256, y % 256, static_cast<int>(rng() % 256)));
    return p;
}

// Stripes of 16 colours.
QImage drawing(int w = 320, int h = 100) {
    QImage p(w, h, QImage::Format_RGB32);
    // Stripes are 20 pixels wide, so the default width of 320 gives x / 20 from 0 to 15 and red
    // from 0 to 240. A wider picture gets no 17th colour: at x = 320 red is 256 and green -1,
    // which qRgb cuts to 0 and 255, the first stripe again.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) p.setPixel(x, y, qRgb((x / 20) * 16, 255 - (x / 20) * 16, 40));
    return p;
}

// Writes the bytes to a file in the scratch directory, since TIFFOpen takes a path, and returns
// "compression/bits per sample" as numbers, or "unreadable" when libtiff can't open it.
std::string tiffCompression(const std::string& bytes, const std::string& scratch) {
    const std::string path = scratch + "/probe.tif";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // TIFFOpen reads the file. A named stream would still be open there, perhaps with bytes
    // unwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return "unreadable";
    std::uint16_t c = 0, bits = 0;
    TIFFGetField(t, TIFFTAG_COMPRESSION, &c);
    TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFClose(t);
    return std::to_string(c) + "/" + std::to_string(bits);
}

class DocumentStoreTest : public store_test::StoreFixture {
protected:
    // The documents file of table T1. Tests use it to see whether an Add made a file, and for
    // which table.
    std::string docs() const { return project() + "/pkt/T1.db"; }
};

TEST_F(DocumentStoreTest, StorageFormFollowsTheNumberOfColours) {
    struct Case {
        const char* what;
        QImage picture;
        DocumentStorageForm form;
        const char* signature;
    };
    QImage two(2, 2, QImage::Format_RGB32);  // exactly two colours, neither black nor white
    two.fill(qRgb(200, 10, 10));
    two.setPixel(1, 1, qRgb(10, 10, 200));
    QImage three = two;
    three.setPixel(0, 1, qRgb(0, 255, 0));
    QImage many(17, 16, QImage::Format_RGB32);  // 257 colours: one over the line
    // i runs to 271 but is capped at 256. Pixels 0 to 255 get (i, 0, 9), and the last 16 all get
    // (0, 1, 9), which makes the 257th colour.
    for (int i = 0; i < 17 * 16; ++i) many.setPixel(i % 17, i / 17, qRgb(std::min(i, 256) % 256, std::min(i, 256) / 256, 9));
    QImage exactly256(16, 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) exactly256.setPixel(i % 16, i / 16, qRgb(i, 0, 0));
    const Case cases[] = {
        {"two-colour page", twoColourPage(), DocumentStorageForm::Tiff, "II*"},
        {"two colours, none black", two, DocumentStorageForm::Tiff, "II*"},
        {"three colours", three, DocumentStorageForm::Png, "\x89PNG"},
        {"16-colour drawing", drawing(), DocumentStorageForm::Png, "\x89PNG"},
        {"256 colours", exactly256, DocumentStorageForm::Png, "\x89PNG"},
        {"257 colours", many, DocumentStorageForm::Jpeg, "\xFF\xD8\xFF"},
        {"photograph", photograph(), DocumentStorageForm::Jpeg, "\xFF\xD8\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = EncodeDocument(c.picture);
        EXPECT_EQ(d.Form, c.form);
        // The length is that of the signature up to its terminating zero, so 3 or 4 leading bytes
        // are compared, depending on the form.
        EXPECT_EQ(d.Big.substr(0, std::char_traits<char>::length(c.signature)), c.signature);
        // The thumbnail is a JPEG whatever form the picture itself takes.
        EXPECT_EQ(d.Mini.substr(0, 3), "\xFF\xD8\xFF");
    }
}

TEST_F(DocumentStoreTest, TwoColourPageIsGroupFourTiffOfTheSamePixels) {
    const QImage page = twoColourPage();
    const auto d = EncodeDocument(page);
    ASSERT_EQ(d.Form, DocumentStorageForm::Tiff);
    EXPECT_EQ(tiffCompression(d.Big, project()), std::to_string(COMPRESSION_CCITTFAX4) + "/1");
    // libtiff decodes it back to the page's pixels.
    const std::string path = project() + "/page.tif";
    std::ofstream(path, std::ios::binary) << d.Big;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(t);
    std::uint32_t w = 0, h = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    ASSERT_EQ(QSize(int(w), int(h)), page.size());
    std::vector<std::uint32_t> rgba(std::size_t(w) * h);
    // The top-left orientation puts row 0 of the raster at the top, as in QImage. Plain
    // TIFFReadRGBAImage starts at the bottom row, and the comparison below would then meet the
    // page upside down.
    ASSERT_EQ(TIFFReadRGBAImageOriented(t, w, h, rgba.data(), ORIENTATION_TOPLEFT, 0), 1);
    TIFFClose(t);
    int black = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Red alone is enough here, because the page holds only black and white.
            const bool dark = TIFFGetR(rgba[std::size_t(y) * w + x]) < 128;
            black += dark;
            ASSERT_EQ(dark, qGray(page.pixel(x, y)) < 128) << x << "," << y;
        }
    // Keeps the comparison meaningful: a page without text would match a blank picture just as
    // well.
    EXPECT_GT(black, 1000);
}

TEST_F(DocumentStoreTest, ThumbnailIs150WideInProportion) {
    struct Case {
        int w, h, tw, th;
    };
    // The height is h * 150 / w: 3000x2000 gives 100, and 100x50 is enlarged to 150x75. For
    // 6000x10 the result is 0.25, held at 1 so that the thumbnail isn't empty.
    for (const Case c : {Case{3000, 2000, 150, 100}, Case{300, 450, 150, 225}, Case{100, 50, 150, 75},
                         Case{6000, 10, 150, 1}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        QImage p(c.w, c.h, QImage::Format_RGB32);
        p.fill(Qt::gray);
        const QImage t = DocumentThumbnail(p);
        EXPECT_EQ(t.width(), c.tw);
        EXPECT_EQ(t.height(), c.th);
    }
    // The stored thumbnail of a large picture has that size too.
    const auto d = EncodeDocument(photograph(3000, 2000));
    QImage mini;
    ASSERT_TRUE(mini.loadFromData(reinterpret_cast<const uchar*>(d.Mini.data()), static_cast<int>(d.Mini.size())));
    EXPECT_EQ(mini.size(), QSize(150, 100));
}

TEST_F(DocumentStoreTest, NoFileBeforeTheFirstAddAndTheSameElementReadsOnce) {
    DocumentsPanelState s;
    s.SetCurrentTable(project(), "T1");
    s.Load(0, 5);
    s.Load(0, 5);
    EXPECT_TRUE(s.Thumbnails().empty());
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt"));
    const std::int32_t id = s.Add(drawing());
    ASSERT_GT(id, 0);
    EXPECT_TRUE(std::filesystem::exists(docs()));
    ASSERT_EQ(s.Thumbnails().size(), 1u);
    EXPECT_EQ(s.Thumbnails()[0].Id, id);
    // Taken after the Add, so that only the reads caused by the loads below are compared.
    const int reads = s.Reads();
    s.Load(0, 5);
    s.Load(0, 5);
    EXPECT_EQ(s.Reads(), reads);
    s.Load(0, 6);  // another point reads
    EXPECT_EQ(s.Reads(), reads + 1);
    EXPECT_TRUE(s.Thumbnails().empty());
    // The row is the point's, with the picture and its thumbnail.
    const auto rows = ReadPointDocumentThumbnails(project(), "T1", 0, 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(ReadPointDocument(project(), "T1", id)->substr(0, 4), "\x89PNG");
}

TEST_F(DocumentStoreTest, AddNeedsAnElementShownForTheCurrentTable) {
    DocumentsPanelState s;
    // Nothing current, then a table with nothing picked yet.
    EXPECT_EQ(s.Add(drawing()), -1);
    s.SetCurrentTable(project(), "T1");
    EXPECT_FALSE(s.HasElement());
    EXPECT_EQ(s.Add(drawing()), -1);
    s.Load(1, -1);  // a pick that found nothing
    EXPECT_EQ(s.Add(drawing()), -1);
    s.Load(1, 12);
    ASSERT_TRUE(s.HasElement());
    // Another table becomes current: the element of T1 is not its element.
    s.SetCurrentTable(project(), "T2");
    EXPECT_FALSE(s.HasElement());
    EXPECT_EQ(s.Add(drawing()), -1);
    // The refused adds left nothing on disk, not even the directory.
    EXPECT_FALSE(std::filesystem::exists(project() + "/pkt"));
    s.Load(2, 3);
    const std::int32_t id = s.Add(drawing());
    ASSERT_GT(id, 0);
    EXPECT_EQ(ReadPointDocumentThumbnails(project(), "T2", 2, 3).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(docs()));
}

TEST_F(DocumentStoreTest, ChangingTheTableClearsTheViewAndDeleteActsOnTheThumbnailsTable) {
    DocumentsPanelState s;
    s.SetCurrentTable(project(), "T1");
    s.Load(0, 4);
    const std::int32_t t1doc = s.Add(drawing());
    s.SetCurrentTable(project(), "T2");
    s.Load(0, 4);
    const std::int32_t t2doc = s.Add(drawing());
    // Equal ids are what give the rest of the test its point: an id alone can't tell which table a
    // document belongs to.
    ASSERT_EQ(t1doc, t2doc);  // both tables number their documents from 1
    // Back on T1: T2's thumbnails are gone before anything is picked.
    s.SetCurrentTable(project(), "T1");
    EXPECT_TRUE(s.Thumbnails().empty());
    EXPECT_FALSE(s.Delete(t1doc));  // no thumbnail shown
    EXPECT_EQ(ReadPointDocumentThumbnails(project(), "T1", 0, 4).size(), 1u);
    s.Load(0, 4);
    ASSERT_TRUE(s.Find(t1doc));
    EXPECT_EQ(s.Find(t1doc)->Table, "T1");
    EXPECT_TRUE(s.Delete(t1doc));
    // The last document deleted: the view is empty, T2 keeps its own.
    EXPECT_TRUE(s.Thumbnails().empty());
    EXPECT_TRUE(ReadPointDocumentThumbnails(project(), "T1", 0, 4).empty());
    EXPECT_EQ(ReadPointDocumentThumbnails(project(), "T2", 0, 4).size(), 1u);
}

TEST_F(DocumentStoreTest, ATableMadeAfterAnEmptyLoadIsReadNextTime) {
    DocumentsPanelState a, b;
    a.SetCurrentTable(project(), "T1");
    b.SetCurrentTable(project(), "T1");
    // This empty result must not count as the element already read. Otherwise the same load below,
    // after the other panel's Add, would be skipped and b would stay empty.
    b.Load(0, 9);  // no documents table yet
    a.Load(0, 9);
    ASSERT_GT(a.Add(drawing()), 0);
    b.Load(0, 9);
    EXPECT_EQ(b.Thumbnails().size(), 1u);
}

// The viewer's read of picture and description and its write of the
// description, by Id, also for a table whose name holds quotes.
TEST_F(DocumentStoreTest, DescriptionIsReadAndWrittenByIdWhateverTheTableName) {
    using kavro::pointtable::ReadPointDocumentRecord;
    using kavro::pointtable::WritePointDocumentDescription;
    // The last two names would break, or change, an SQL statement that took them in unquoted.
    for (const std::string table : {"T1", "a\"b'c", "x\"; DROP TABLE t; --"}) {
        SCOPED_TRACE(table);
        DocumentsPanelState s;
        s.SetCurrentTable(project(), table);
        s.Load(0, 4);
        const std::int32_t first = s.Add(drawing());
        const std::int32_t second = s.Add(photograph());
        ASSERT_GT(first, 0);
        ASSERT_GT(second, first);
        const auto fresh = ReadPointDocumentRecord(project(), table, first);
        ASSERT_TRUE(fresh);
        EXPECT_EQ(fresh->Big, *ReadPointDocument(project(), table, first));
        EXPECT_EQ(fresh->Opis, "");
        // Quotes, a semicolon, a line break and Polish letters must all come back unchanged.
        const std::string text = "Szkic polowy: \"granica\" ';\nżółć";
        EXPECT_TRUE(WritePointDocumentDescription(project(), table, first, text));
        EXPECT_EQ(ReadPointDocumentRecord(project(), table, first)->Opis, text);
        EXPECT_EQ(ReadPointDocumentRecord(project(), table, second)->Opis, "");  // only that Id
        EXPECT_EQ(ReadPointDocumentThumbnails(project(), table, 0, 4).size(), 2u);
        // No document has this id: the write reports false and the read gives no record.
        EXPECT_FALSE(WritePointDocumentDescription(project(), table, second + 10, "x"));
        EXPECT_FALSE(ReadPointDocumentRecord(project(), table, second + 10));
    }
    // The same holds for a table that never had a document.
    EXPECT_FALSE(WritePointDocumentDescription(project(), "Brak", 1, "x"));
    EXPECT_FALSE(ReadPointDocumentRecord(project(), "Brak", 1));
}

}  // namespace
