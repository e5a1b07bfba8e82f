/*
 * Checks that report text survives being written as RTF and read back, and that the report
 * parameters dialog loads, edits and stores its settings. The first test works on QTextDocument
 * objects in memory. The second writes two INI files, drives the dialog through its widgets, then
 * checks the saved files and a second dialog opened on the same project. Both compare merge fields
 * through one helper, which lists them as pairs of link target and shown text.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"
#include "core/reports/window/Trap2_dlg.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/ini/inifile.h"
#include "platform/testsupport/qt_widgets_environment.h"

namespace {

using kavro::reports::DocumentToRtf;
using kavro::reports::LoadRtfDocument;

// The merge fields of a document, in order.
std::vector<std::pair<std::string, std::string>> fields(const QTextDocument& doc) {
    std::vector<std::pair<std::string, std::string>> out;
    // A merge field is an anchor whose href is "pole:" and the field's name, so the anchor flag
    // picks it out; an ordinary link would be listed too. Qt keeps neighbouring text of equal
    // format in one fragment, so a uniformly formatted field gives one pair.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                out.emplace_back(it.fragment().charFormat().anchorHref().toStdString(), it.fragment().text().toStdString());
    return out;
}

TEST(RtfDocumentTest, WritesWhatItReadsBack) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    bold.setFontFamilies({"Liberation Sans"});
    // The braces and the backslash are RTF syntax and ó is outside ASCII, so this one string needs
    // each of the escapes checked below.
    c.insertText("Firma {ABC} \\ Kraków ", bold);
    kavro::reports::InsertMergeField(c, "firma", "Nazwa firmy");
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontItalic(true);
    c.insertText("strona ", red);
    kavro::reports::InsertMergeField(c, "PAGE", "#");

    const std::string rtf = DocumentToRtf(doc);
    EXPECT_EQ(reports_test::rtfProblem(rtf), "");
    EXPECT_NE(rtf.find("{\\field{\\*\\fldinst MERGEFIELD firma}{\\fldrslt Nazwa firmy}}"), std::string::npos);
    EXPECT_NE(rtf.find("Firma \\{ABC\\} \\\\ Krak\\u243?w"), std::string::npos);

    QTextDocument back;
    LoadRtfDocument(rtf, &back);
    // Fatal on failure, since the lines below step into the second block.
    ASSERT_EQ(back.blockCount(), 2);
    EXPECT_EQ(back.begin().text().toStdString(), "Firma {ABC} \\ Kraków Nazwa firmy");
    EXPECT_EQ(back.begin().next().text().toStdString(), "strona #");
    EXPECT_EQ(back.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat first = back.begin().begin().fragment().charFormat();
    EXPECT_GE(first.fontWeight(), QFont::Bold);
    EXPECT_EQ(first.fontPointSize(), 14);
    EXPECT_EQ(fields(back), (std::vector<std::pair<std::string, std::string>>{{"pole:firma", "Nazwa firmy"},
                                                                             {"pole:PAGE", "#"}}));
    // This is the first run of the second line, the text "strona "; the loop below also covers the
    // run of the merge field.
    const QTextCharFormat field = back.begin().next().begin().fragment().charFormat();
    EXPECT_TRUE(field.fontItalic());
    EXPECT_EQ(field.foreground().color(), QColor(255, 0, 0));
    for (auto it = back.begin().begin(); !it.atEnd(); ++it) EXPECT_GE(it.fragment().charFormat().fontWeight(), QFont::Bold);
    for (auto it = back.begin().next().begin(); !it.atEnd(); ++it) EXPECT_TRUE(it.fragment().charFormat().fontItalic());
    // What was read is written and read again unchanged.
    const std::string second = DocumentToRtf(back);
    QTextDocument third;
    LoadRtfDocument(second, &third);
    // Compares the second and third generation, so the writer has to be stable on documents that
    // have been through the reader.
    EXPECT_EQ(DocumentToRtf(third), second);
}

class ParametersDialogTest : public reports_test::ReportsFixture {};

TEST_F(ParametersDialogTest, ShowsAndStoresTheParameters) {
    // The project's raport.INI and init.INI in bin supply different keys, so the checks below show
    // that the dialog combines both: lewy=2.5 reaches a spin box and nag_stopka=3 becomes the
    // index of combo1.
    write(projectDir() + "/raport.INI", "[WP]\r\nfont_rap_h=12\r\nlewy=2.5\r\n");
    write(bin("init.INI"), "[WP]\r\nmiejsc=Kraków\r\nnag_stopka=3\r\n");
    Trap2_dlg dlg(projectDir());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Parametry  raportu");
    EXPECT_EQ(dlg.font_rap_h->currentText().toStdString(), "12");
    // Neither file sets this font, so Arial is the dialog's default.
    EXPECT_EQ(dlg.font_nagl->currentText().toStdString(), "Arial");
    EXPECT_DOUBLE_EQ(dlg.lewy->value(), 2.5);
    EXPECT_EQ(dlg.combo1->currentIndex(), 3);
    ASSERT_EQ(dlg.PageControl1->count(), 3);
    EXPECT_EQ(dlg.PageControl1->tabText(1).toStdString(), "Nagłówek");

    // A field from the menu goes into the header on its page, into the footer on the others.
    dlg.PageControl1->setCurrentIndex(1);
    QList<QAction*> actions = dlg.PopupMenu1->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions[0]->text().toStdString(), "Opis projektu");
    actions[0]->trigger();
    dlg.PageControl1->setCurrentIndex(2);
    actions[2]->trigger();  // "Data"
    EXPECT_EQ(fields(*dlg.wp1->document()), (std::vector<std::pair<std::string, std::string>>{{"pole:opis", "Opis projektu"}}));
    EXPECT_EQ(fields(*dlg.wp2->document()), (std::vector<std::pair<std::string, std::string>>{{"pole:data", "Data"}}));

    dlg.prawy->setValue(1.5);
    dlg.font_nagl_h->setCurrentText("16");
    // Index 0 can be told from a key that was not written, because the read below uses -1 as its
    // default.
    dlg.combo2->setCurrentIndex(0);
    dlg.OKBtnClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Record().prawy, 1.5);
    EXPECT_EQ(dlg.Record().font_nagl_h, 16);
    EXPECT_EQ(dlg.Record().miejsc, "");  // a save leaves no place name
    // Opened after OKBtnClick, so that they read what the save left on disk.
    const TIniFile project(projectDir() + "/raport.INI"), install(bin("init.INI"));
    EXPECT_EQ(project.ReadString("WP", "prawy", ""), "1.5");
    // lewy was not touched in the dialog and must come through the save with its loaded value.
    EXPECT_EQ(project.ReadString("WP", "lewy", ""), "2.5");
    EXPECT_EQ(install.ReadInteger("WP", "nag_stopka2", -1), 0);

    // The documents were stored and open again with their fields.
    Trap2_dlg again(projectDir());
    EXPECT_EQ(fields(*again.wp1->document()), (std::vector<std::pair<std::string, std::string>>{{"pole:opis", "Opis projektu"}}));
    EXPECT_EQ(fields(*again.wp2->document()), (std::vector<std::pair<std::string, std::string>>{{"pole:data", "Data"}}));
    EXPECT_EQ(again.font_nagl_h->currentText().toStdString(), "16");
}

}  // namespace
