// A report saved from the report editor, as LibreOffice reads it: A4, the
// margins of the report parameters, the report's own faces and every line.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <string>
#include <vector>

#include "core/reports/markup.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/libreoffice.h"
#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/reports/window/editorformat.h"
#include "platform/gdi/fontmap.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

// Goes down one menu level per element of the path and matches the item texts exactly, ampersands
// included. Gives nullptr when a level has no such text. Only the last element may be an item
// without a submenu, because the next text is looked up in the submenu just entered.
QAction* menuItem(QMenuBar* bar, const std::vector<QString>& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        // Cleared at each level, so a text missing deeper down gives nullptr and not the parent
        // menu's action.
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == text) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// The font table of an RTF text.
std::string fontTable(const std::string& rtf) {
    // Counts braces from the table's own opening one until the depth is back at 0, so the inner
    // groups of the single fonts come along: in {\fonttbl{\f0 Arial;}} the depth runs 1, 2, 1, 0.
    // Empty when there is no table or its group is not closed.
    const std::size_t at = rtf.find("{\\fonttbl");
    if (at == std::string::npos) return {};
    int depth = 0;
    for (std::size_t i = at; i < rtf.size(); ++i) {
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth == 0) return rtf.substr(at, i + 1 - at);
    }
    return {};
}

class EditorSaveTest : public reports_test::ReportsFixture {
protected:
    // A report as a computation leaves it, with margins of the project's own
    // parameters, opened in the editor and saved by "&Plik" > "&Zapisz".
    std::string saveFromEditor() {
        // The parameters have to be on disk before the conversion and before the form is made,
        // since both are given this directory.
        write(projectDir() + "/raport.INI",
              "[WP]\r\nlewy=2.5\r\nprawy=1.5\r\ngorny=2\r\ndolny=1.2\r\nfont_rap=Times New Roman\r\n"
              "font_nagl=Arial\r\n");
        std::string markup;
        auto add = [&](const std::string& text, std::uint8_t kind) { markup += EncodeReportLine(text, kind) + "\r\n"; };
        add("^j\"0\"b\"1\"^WCIĘCIE WSTECZ - próba", kReportTitle);
        add("^j\"1\"^-----------------------------", kReportHead);
        add("^j\"1\"b\"1\"^|  Numer  |     X     |     Y     |", kReportHead);
        add("^j\"1\"^-----------------------------", kReportHead);
        add("^j\"2\"b\"0\"^", kReportBody);
        add("|   101   | 5500000.12| 6500000.34|", kReportBody);
        add("|   102   | 5500010.50| 6500020.75|", kReportBody);
        add("^j\"0\"^-----------------------------", kReportEnd);
        for (const std::string& l : lines_) add(l, kReportBody);
        // The markup is written first because the conversion below turns it into the RTF that the
        // editor then opens.
        write(bin("wyniki.tmp"), markup);
        ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());

        TWordPadForm w(projectDir(), "robocza");
        w.show();
        QAction* save = menuItem(w.MainMenu, {"&Plik", "&Zapisz"});
        // EXPECT and a null check instead of ASSERT: gtest's ASSERT macros return without a value,
        // which a method returning a string does not allow.
        EXPECT_NE(save, nullptr);
        if (save) save->trigger();
        return read(projectDir() + "/raport.rtf");
    }
    // Used twice: saveFromEditor puts these lines into the report, and the LibreOffice test looks
    // for the same strings in the exported text. They carry Polish letters, a plus-minus sign and
    // a run of hyphens.
    const std::vector<std::string> lines_ = {"Średni błąd: ±0.012 m", "Punkt 12 --- brak danych",
                                             "Żółta ściana, łąka", "Koniec raportu"};
};

