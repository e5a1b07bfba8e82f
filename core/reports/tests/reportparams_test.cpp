/*
 * Checks how report parameters are put together from defaults, the installation's init.INI and the
 * project's raport.INI, and how they are written back. The project's value wins over the
 * installation's, and the default stands when neither gives a usable one. Saving writes to both
 * files, but some keys go to the installation's file alone.
 */
#include <gtest/gtest.h>

#include "core/reports/reportparams.h"
#include "core/reports/tests/reports_fixture.h"
#include "platform/ini/inifile.h"

namespace {

class ReportParamsTest : public reports_test::ReportsFixture {
protected:
    std::string projectIni() const { return projectDir() + "/raport.INI"; }
};

// The fixture's folders hold no INI file, so each value here is a built-in default.
TEST_F(ReportParamsTest, DefaultsWithoutAnyFile) {
    const par_wptools_t p = LoadReportParameters(projectDir());
    EXPECT_EQ(p.font_nagl, "Arial");
    EXPECT_EQ(p.font_nagl_h, 14);
    EXPECT_EQ(p.font_rap, "Times New Roman");
    EXPECT_EQ(p.font_rap_h, 10);
    EXPECT_EQ(p.lewy, 2);
    EXPECT_EQ(p.prawy, 1);
    EXPECT_EQ(p.gorny, 1);
    EXPECT_EQ(p.dolny, 1);
    EXPECT_EQ(p.gr_linii, 10);
    EXPECT_EQ(p.nag_stopka, 1);
    EXPECT_EQ(p.nag_stopka2, 1);
    EXPECT_EQ(p.nagl_path, bin("a.rtf"));
    EXPECT_EQ(p.stopka_path, bin("b.rtf"));
    EXPECT_TRUE(p.podkreslenie);
    EXPECT_FALSE(p.ods);
}

TEST_F(ReportParamsTest, ProjectValuesOverTheInstallations) {
    write(bin("init.INI"),
          "[WP]\r\nfont_nagl=Liberation Sans\r\nfont_rap_h=11\r\nlewy=3\r\nprawy=1.5\r\ngorny=zle\r\n"
          "nag_stopka=2\r\nmiejsc=" + std::string(60, 'M') + "\r\nods=1\r\n");
    // The value "2,5" shows that a decimal comma is read like a point. Keys missing here, such as
    // font_nagl, fall through to init.INI.
    write(projectIni(), "[WP]\r\nfont_rap_h=12\r\nprawy=-1\r\ndolny=0.5\r\nlewy=2,5\r\n");
    const par_wptools_t p = LoadReportParameters(projectDir());
    EXPECT_EQ(p.font_rap_h, 12);
    EXPECT_EQ(p.font_nagl, "Liberation Sans");
    EXPECT_EQ(p.lewy, 2.5);
    EXPECT_EQ(p.prawy, 1.5);  // -1: the installation's value
    EXPECT_EQ(p.gorny, 1);    // unreadable: the default
    EXPECT_EQ(p.dolny, 0.5);
    EXPECT_EQ(p.nag_stopka, 2);
    // The 60 characters in the file are cut to 50.
    EXPECT_EQ(p.miejsc, std::string(50, 'M'));
    EXPECT_TRUE(p.ods);
}

TEST_F(ReportParamsTest, SaveWritesBothFiles) {
    write(bin("init.INI"), "[WP]\r\nmiejsc=Kraków\r\nmiejsc_ok=1\r\n");
    par_wptools_t p = LoadReportParameters(projectDir());
    EXPECT_EQ(p.miejsc, "Kraków");
    p.lewy = 2.5;
    p.prawy = 1;
    // Margins are written with one decimal and without a trailing zero, so 1.04 becomes "1" in
    // both files.
    p.gorny = 1.04;
    p.font_rap_h = 12;
    p.nag_stopka2 = 3;
    p.tab_rob = true;
    SaveReportParameters(p, projectDir());
    const TIniFile project(projectIni()), install(bin("init.INI"));
    for (const TIniFile* f : {&project, &install}) {
        EXPECT_EQ(f->ReadString("WP", "lewy", ""), "2.5");
        EXPECT_EQ(f->ReadString("WP", "prawy", ""), "1");
        EXPECT_EQ(f->ReadString("WP", "gorny", ""), "1");
        EXPECT_EQ(f->ReadInteger("WP", "font_rap_h", 0), 12);
        EXPECT_TRUE(f->ReadBool("WP", "tab_rob", false));
    }
    // This key goes to init.INI alone, and the reload below still finds 3 because the project file
    // has no value to put over it.
    EXPECT_FALSE(project.ValueExists("WP", "nag_stopka2"));
    EXPECT_EQ(install.ReadInteger("WP", "nag_stopka2", 0), 3);
    EXPECT_EQ(install.ReadInteger("WP", "stopka_justowanie", 0), 3);
    const par_wptools_t again = LoadReportParameters(projectDir());
    // The place name read at the start does not outlast the save: after it, both the text and its
    // flag load as unset.
    EXPECT_EQ(again.miejsc, "");
    EXPECT_FALSE(again.miejsc_ok);
    EXPECT_EQ(again.lewy, 2.5);
    EXPECT_EQ(again.nag_stopka2, 3);
    EXPECT_EQ(MarginText(1.55), "1.6");
    EXPECT_EQ(MarginText(10), "10");
}

}  // namespace
