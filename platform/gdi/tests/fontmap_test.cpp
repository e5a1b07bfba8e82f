#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/gdi/canvas.h"
#include "platform/gdi/fontmap.h"
#include "platform/gdi/glyph.h"
#include "testutil.h"

using namespace kavro::gdi;
using namespace kavro::gdi::test;

namespace {

const std::string kLiberation2 = "/usr/share/fonts/truetype/liberation2/";

std::set<std::string> standInFamilies() {
    std::set<std::string> out;
    for (const FaceStandIn& s : faceStandIns()) out.emplace(s.family);
    return out;
}

// Matching ignores case, outer spaces and a trailing character-set word such as CE, Baltic or CYR.
// It is no prefix match: "Arial Black" and "Courier New Bold" go to the default although they
// begin with known faces, and a lone "CE" is no face at all.
TEST(FaceStandIns, FaceNamesMapToTheirStandIns) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"ARIAL", "Liberation Sans"},
        {" Arial ", "Liberation Sans"},
        {"Arial CE", "Liberation Sans"},
        {"ARIAL CE", "Liberation Sans"},
        {"Arial Baltic", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Arial Narrow", "Liberation Sans Narrow"},
        {"Arial Narrow CE", "Liberation Sans Narrow"},
        {"Times New Roman", "Liberation Serif"},
        {"Times New Roman CE", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"courier new cyr", "Liberation Mono"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"dejavu sans mono", "DejaVu Sans Mono"},
        {"Liberation Serif", "Liberation Serif"},
        // What the table does not name: the default.
        {"Comic Sans MS", "Liberation Sans"},
        {"Verdana", "Liberation Sans"},
        {"KAVRO", "Liberation Sans"},
        {"", "Liberation Sans"},
        {"CE", "Liberation Sans"},
        {"Arial Black", "Liberation Sans"},
        {"Courier New Bold", "Liberation Sans"},
    };
    EXPECT_EQ(kDefaultFamily, "Liberation Sans");
    for (const auto& c : cases) EXPECT_EQ(standInFamily(c.face), c.family) << '"' << c.face << '"';
}

// The test fonts (FONTCONFIG_FILE) are the fonts of the packages that
// scripts/install-deps installs and nothing else, whatever the machine has:
// exactly the stand-in families, each with the faces its package has.
TEST(TestFonts, OnlyThePackagesFontsAreSeen) {
    ASSERT_TRUE(FcInit());
    // An empty pattern puts no condition on the fonts, so the list holds all that the current
    // configuration offers.
    FcPattern* all = FcPatternCreate();
    // Asking for the file as well as the family keeps the files of one family apart; by family
    // alone they would merge into one entry and the counts below would mean nothing. The cast
    // gives the variadic call a null of pointer type to end its list.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, static_cast<char*>(nullptr));
    FcFontSet* set = FcFontList(nullptr, all, objects);
    ASSERT_NE(set, nullptr);
    std::map<std::string, int> faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        ASSERT_EQ(FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family), FcResultMatch);
        ASSERT_EQ(FcPatternGetString(set->fonts[i], FC_FILE, 0, &file), FcResultMatch);
        // The strings belong to the font set, so they are copied before it is destroyed.
        const std::string path = reinterpret_cast<const char*>(file);
        // rfind with position 0 can match just at the start, which makes this a prefix test.
        EXPECT_EQ(path.rfind("/usr/share/fonts/truetype/", 0), 0u) << path;
        ++faces[reinterpret_cast<const char*>(family)];
    }
    FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    const std::map<std::string, int> expected{
        {"Liberation Sans", 4}, {"Liberation Sans Narrow", 4}, {"Liberation Serif", 4}, {"Liberation Mono", 4},
        {"DejaVu Sans", 2},     {"DejaVu Serif", 2},           {"DejaVu Sans Mono", 2}};
    EXPECT_EQ(faces, expected);
    std::set<std::string> families;
    for (const auto& [family, count] : expected) families.insert(family);
    EXPECT_EQ(standInFamilies(), families) << "every installed family stands in for something";
}

// Every stand-in resolves to a file of exactly its family, in the face asked
// for where the package has one, and Qt draws it with exactly that family.
TEST(FaceStandIns, EveryStandInResolvesToItsOwnFamily) {
    for (const std::string& family : standInFamilies()) {
        SCOPED_TRACE(family);
        EXPECT_EQ(installedFamily(family), family);
        EXPECT_EQ(drawingFamily(family), family);
        const bool dejaVu = family.rfind("DejaVu", 0) == 0;  // fonts-dejavu-core: no italics
        // Bit 0 is bold and bit 1 italic, so 0 to 3 run through regular, bold, italic and bold
        // italic.
        for (int style = 0; style < 4; ++style) {
            Font f;
            f.family = family;
            f.bold = style & 1;
            f.italic = style & 2;
            SCOPED_TRACE(style);
            const std::optional<FontFile> file = findFontFile(f);
            ASSERT_TRUE(file.has_value());
            // The family is read from the font file itself, so a lookup that returned the wrong
            // path would show.
            EXPECT_EQ(QRawFont(QString::fromStdString(file->path), 20).familyName(), QString::fromStdString(family))
                << file->path;
            EXPECT_EQ(file->isBold, f.bold);
            // For a DejaVu family an italic request still finds a file, but an upright one: style
            // 3 yields the bold face with isItalic false.
            EXPECT_EQ(file->isItalic, f.italic && !dejaVu);

            QFont q;
            q.setFamilies(QStringList{QString::fromStdString(drawingFamily(family))});
            q.setBold(f.bold);
            q.setItalic(f.italic);
            // Keeps Qt from filling in missing glyphs from other families; QFontInfo then reports
            // the family really matched, not the one requested.
            q.setStyleStrategy(QFont::NoFontMerging);
            EXPECT_EQ(QFontInfo(q).family(), QString::fromStdString(family));
        }
    }
    // A face nothing maps is drawn with the default family.
    EXPECT_EQ(installedFamily("No Such Face"), std::string(kDefaultFamily));
}