// The expected numbers are twips, 1440 to the inch or about 566.93 to the centimetre: 2.5 cm gives
// 1417, 1.5 cm 850, 2 cm 1134, 1.2 cm 680, and A4's 21 by 29.7 cm gives 11906 by 16838.
TEST_F(EditorSaveTest, SavedReportKeepsThePageMarginsAndItsFaces) {
    const std::string rtf = saveFromEditor();
    ASSERT_FALSE(rtf.empty());
    ASSERT_EQ(reports_test::rtfProblem(rtf), "");
    // A4 and the parameters' margins: 2.5, 1.5, 2 and 1.2 cm.
    EXPECT_NE(rtf.find("\\paperw11906\\paperh16838\\margl1417\\margr850\\margt1134\\margb680"), std::string::npos)
        << rtf.substr(0, 600);
    // The faces the report names, never what draws them here.
    const std::string fonts = fontTable(rtf);
    // A semicolon ends a name in the font table, so searching with it does not accept a longer
    // name that merely begins the same.
    EXPECT_NE(fonts.find("Times New Roman;"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Arial;"), std::string::npos) << fonts;
    for (const auto& s : kavro::gdi::faceStandIns()) {
        // A face that stands in for itself is left out, as its name may rightly be in the table.
        if (s.face != s.family) {
            EXPECT_EQ(fonts.find(std::string(s.family) + ";"), std::string::npos) << fonts;
        }
    }
    EXPECT_EQ(fonts.find(std::string(kavro::gdi::kDefaultFamily)), std::string::npos) << fonts;
}

TEST_F(EditorSaveTest, AFaceChosenInTheEditorIsSavedAsChosen) {
    write(bin("wyniki.tmp"), EncodeReportLine("^j\"0\"^TYTUŁ", kReportTitle) + "\r\n" +
                                 EncodeReportLine("zwykły wiersz", kReportBody) + "\r\n");
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    TWordPadForm w(projectDir(), "");
    w.show();
    // The body line's run gets an installed family of the user's choice.
    const std::string chosen = kavro::gdi::drawingFamily("Courier New");
    QTextDocument* doc = w.Body();
    QTextCursor c = doc->find(QStringLiteral("zwykły wiersz"));
    ASSERT_FALSE(c.isNull());
    // Starts from the settings the run already has, so only the family differs when they are
    // applied again.
    kavro::reports::FontSettings f = kavro::reports::FontSettingsAt(c);
    f.family = chosen;
    kavro::reports::ApplyFontSettings(c, f);
    const std::string fonts = fontTable(w.SavedRtf());
    EXPECT_NE(fonts.find(chosen + ";"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("Arial;"), std::string::npos) << fonts;  // the title keeps its face
}

TEST_F(EditorSaveTest, LibreOfficeLaysTheSavedReportOnA4WithItsMarginsAndEveryLine) {
    if (!reports_test::haveSoffice())
        GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";
    const std::string rtf = saveFromEditor();
    ASSERT_FALSE(rtf.empty());
    const reports_test::LibreOffice lo(root_);
    const std::string saved = projectDir() + "/raport.rtf";

    ASSERT_TRUE(lo.convertTo("txt:Text (encoded):UTF8", saved)) << lo.log();
    const std::string text = read(lo.out("raport.txt"));
    ASSERT_FALSE(text.empty()) << lo.log();
    std::vector<std::string> expected = lines_;
    for (const char* s : {"WCIĘCIE WSTECZ - próba", "Numer", "101", "102", "5500000.12", "6500020.75"})
        expected.emplace_back(s);
    for (const std::string& line : expected) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    ASSERT_TRUE(lo.convertTo("pdf", saved)) << lo.log();
    double width = 0, height = 0;
    ASSERT_TRUE(reports_test::LibreOffice::pdfPageCm(read(lo.out("raport.pdf")), width, height));
    EXPECT_NEAR(width, 21.0, 0.01);
    EXPECT_NEAR(height, 29.7, 0.01);

    ASSERT_TRUE(lo.convertTo("fodt", saved)) << lo.log();
    const std::string fodt = read(lo.out("raport.fodt"));
    const std::string props = reports_test::LibreOffice::pageLayoutProperties(fodt);
    using reports_test::LibreOffice;
    // The tolerance of 0.01 cm covers the rounding to whole twips: 1417 twips are 2.4994 cm.
    EXPECT_NEAR(LibreOffice::cm(props, "fo:page-width"), 21.0, 0.01) << props;
    EXPECT_NEAR(LibreOffice::cm(props, "fo:page-height"), 29.7, 0.01) << props;
    EXPECT_NEAR(LibreOffice::cm(props, "fo:margin-left"), 2.5, 0.01) << props;
    EXPECT_NEAR(LibreOffice::cm(props, "fo:margin-right"), 1.5, 0.01) << props;
    EXPECT_NEAR(LibreOffice::cm(props, "fo:margin-top"), 2.0, 0.01) << props;
    EXPECT_NEAR(LibreOffice::cm(props, "fo:margin-bottom"), 1.2, 0.01) << props;
    // The faces of the report reach the document.
    EXPECT_NE(fodt.find("Times New Roman"), std::string::npos);
    // Searched with its quotes, so that a longer family name containing Arial does not count.
    EXPECT_NE(fodt.find("\"Arial\""), std::string::npos);
    EXPECT_GE(reports_test::count(fodt, "<table:table "), 1);
}

}  // namespace
