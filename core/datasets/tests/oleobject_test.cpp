// The stored form of an object: what is packed unpacks the same; a BLOB of
// another form, cut short or naming a path is refused; names become safe
// file names.
#include <gtest/gtest.h>

#include <string>

#include "core/datasets/oleobject.h"

namespace {

using kavro::datasets::OleObject;
using kavro::datasets::PackOleObject;
using kavro::datasets::SafeOleFileName;
using kavro::datasets::UnpackOleObject;

// ASSERT_TRUE ends the test on an empty result, so the dereference after it is reached only with a
// value.
TEST(OleObject, PackedObjectsUnpackTheSame) {
    // The length 9 is given because the data starts with a zero byte, where a plain literal would
    // end at once.
    const std::string binary("\0\x01\xFF szkic", 9);
    for (const OleObject& o : {OleObject{"szkic.png", binary}, OleObject{"Zażółć.pdf", ""},
                               OleObject{std::string(255, 'a'), "x"}}) {
        const auto back = UnpackOleObject(PackOleObject(o));
        ASSERT_TRUE(back) << o.Name;
        EXPECT_EQ(*back, o);
    }
}

TEST(OleObject, ForeignAndDamagedBlobsAreRefused) {
    const std::string good = PackOleObject({"a.txt", "abc"});
    const std::string withName = [] {
        std::string s = "KAVROOLE";
        s += std::string("\x0b\0\0\0", 4) + "../etc/pwd" + "x";
        return s;
    }();
    // The cuts fall at different depths: 10 bytes end inside the four length bytes after KAVROOLE,
    // 14 leave two of the five letters of a.txt. The length bytes 00 01 00 00 read as 256, one
    // more than the longest name in the round trip.
    const struct {
        const char* what;
        std::string blob;
    } cases[] = {{"empty", ""},
                 {"another program's object", std::string("\x01\x05\0\0\x02\0\0\0", 8) + "OLE stream"},
                 {"header cut", good.substr(0, 10)},
                 {"name cut", good.substr(0, 14)},
                 {"no name", std::string("KAVROOLE\0\0\0\0abc", 15)},
                 {"name over 255", std::string("KAVROOLE\0\x01\0\0", 12) + std::string(300, 'a')},
                 {"a path as the name", withName}};
    for (const auto& c : cases) EXPECT_FALSE(UnpackOleObject(c.blob)) << c.what;
}

TEST(OleObject, NamesBecomeSafeFileNames) {
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {{"szkic.png", "szkic.png"},  {"../../etc/passwd", "passwd"}, {"C:\\Dane\\mapa.tif", "mapa.tif"},
                 {"a\nb\tc.txt", "abc.txt"},   {"..", "obiekt"},            {"", "obiekt"},
                 {"katalog/", "obiekt"},       {"Łąka.jpg", "Łąka.jpg"}};
    for (const auto& c : cases) EXPECT_EQ(SafeOleFileName(c.name), c.safe) << c.name;
    // Cut to 255 bytes without splitting a letter.
    const std::string longName = std::string(254, 'a') + "ą";
    // The letter ą takes two bytes in UTF-8, so the name has 256. A cut at 255 would keep half of
    // the letter, hence 254.
    EXPECT_EQ(SafeOleFileName(longName), std::string(254, 'a'));
}

}  // namespace