// Compares exactly, without a tolerance: both outlines are expected to come from the same file at
// the same size. Contour and segment counts are compared before the loops, so indexing b by a's
// positions stays in range.
bool sameOutline(const GlyphOutline& a, const GlyphOutline& b) {
    if (a.advance != b.advance || a.contours.size() != b.contours.size()) return false;
    for (std::size_t i = 0; i < a.contours.size(); ++i) {
        const OutlineContour &p = a.contours[i], &q = b.contours[i];
        if (!(p.start == q.start) || p.segments.size() != q.segments.size()) return false;
        for (std::size_t k = 0; k < p.segments.size(); ++k) {
            const OutlineSegment &s = p.segments[k], &t = q.segments[k];
            if (s.kind != t.kind || !(s.end == t.end) || !(s.control1 == t.control1) || !(s.control2 == t.control2))
                return false;
        }
    }
    return true;
}

// Glyph outlines of the Windows faces come from the stand-in's own files.
TEST(FaceStandIns, GlyphOutlinesOfWindowsFacesAreTheStandInsGlyphs) {
    const struct {
        const char* face;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"Arial", false, false, "LiberationSans-Regular.ttf"},
        {"Arial CE", true, false, "LiberationSans-Bold.ttf"},
        {"Times New Roman", false, true, "LiberationSerif-Italic.ttf"},
        {"Courier New", true, true, "LiberationMono-BoldItalic.ttf"},
        {"Some Face", false, false, "LiberationSans-Regular.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        Font f;
        f.family = c.face;
        f.bold = c.bold;
        f.italic = c.italic;
        // The Polish letter lies outside Latin-1, so the lookup is tried beyond the basic
        // characters as well.
        for (char32_t code : {U'a', U'Ł', U'8'}) {
            const auto byFace = glyphOutline(f, code, 100);
            const auto byFile = glyphOutlineFromFile(kLiberation2 + c.file, code, 100);
            // Both lookups may come back empty; stopping here keeps the dereferences below valid.
            ASSERT_TRUE(byFace && byFile);
            EXPECT_TRUE(sameOutline(*byFace, *byFile));
        }
    }
}

// Canvas text of a face is the stand-in's text, pixel for pixel.
TEST(FaceStandIns, CanvasTextOfAFaceIsItsStandInsText) {
    // Draws the same text at the same place for each family, so two results can differ only
    // through the font. The text has Polish letters, digits and a slash.
    const auto draw = [](const char* family, bool bold = false) {
        auto c = blank(220, 40);
        Font f;
        f.family = family;
        f.height = -18;
        f.bold = bold;
        c->setFont(f);
        c->textOut(4, 4, "Działka 125/4 Żółw");
        return c;
    };
    const auto sans = draw("Liberation Sans");
    // Guards the comparisons below, which would also hold if no text were drawn at all.
    ASSERT_GT(countNot(*sans, kWhite), 100);
    EXPECT_EQ(countDifferent(*draw("Arial"), *sans), 0);
    EXPECT_EQ(countDifferent(*draw("Helvetica"), *sans), 0);
    EXPECT_EQ(countDifferent(*draw("Arial CE"), *sans), 0);
    EXPECT_EQ(countDifferent(*draw("Unknown Face"), *sans), 0);
    // Must differ, which shows that the text really changes with the family and the zero counts
    // above mean something.
    EXPECT_GT(countDifferent(*draw("DejaVu Sans"), *sans), 0);
    EXPECT_EQ(countDifferent(*draw("Times New Roman"), *draw("Liberation Serif")), 0);
    EXPECT_GT(countDifferent(*draw("Liberation Serif"), *sans), 0);
    EXPECT_EQ(countDifferent(*draw("Courier New", true), *draw("Liberation Mono", true)), 0);

    // Used for measuring only, so one pixel is enough.
    auto probe = blank(1, 1);
    Font f;
    f.height = -18;
    f.family = "Arial";
    probe->setFont(f);
    const Size arial = probe->textExtent("Działka 125/4");
    f.family = "Arial Narrow";
    probe->setFont(f);
    const Size narrow = probe->textExtent("Działka 125/4");
    // Asks for a clear gap rather than any difference: if Arial measures 100, the narrow text must
    // come to 89 or less.
    EXPECT_LT(narrow.cx, arial.cx * 9 / 10) << "the narrow face, not the regular one";
    f.family = "Courier New";
    probe->setFont(f);
    // The narrowest and widest letters measure alike only if each character has the same advance,
    // so a proportional substitute would fail.
    EXPECT_EQ(probe->textExtent("iiii").cx, probe->textExtent("WWWW").cx) << "a fixed-pitch face";
}

}  // namespace
