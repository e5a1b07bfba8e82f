// The point files against fixtures written by an independent writer (Free
// Pascal's packed records, data/makefixtures.pas), and the import and export
// through a project's table.
#include "core/pointtable/pointfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/pointstore/tests/pointstore_fixture.h"
#include "platform/db/table.h"

namespace {

using kavro::pointtable::EncodePointRecord;
using kavro::pointtable::ParsePointFile;
using kavro::pointtable::PointFileFormat;
using kavro::pointtable::WriteOptions;

// Stands for a height or coordinate that is absent.
constexpr double No = 1e20;
// The divisor is 2^40. A 6-byte real keeps 39 bits after the leading one, so its values next to 1
// are 2^-39 apart and 1 + 2^-40 falls in the middle of a step.
const double kTie = 1.0 + 1.0 / 1099511627776.0;     // half-way between two 6-byte reals
const double kTie3 = 1.0 + 3.0 / 1099511627776.0;

// The path starts at the source folder given by the build, so the tests do not depend on the
// working directory.
std::string fixture(const std::string& name) {
    return store_test::readFile(std::string(KAVRO_SOURCE_DIR) + "/core/pointtable/tests/data/" + name);
}

PointRecord pt(std::string n, double x, double y, double h, std::string code = "") {
    return PointRecord{std::move(n), x, y, h, std::move(code)};
}

// The points makefixtures.pas writes, as the program reads them back.
const std::vector<PointRecord> kP89 = {
    pt("1", 5432100.12, 7512345.67, 123.45), pt("2A", -12.5, 0.001, No), pt("ABCDEFGHIJ", 1e6, 2e6, -5.25),
    pt("Ł5", 100.0, 200.0, 0.0),         pt("70000", 0.0, -0.5, 1e-3),
};
// The same points as kP89 with a code added, including an empty one, one filling all five
// characters and one of Polish letters.
const std::vector<PointRecord> kTvo = {
    pt("1", 5432100.12, 7512345.67, 123.45, "OS"), pt("2A", -12.5, 0.001, No, "BUD"),
    pt("ABCDEFGHIJ", 1e6, 2e6, -5.25, "ABCDE"),    pt("Ł5", 100.0, 200.0, 0.0, ""),
    pt("70000", 0.0, -0.5, 1e-3, "ŁĄ"),
};
// Kartometr: the heights as written (no height: H of NoValue).
const std::vector<PointRecord> kKartometr = {
    pt("123A", 5432100.12, 7512345.67, 123.45), pt("A12", 1.5, -2.25, No), pt("65535", 0.0, 1e-3, 0.0),
    pt("12", kTie, kTie3, -7.125),            pt("123456Ł", -1e-6, 1e7, 9.99e12),
};

struct FormatCase {
    const char* file;
    PointFileFormat format;
    // Points at a list that lives as long as the program; both Kartometr formats share one list.
    const std::vector<PointRecord>* points;
};
const FormatCase kFormats[] = {
    {"points.p89", PointFileFormat::P89, &kP89},
    {"points.tvo", PointFileFormat::Dos, &kTvo},
    {"points.xy", PointFileFormat::KartometrXY, &kKartometr},
    {"points.xyh", PointFileFormat::KartometrXYH, &kKartometr},
};

// The value a 6-byte real stands for within its 40 bits.
void expectNear48(double got, double want, const std::string& what) {
    // The bound is half a step of the 6-byte real, relative to the value. For a wanted 0 it is 0,
    // so zero has to come back exactly.
    EXPECT_LE(std::fabs(got - want), std::fabs(want) * std::ldexp(1.0, -40)) << what << ": " << got << " vs " << want;
}

TEST(PointFiles, ReadsTheIndependentFixtures) {
    for (const auto& c : kFormats) {
        const std::string bytes = fixture(c.file);
        // P89 takes 35 bytes: a length byte, 10 characters and three 8-byte values. Dos adds a
        // length byte and 5 characters of code, making 41. Kartometr XY takes 18: a 2-byte number,
        // a length byte, 3 characters and two 6-byte reals; XYH adds a third real, making 24.
        ASSERT_EQ(bytes.size(), c.points->size() * kavro::pointtable::RecordSize(c.format)) << c.file;
        const auto got = ParsePointFile(bytes, c.format);
        EXPECT_TRUE(got.BadRecords.empty()) << c.file;
        EXPECT_EQ(got.TrailingBytes, 0u);
        ASSERT_EQ(got.Points.size(), c.points->size()) << c.file;
        for (std::size_t i = 0; i < got.Points.size(); ++i) {
            const PointRecord& want = (*c.points)[i];
            const PointRecord& p = got.Points[i];
            const std::string what = std::string(c.file) + " record " + std::to_string(i + 1);
            EXPECT_EQ(p.number, want.number) << what;
            // These two formats hold 8-byte values, so the numbers must come back exactly, and an
            // absent height comes back as 1e20.
            if (c.format == PointFileFormat::P89 || c.format == PointFileFormat::Dos) {
                EXPECT_EQ(p.X, want.X) << what;
                EXPECT_EQ(p.Y, want.Y) << what;
                EXPECT_EQ(p.H, want.H) << what;
                EXPECT_EQ(p.code, c.format == PointFileFormat::Dos ? want.code : "") << what;
            } else {
                expectNear48(p.X, want.X, what);
                expectNear48(p.Y, want.Y, what);
                // The XY format has no height field, so each point reads as having none. In XYH an
                // absent height does not survive the trip. The last point's 9.99e12 lies just
                // below the limit used here and must still be read as a real height.
                if (c.format == PointFileFormat::KartometrXY)
                    EXPECT_EQ(p.H, No) << what;
                else if (want.H >= 1e13)
                    EXPECT_EQ(p.H, 0.0) << what << ": six zero bytes read as 0";
                else
                    expectNear48(p.H, want.H, what);
            }
        }
    }
}

TEST(PointFiles, WritesTheFixturesByteForByte) {
    const WriteOptions options{2, 2};
    for (const auto& c : kFormats) {
        // Each call appends one record, and the joined records alone must equal the fixture: there
        // is no header or trailer.
        std::string bytes;
        for (const PointRecord& p : *c.points) {
            std::string reason;
            ASSERT_TRUE(EncodePointRecord(p, c.format, options, bytes, reason)) << c.file << " " << p.number << ": " << reason;
        }
        // The comparison covers the unused bytes behind short numbers and codes as well, so the
        // filler is part of what must match.
        EXPECT_EQ(bytes, fixture(c.file)) << c.file;
    }
}

TEST(PointFiles, TiesOfTheSixByteRealGoToEven) {
    // 1 + 2^-40 lies half-way between 1 and the next 6-byte real.
    EXPECT_EQ(kavro::pointtable::FromReal48(kavro::pointtable::ToReal48(kTie)->data()), 1.0);
    // 1 + 3 * 2^-40 lies between 1 + 2^-39, whose last bit is odd, and 1 + 2^-38, whose last bit
    // is even. Rounding goes up here, whereas it went down for kTie.
    EXPECT_EQ(kavro::pointtable::FromReal48(kavro::pointtable::ToReal48(kTie3)->data()), 1.0 + std::ldexp(1.0, -38));
}

TEST(PointFiles, SixByteRealRange) {
    using kavro::pointtable::FromReal48;
    using kavro::pointtable::ToReal48;
    struct Case {
        double value;
        bool fits;
        // Compared only when the value fits.
        double back;
    };
    // The exponent byte runs from 1 to 255 with a bias of 129, giving powers from 2^-128 to 2^126;
    // 0 in that byte stands for the value zero. So 1.5 * 2^126 fits, 2^127 is refused, and a value
    // that is too small becomes 0 without being refused. The row for -0.0 can't tell the sign of
    // the zero read back, since -0.0 equals 0.0.
    const Case cases[] = {
        {0.0, true, 0.0},
        {-0.0, true, 0.0},
        {1.0, true, 1.0},
        {-1.0, true, -1.0},
        {0.5, true, 0.5},
        {std::ldexp(1.0, 126) * 1.5, true, std::ldexp(1.0, 126) * 1.5},
        {std::ldexp(1.0, 127), false, 0},
        {std::ldexp(1.0, -128), true, std::ldexp(1.0, -128)},
        {std::ldexp(1.0, -129), true, 0.0},  // below the smallest: 0
        {std::numeric_limits<double>::infinity(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
    };
    for (const Case& c : cases) {
        const auto r = ToReal48(c.value);
        EXPECT_EQ(r.has_value(), c.fits) << c.value;
        if (r && c.fits) {
            EXPECT_EQ(FromReal48(r->data()), c.back) << c.value;
        }
    }
}

TEST(PointFiles, RecordCountComesFromTheFileSize) {
    const std::string p89 = fixture("points.p89");
    struct Case {
        std::size_t size;
        std::size_t points;
        std::size_t trailing;
    };
    // Only whole records count. Sizes 52 and 53 lie on either side of one and a half records,
    // where a rounded division would give 1 and 2; both must give 1, with 17 and 18 bytes left
    // over.
    for (const Case& c : {Case{0, 0, 0}, Case{34, 0, 34}, Case{35, 1, 0}, Case{52, 1, 17}, Case{53, 1, 18},
                          Case{69, 1, 34}, Case{70, 2, 0}, Case{71, 2, 1}}) {
        const auto got = ParsePointFile(std::string_view(p89).substr(0, c.size), PointFileFormat::P89);
        EXPECT_EQ(got.Points.size(), c.points) << c.size;
        EXPECT_EQ(got.TrailingBytes, c.trailing) << c.size;
    }
    // 81 bytes are one byte short of two Dos records. The temporary string lives to the end of the
    // full expression, so the view stays valid during the call.
    const auto tvo = ParsePointFile(std::string_view(fixture("points.tvo")).substr(0, 81), PointFileFormat::Dos);
    EXPECT_EQ(tvo.Points.size(), 1u);
}

TEST(PointFiles, DamagedRecordsAreRefused) {
    const std::string p89 = fixture("points.p89");
    struct Case {
        const char* what;
        PointFileFormat format;
        std::string bytes;
        std::size_t offset;
        std::string patch;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::string nanBytes(8, '\0');
    // Copies the value's bytes as they lie in memory, to be laid over an 8-byte field.
    std::memcpy(nanBytes.data(), &nan, 8);
    // All offsets fall in record 2, which starts at one record size. In it X follows the 11 bytes
    // of the number, H comes two values later at 27 and the code's length at 35. In Kartometr
    // records the length of the rest follows the 2-byte number. The patched lengths exceed their
    // fields, for example 11 against 10 and 6 against 5.
    const std::vector<Case> cases = {
        {"number length beyond the field", PointFileFormat::P89, p89, 35, "\x0b"},
        {"number length 255", PointFileFormat::P89, p89, 35, "\xff"},
        {"X no number", PointFileFormat::P89, p89, 35 + 11, nanBytes},
        {"H no number", PointFileFormat::Dos, fixture("points.tvo"), 41 + 27, nanBytes},
        {"code length beyond the field", PointFileFormat::Dos, fixture("points.tvo"), 41 + 35, "\x06"},
        {"rest length beyond the field", PointFileFormat::KartometrXY, fixture("points.xy"), 18 + 2, "\x04"},
        {"rest length beyond the field (XYH)", PointFileFormat::KartometrXYH, fixture("points.xyh"), 24 + 2, "\x09"},
    };
    for (const auto& c : cases) {
        std::string bytes = c.bytes;
        // The patch replaces as many bytes as it brings, so the records behind it keep their
        // places.
        bytes.replace(c.offset, c.patch.size(), c.patch);
        const auto got = ParsePointFile(bytes, c.format);
        // Bad records are numbered from 1, and reading goes on behind them: four of the five
        // points remain.
        EXPECT_EQ(got.BadRecords, std::vector<std::size_t>{2}) << c.what;
        EXPECT_EQ(got.Points.size(), 4u) << c.what;
    }
}

TEST(PointFiles, DosCodesLoseTheirBlanks) {
    const auto got = ParsePointFile(fixture("blanks.tvo"), PointFileFormat::Dos);
    ASSERT_EQ(got.Points.size(), 1u);
    EXPECT_EQ(got.Points[0].code, "OS");
    EXPECT_EQ(got.Points[0].number, "7");
}

TEST(PointFiles, KartometrNumbersSplit) {
    struct Case {
        const char* number;
        std::uint32_t numeric;
        const char* rest;
    };
    // At most five leading digits go into the numeric part, so 9876543 splits into 98765 and 43. A
    // number that starts with a letter gives 0 and stays whole in the rest. Outer blanks are
    // dropped, the one inside "12 B" is kept. The split does not check the 16-bit range, as 70000
    // and 98765 show.
    for (const Case& c : {Case{"123A", 123, "A"}, Case{"A12", 0, "A12"}, Case{"9876543", 98765, "43"},
                          Case{"70000", 70000, ""}, Case{"  42  ", 42, ""}, Case{"", 0, ""},
                          Case{"12 B", 12, " B"}}) {
        const auto k = kavro::pointtable::SplitKartometrNumber(c.number);
        EXPECT_EQ(k.Numeric, c.numeric) << c.number;
        EXPECT_EQ(k.Rest, c.rest) << c.number;
    }
}

TEST(PointFiles, ValuesThatDoNotFitAreRefusedNotCut) {
    struct Case {
        PointFileFormat format;
        PointRecord point;
        // Part of the expected refusal text; null means that the point must be accepted.
        const char* reasonHas;
    };
    // A Kartometr number must come back unchanged: 007 would return as 7, 0A as A and " 12"
    // without its blank. 123456 is accepted, being stored as 12345 and 6. Lengths count bytes of
    // code page 1250, so ten Ą fit though they are twenty bytes in UTF-8. Near 1e10 the 6-byte
    // real steps by 2^-6 = 0.015625 and near 1e12 by 1, so the added 0.01 is lost. -1e39 lies
    // outside its range altogether.
    const std::vector<Case> cases = {
        {PointFileFormat::P89, pt("ABCDEFGHIJK", 1, 2, 3), "10 znaków"},
        {PointFileFormat::Dos, pt("ABCDEFGHIJK", 1, 2, 3, "BUD"), "10 znaków"},
        {PointFileFormat::P89, pt("ĄĄĄĄĄĄĄĄĄĄ", 1, 2, 3), nullptr},  // ten bytes in code page 1250
        {PointFileFormat::P89, pt("中1", 1, 2, 3), "1250"},
        {PointFileFormat::Dos, pt("1", 1, 2, 3, "ABCDEF"), "5 znaków"},
        {PointFileFormat::Dos, pt("1", 1, 2, 3, "ŻŻŻŻŻ"), nullptr},
        {PointFileFormat::KartometrXY, pt("70000", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("65536", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("65535", 1, 2, 3), nullptr},
        {PointFileFormat::KartometrXY, pt("9876543", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("123ABCD", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("007", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("0A", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("0", 1, 2, 3), nullptr},
        {PointFileFormat::KartometrXY, pt(" 12", 1, 2, 3), "kartometru"},
        {PointFileFormat::KartometrXY, pt("123456", 1, 2, 3), nullptr},
        {PointFileFormat::KartometrXY, pt("1", No, 2, 3), "współrzędnych"},
        {PointFileFormat::KartometrXYH, pt("1", 1, No, 3), "współrzędnych"},
        {PointFileFormat::KartometrXY, pt("1", -1e39, 2, 3), "6-bajtową"},
        {PointFileFormat::KartometrXY, pt("1", 1e10 + 0.01, 2, 3), "6-bajtową"},
        {PointFileFormat::KartometrXYH, pt("1", 1, 2, 1e12 + 0.01), "wysokości"},
        {PointFileFormat::KartometrXYH, pt("1", 1, 2, No), nullptr},
    };
    for (const auto& c : cases) {
        // Text already in the buffer shows both outcomes: a refusal must leave it untouched, a
        // success must append one record behind these 4 bytes.
        std::string out = "keep";
        std::string reason;
        const bool ok = EncodePointRecord(c.point, c.format, WriteOptions{2, 2}, out, reason);
        EXPECT_EQ(ok, c.reasonHas == nullptr) << c.point.number << " " << reason;
        if (c.reasonHas) {
            EXPECT_NE(reason.find(c.reasonHas), std::string::npos) << c.point.number << ": " << reason;
            EXPECT_EQ(out, "keep") << "nothing of a refused point is written";
        } else {
            EXPECT_EQ(out.size(), 4 + kavro::pointtable::RecordSize(c.format)) << c.point.number;
        }
    }
}

// Import and export through a project's table.
class PointFileTable : public pointstore_test::PointStoreFixture {
protected:
    std::string scratch(const std::string& name) const { return root_ + "/" + name; }

    // Sets the mark that the export tests rely on for every row of the point table.
    void markAll() {
        kavro::db::Table p = kavro::db::Table::open(pointFile());
        // The walk follows id_p, which the edit leaves alone, so posting a row does not move it in
        // the order being walked.
        p.setIndex("id_p");
        // On an empty table hasCurrent() ends the loop at once; otherwise eof() ends it after the
        // step past the last row.
        for (p.first(); p.hasCurrent();) {
            p.edit();
            p["Ozn"].setBool(true);
            p.post();
            p.next();
            if (p.eof()) break;
        }
    }

    static std::vector<std::string> numbers(const std::vector<PointRecord>& pts) {
        std::vector<std::string> out;
        for (const auto& p : pts) out.push_back(p.number);
        return out;
    }

    // Joins the texts of all messages shown so far, so a test looking at one action alone has to
    // clear ui_ first.
    std::string messages() const {
        std::string all;
        for (const auto& s : ui_.shown()) all += s.message.text + "\n";
        return all;
    }
};

TEST_F(PointFileTable, ImportStoresEveryRecordOfEachFile) {
    const std::string a = scratch("a.p89"), b = scratch("b.p89");
    // The first file holds two whole records and three stray bytes, the second the remaining three
    // records. The missing file between them is reported and does not stop the import, which gives
    // 5 in all.
    store_test::writeFile(a, fixture("points.p89").substr(0, 70) + "xyz");
    store_test::writeFile(b, fixture("points.p89").substr(70));
    const std::size_t n =
        kavro::pointtable::ImportPointFiles({a, scratch("missing.p89"), b}, PointFileFormat::P89, t(), store_.Hooks);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(rows().size(), 5u);
    // An absent height may be held as null or as the large value; both are accepted.
    EXPECT_EQ(only("2A").hNull || only("2A").h >= No, true);
    EXPECT_DOUBLE_EQ(only("Ł5").y, 200.0);
    EXPECT_NE(messages().find("missing.p89"), std::string::npos);
}

TEST_F(PointFileTable, ImportNamesTheDamagedRecords) {
    std::string bytes = fixture("points.p89");
    // Byte 35 is the length of the second record's number; 0x20 is 32, beyond the 10 characters of
    // the field.
    bytes[35] = '\x20';
    const std::string f = scratch("bad.p89");
    store_test::writeFile(f, bytes);
    EXPECT_EQ(kavro::pointtable::ImportPointFiles({f}, PointFileFormat::P89, t(), store_.Hooks), 4u);
    EXPECT_NE(messages().find("rekord 2"), std::string::npos);
}

TEST_F(PointFileTable, ExportWritesMarkedPointsAndRefusesWhatDoesNotFit) {
    store("1", 10.5, 20.25, 3.5);
    // Thirteen letters exceed the field of either format, so this point is refused in both exports
    // below.
    store("ABCDEFGHIJKLM", 1, 2, 3);
    store("70000", 4, 5, No);
    store("123A", 6, 7, 8);
    markAll();
    const std::string f = scratch("out.p89");
    auto written = kavro::pointtable::ExportPointFile(t(), f, PointFileFormat::P89);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, 3u);
    EXPECT_NE(messages().find("ABCDEFGHIJKLM"), std::string::npos) << messages();
    auto back = ParsePointFile(store_test::readFile(f), PointFileFormat::P89);
    // The refused point leaves no gap, and the others keep the order in which they were stored.
    EXPECT_EQ(numbers(back.Points), (std::vector<std::string>{"1", "70000", "123A"}));
    EXPECT_EQ(back.Points[0].X, 10.5);
    EXPECT_EQ(back.Points[1].H, No);

    // The first export has already named ABCDEFGHIJKLM; without clearing, the check after the
    // second would pass on the old message.
    ui_.clear();
    const std::string k = scratch("out.xyh");
    written = kavro::pointtable::ExportPointFile(t(), k, PointFileFormat::KartometrXYH);
    ASSERT_TRUE(written);
    // 70000 is refused as well here, because the Kartometr number ends at 65535; 1 and 123A
    // remain.
    EXPECT_EQ(*written, 2u);
    EXPECT_NE(messages().find("70000"), std::string::npos) << messages();
    EXPECT_NE(messages().find("ABCDEFGHIJKLM"), std::string::npos) << messages();
    back = ParsePointFile(store_test::readFile(k), PointFileFormat::KartometrXYH);
    EXPECT_EQ(numbers(back.Points), (std::vector<std::string>{"1", "123A"}));
}

TEST_F(PointFileTable, AnExistingFileIsAppendedToReplacedOrLeft) {
    store("5", 1, 2, 3);
    markAll();
    const std::string f = scratch("old.p89");
    const std::string old = fixture("points.p89");
    using kavro::ui::Button;
    struct Case {
        Button answer;
        std::size_t points;  // in the file afterwards
    };
    // Yes appends, 5 + 1 points; No replaces the file, leaving 1; Cancel leaves the 5 as they
    // were. The file is written anew for each answer, so the cases do not build on one another.
    for (const Case& c : {Case{Button::Yes, 6}, Case{Button::No, 1}, Case{Button::Cancel, 5}}) {
        store_test::writeFile(f, old);
        // The answer has to be queued before the export, which asks during the call.
        ui_.queueAnswer(c.answer);
        kavro::pointtable::ExportPointFile(t(), f, PointFileFormat::P89);
        const std::string now = store_test::readFile(f);
        EXPECT_EQ(now.size(), c.points * 35) << static_cast<int>(c.answer);
        if (c.answer == Button::Yes) {
            EXPECT_EQ(now.substr(0, old.size()), old);
        }
    }
    // A file that is no whole number of records is not appended to.
    store_test::writeFile(f, old + "x");
    // Yes would append, but 176 bytes are not a multiple of 35, so the new record would start in
    // the wrong place. The export gives no count and the file stays as it was.
    ui_.queueAnswer(Button::Yes);
    EXPECT_FALSE(kavro::pointtable::ExportPointFile(t(), f, PointFileFormat::P89));
    EXPECT_EQ(store_test::readFile(f), old + "x");
    // Kartometr files are replaced only when the user agrees.
    const std::string k = scratch("old.xy");
    store_test::writeFile(k, "keep");
    // No means leave the file alone here, unlike for P89, where it means replace.
    ui_.queueAnswer(Button::No);
    EXPECT_FALSE(kavro::pointtable::ExportPointFile(t(), k, PointFileFormat::KartometrXY));
    EXPECT_EQ(store_test::readFile(k), "keep");
    ui_.queueAnswer(Button::Yes);
    EXPECT_EQ(kavro::pointtable::ExportPointFile(t(), k, PointFileFormat::KartometrXY), std::optional<std::size_t>(1));
    // One XY record, so the four old bytes are gone and nothing was appended to them.
    EXPECT_EQ(store_test::readFile(k).size(), 18u);
}

TEST_F(PointFileTable, NoMarkedPointWritesNothing) {
    // The point is stored but markAll() is not called, so there is nothing to export; neither a
    // count nor a file may result.
    store("5", 1, 2, 3);
    const std::string f = scratch("none.p89");
    EXPECT_FALSE(kavro::pointtable::ExportPointFile(t(), f, PointFileFormat::Dos));
    EXPECT_FALSE(std::filesystem::exists(f));
    EXPECT_NE(messages().find("Brak zaznaczonych punktów"), std::string::npos);
    // The early way out has to leave the caller's index in force too.
    EXPECT_EQ(t().Points.indexName(), "moj");
}

}  // namespace
