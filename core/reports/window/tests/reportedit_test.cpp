// The register browser, the report editor and the results window driven
// through their handlers, offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <variant>

#include <QAction>
#include <QApplication>
#include <QFontDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QBuffer>
#include <QImage>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QSpinBox>
#include <QToolButton>
#include <QUrl>

#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/rtfconvert.h"
#include "core/reports/tests/libreoffice.h"
#include "core/reports/tests/reports_fixture.h"
#include "core/reports/tests/rtf_check.h"
#include "core/reports/window/TEditForm.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/reports/window/Trap7_dlg.h"
#include "core/reports/window/rtfdocument.h"
#include "platform/gdi/fontmap.h"
#include "platform/ini/inifile.h"
#include "platform/metafile/tests/builders.h"
#include "platform/rtf/rtf.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "platform/ui/ui.h"

namespace {

// The action of a menu bar found by its path of texts.
QAction* menuAction(QMenuBar* bar, const std::vector<QString>& path) {
    // Walks down one menu level per text in the path and matches by the exact text, with the '&'
    // of the shortcut. When two entries of a level have the same text the later one is taken. A
    // text that is not found gives nullptr, and so does an empty path, so callers assert the
    // result before they use it.
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == text) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// Base of the window tests. It holds the scripted user interface that takes the place of real
// message boxes, and the context with which reports are filed in the registry.
class WindowsTest : public reports_test::ReportsFixture {
protected:
    // ctx_ keeps the address of options_ and not a copy, so an option a test changes after SetUp
    // still reaches later file() calls.
    void SetUp() override {
        ReportsFixture::SetUp();
        installed_ = std::make_unique<kavro::ui::ScopedInstall>(&ui_);
        // file() queues no answer before it saves, so the confirmation is switched off here.
        options_.ConfirmReportSave = false;
        ctx_.projectDir = projectDir();
        ctx_.options = &options_;
        ctx_.user = "Jan";
    }
    // The scripted interface is uninstalled before the base class tears down its part.
    void TearDown() override {
        installed_.reset();
        ReportsFixture::TearDown();
    }
    // Builds the bytes of a report temp file: the title with its own line kind, then the body
    // lines, each ended with CR LF. An empty body gives a report of the title line alone.
    std::string markup(const std::string& title, const std::vector<std::string>& body) const {
        std::string bytes = EncodeReportLine(title, kReportTitle) + "\r\n";
        for (const std::string& l : body) bytes += EncodeReportLine(l, kReportBody) + "\r\n";
        return bytes;
    }
    // Files a report of one body line through wyniki.tmp, which each call overwrites, and returns
    // its registry id. The browser tests compare that id with CurrentId() and IndexOf().
    std::int64_t file(const std::string& title, const std::string& body) {
        write(bin("wyniki.tmp"), markup(title, {body}));
        return SaveReportToRegistry(0, "", "", ctx_);
    }
    kavro::ui::ScriptedUi ui_;
    // Declared after ui_ because it holds on to it: members are destroyed in reverse order, so it
    // goes first even if TearDown has not reset it.
    std::unique_ptr<kavro::ui::ScopedInstall> installed_;
    ReportSaveContext ctx_;
};

// The report, init.INI, projekt.ini, opis.txt and the a.rtf and b.rtf layers are written before
// the window is built, since the window shows their contents as soon as it is constructed.
TEST_F(WindowsTest, EditorShowsTheReportWithHeaderFooterAndFields) {
    write(bin("wyniki.tmp"), markup("WCIĘCIE WSTECZ", {"punkt {12} \\ x"}));
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    write(bin("init.INI"), "[WP]\r\nnag_stopka=2\r\nnag_stopka2=3\r\n");
    write(projectDir() + "/projekt.ini", "[main]\r\ngmina=Kraków\r\n");
    write(projectDir() + "/opis.txt", "Opis A\r\n");
    {
        // The header and footer are made with the same writer the editor uses, so their merge
        // fields have to survive being written as RTF and read back by the window.
        QTextDocument header, footer;
        QTextCursor h(&header), f(&footer);
        h.insertText("Gmina: ");
        kavro::reports::InsertMergeField(h, "ini_gmina", "[gmina]");
        f.insertText("Strona ");
        kavro::reports::InsertMergeField(f, "PAGE", "#");
        write(bin("a.rtf"), kavro::reports::DocumentToRtf(header));
        write(bin("b.rtf"), kavro::reports::DocumentToRtf(footer));
    }
    TWordPadForm w(projectDir(), "robocza");
    EXPECT_EQ(w.windowTitle().toStdString(), "Edytor raportów");
    // Braces and the backslash are control characters in RTF. The text checks that they are
    // escaped on the way into the file and come back as plain characters.
    EXPECT_NE(w.Body()->toPlainText().toStdString().find("punkt {12} \\ x"), std::string::npos);
    EXPECT_EQ(w.Header()->toPlainText().toStdString(), "Gmina: [gmina]");
    // The name after "ini_" is looked up in projekt.ini, here gmina=Kraków. PAGE and NUMPAGES come
    // from the two numbers passed in: page 3 of 5 gives "3" and "5".
    EXPECT_EQ(w.MergeFieldValue("ini_gmina"), "Kraków");
    EXPECT_EQ(w.MergeFieldValue("PAGE", 3, 5), "3");
    EXPECT_EQ(w.MergeFieldValue("NUMPAGES", 3, 5), "5");
    // Mode 2: not on the first page; mode 3: only on the first.
    EXPECT_FALSE(w.HeaderOnPage(1));
    EXPECT_TRUE(w.HeaderOnPage(2));
    EXPECT_TRUE(w.FooterOnPage(1));
    EXPECT_FALSE(w.FooterOnPage(2));
    QAction* mode = menuAction(w.MainMenu, {"&Plik", "Drukuj nagłówek/stopkę", "nie na pierwszej stronie"});
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isChecked());
    EXPECT_EQ(w.SaveFileName(), projectDir() + "/raport.rtf");

    // The layer buttons switch what the editor shows.
    w.SpeedButton2->click();
    EXPECT_EQ(w.CurrentLayer(), TWordPadForm::HeaderLayer);
    // One edit widget serves the layers. Switching puts another QTextDocument into it, so text
    // typed after the switch goes into that layer.
    EXPECT_EQ(w.WPRichText1->document(), w.Header());
    w.SpeedButton1->click();
    EXPECT_EQ(w.WPRichText1->document(), w.Body());

    // A project description inserted in the body is saved as its text.
    QTextCursor end(w.Body());
    // The menu entry inserts at the widget's own cursor, so the cursor is first put at the end of
    // the body and handed to the widget.
    end.movePosition(QTextCursor::End);
    w.WPRichText1->setTextCursor(end);
    QAction* opis = menuAction(w.MainMenu, {"&Wstaw", "&Opis projektu"});
    ASSERT_NE(opis, nullptr);
    opis->trigger();
    EXPECT_NE(w.Body()->toPlainText().toStdString().find("[Opis projektu]"), std::string::npos);
    // Saving replaces the field by its value. The body shows the placeholder [Opis projektu],
    // while the saved RTF holds "Opis A" from opis.txt and no MERGEFIELD.
    const std::string saved = w.SavedRtf();
    EXPECT_EQ(reports_test::rtfProblem(saved), "");
    EXPECT_EQ(saved.find("MERGEFIELD"), std::string::npos);
    EXPECT_NE(saved.find("Opis A"), std::string::npos);
    EXPECT_NE(saved.find("punkt \\{12\\} \\\\ x"), std::string::npos);
    ASSERT_TRUE(w.SaveTo(w.SaveFileName()));
    // SaveTo writes the same bytes SavedRtf returned before, so building the saved text must not
    // change the document it is built from.
    EXPECT_EQ(read(w.SaveFileName()), saved);
    // The window still shows the field.
    EXPECT_NE(w.Body()->toPlainText().toStdString().find("[Opis projektu]"), std::string::npos);

    // The header saved and loaded again; the editor is back on the body.
    w.EditLayer(TWordPadForm::HeaderLayer);
    // The first argument of ExtraTextLoadSave picks layer and direction: 1 saves the header, 2
    // loads it and 4 loads the footer. A saved header keeps its MERGEFIELD, unlike the saved
    // report, so that it can be filled in for another project.
    const std::string headerFile = root_ + "/naglowek.rtf";
    ASSERT_TRUE(w.ExtraTextLoadSave(1, headerFile));
    EXPECT_EQ(w.CurrentLayer(), TWordPadForm::BodyLayer);
    EXPECT_NE(read(headerFile).find("MERGEFIELD ini_gmina"), std::string::npos);
    write(headerFile, "{\\rtf1 Nowy nag\\u322?\\u243?wek}");
    ASSERT_TRUE(w.ExtraTextLoadSave(2, headerFile));
    EXPECT_EQ(w.Header()->toPlainText().toStdString(), "Nowy nagłówek");
    // A missing file makes the load return false and leaves the footer as it was, "Strona #".
    EXPECT_FALSE(w.ExtraTextLoadSave(4, root_ + "/brak.rtf"));
    EXPECT_EQ(w.Footer()->toPlainText().toStdString(), "Strona #");
    EXPECT_EQ(w.CurrentLayer(), TWordPadForm::BodyLayer);
}

// Looks at the direct children of the root frame, so a table nested in a cell of another is not
// found. Gives nullptr when the document has no table.
QTextTable* firstTable(QTextDocument* doc) {
    for (QTextFrame* f : doc->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f)) return t;
    return nullptr;
}

// Selects from the first to the last cursor position of the cell. Qt returns paragraph breaks in a
// selection as U+2029, so a cell of several paragraphs would not compare equal to text with line
// feeds.
QString cellText(QTextTable* t, int row, int column) {
    const QTextTableCell c = t->cellAt(row, column);
    QTextCursor cur = c.firstCursorPosition();
    cur.setPosition(c.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

// A report table goes from the markup through the editor and back to RTF as
// a table; LibreOffice reads the saved file as one.
TEST_F(WindowsTest, EditorKeepsReportTablesThroughOpenAndSave) {
    // The part between the two carets is formatting for the line and does not belong to the text:
    // the saved report has to show the bare title.
    std::string bytes = EncodeReportLine("^j\"0\"b\"1\"t\"1\"^WYKAZ WSPÓŁRZĘDNYCH", kReportTitle) + "\r\n";
    // The vertical bars separate the cells and the lines of dashes become borders. The row with
    // 2\a is written with a doubled backslash in the source, so its first cell is really 8
    // characters wide against 9 in the other rows; it must still get the same cell edges.
    const std::pair<std::string, std::uint8_t> lines[] = {
        {"^j\"1\"^-------------------------", kReportHead},
        {"^j\"1\"b\"1\"^|  Numer  |     X      |", kReportHead},
        {"^j\"1\"^-------------------------", kReportHead},
        {"^j\"2\"b\"0\"^", kReportBody},
        {"|   {1}   |  100.00    |", kReportBody},
        {"|  2\\a   |  200.50    |", kReportBody},
        {"^j\"0\"^-------------------------", kReportEnd},
        {"Koniec wykazu", kReportBody},
    };
    for (const auto& [text, kind] : lines) bytes += EncodeReportLine(text, kind) + "\r\n";
    write(bin("wyniki.tmp"), bytes);
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());

    TWordPadForm w(projectDir(), "robocza");
    QTextTable* t = firstTable(w.Body());
    ASSERT_NE(t, nullptr) << "the report's table is not a table in the editor";
    // The head row and two body rows. The dashed lines must not turn into rows of their own.
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("Numer"));
    EXPECT_EQ(cellText(t, 1, 0), QStringLiteral("{1}"));
    EXPECT_EQ(cellText(t, 2, 0), QStringLiteral("2\\a"));
    EXPECT_EQ(cellText(t, 2, 1), QStringLiteral("200.50"));
    // Nine characters at 120 twips, twelve at 120: in layout pixels of 15 twips.
    const auto widths = t->format().columnWidthConstraints();
    // Asserted and not just expected, because the next lines index the two widths. They come out
    // as 9 * 120 / 15 = 72 and 12 * 120 / 15 = 96 pixels.
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 9 * 120 / 15.0);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 12 * 120 / 15.0);

    // Saved and read again: the same table, nothing of it as paragraphs.
    const std::string saved = w.SavedRtf();
    EXPECT_EQ(reports_test::rtfProblem(saved), "");
    const kavro::rtf::Document again = kavro::rtf::parse(saved);
    // The saved document as one string per paragraph or table row, so that one comparison checks
    // content, order and cell edges together.
    std::vector<std::string> shape;
    for (const kavro::rtf::Block& b : again.blocks) {
        if (const auto* p = std::get_if<kavro::rtf::Paragraph>(&b)) {
            // Empty paragraphs are left out of the comparison; they may stand around the table
            // without being a fault of it.
            if (!p->text().empty()) shape.push_back("P " + p->text());
            continue;
        }
        for (const kavro::rtf::Row& r : std::get<kavro::rtf::Table>(b).rows) {
            std::string row = "R";
            // cellx is the right edge of the cell measured from the left of the table, so the
            // widths add up: 9 * 120 = 1080, then 1080 + 12 * 120 = 2520.
            for (const kavro::rtf::Cell& c : r.cells) row += " " + c.paragraphs.front().text() + "@" + std::to_string(c.cellx);
            shape.push_back(row);
        }
    }
    EXPECT_EQ(shape, (std::vector<std::string>{"P WYKAZ WSPÓŁRZĘDNYCH", "R Numer@1080 X@2520", "R {1}@1080 100.00@2520",
                                               "R 2\\a@1080 200.50@2520", "P Koniec wykazu"}));
    // Borders: the head row framed all round, the last body row closed below.
    const auto& rows = std::get<kavro::rtf::Table>(again.blocks[2]).rows;
    EXPECT_TRUE(rows[0].cells[0].top.on && rows[0].cells[0].bottom.on && rows[0].cells[0].left.on);
    EXPECT_FALSE(rows[1].cells[0].top.on);
    EXPECT_TRUE(rows[2].cells[1].bottom.on);

    // Saved before the look for soffice, so SaveTo is checked on machines without LibreOffice too.
    ASSERT_TRUE(w.SaveTo(w.SaveFileName()));
    // The skip leaves the test at this point. What was checked before it still counts, and a
    // failure there still fails the test.
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";
    const std::string home = root_ + "/lo-home";
    std::filesystem::create_directories(home);
    const std::string cmd = "cd '" + root_ + "' && env HOME='" + home + "' soffice -env:UserInstallation=file://" + root_ +
                            "/lo-profile --headless --norestore --convert-to html --outdir '" + root_ + "/out' '" +
                            w.SaveFileName() + "' > '" + root_ + "/soffice.log' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(root_ + "/soffice.log");
    const std::string html = read(root_ + "/out/raport.html");
    const std::size_t table = html.find("<table");
    ASSERT_NE(table, std::string::npos) << html;
    // The cells are sought between the table's opening and closing tags, so text that LibreOffice
    // put outside the table as paragraphs does not count.
    const std::size_t end = html.find("</table>", table);
    ASSERT_NE(end, std::string::npos);
    const std::string inside = html.substr(table, end - table);
    for (const char* cell : {"Numer", "{1}", "100.00", "200.50"}) EXPECT_NE(inside.find(cell), std::string::npos) << cell;
    std::size_t rowsSeen = 0;
    // Counts opening row tags by their start, because a tag may carry attributes after its name.
    for (std::size_t p = inside.find("<tr"); p != std::string::npos; p = inside.find("<tr", p + 1)) ++rowsSeen;
    EXPECT_EQ(rowsSeen, 3u);
    EXPECT_EQ(html.find("Koniec wykazu") > end, true);
}

// The images of a document in reading order, as their resources.
std::vector<QImage> documentImages(const QTextDocument* doc) {
    // Goes through the blocks of the whole document, table cells included, and looks for fragments
    // with an image format. The picture itself is not in the text: the format holds a name under
    // which the document keeps the image. An image whose resource is missing still counts, as a
    // null QImage.
    std::vector<QImage> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                out.push_back(doc->resource(QTextDocument::ImageResource,
                                            QUrl(it.fragment().charFormat().toImageFormat().name()))
                                  .value<QImage>());
    return out;
}

TEST_F(WindowsTest, EditorKeepsReportPicturesAndInsertedImagesThroughSave) {
    // A report with a sketch, written the way the sketch writes itself.
    QImage sketch(8, 6, QImage::Format_RGB32);
    // One flat colour, so a single pixel is enough later to tell which picture came back.
    sketch.fill(qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sketch.save(&buffer, "PNG"));
    std::string bytes = EncodeReportLine("SZKIC", kReportTitle) + "\r\n";
    // The sizes belong to 8 x 6 pixels at 96 to the inch: 8 * 15 = 120 and 6 * 15 = 90 twips, and
    // 8 * 2540 / 96 = 211.7, rounded to 212, hundredths of a millimetre. The @RYS lines carry raw
    // RTF and therefore do not go through EncodeReportLine.
    bytes += "@RYS{\\pict\\pngblip\\picw212\\pich159\\picwgoal120\\pichgoal90\r\n";
    bytes += "@RYS" + png.toHex().toUpper().toStdString() + "}\\par\r\n";
    bytes += EncodeReportLine("Koniec", kReportBody) + "\r\n";
    write(bin("wyniki.tmp"), bytes);
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());

    TWordPadForm w(projectDir(), "robocza");
    std::vector<QImage> shown = documentImages(w.Body());
    ASSERT_EQ(shown.size(), 1u) << "the report's sketch is not shown in the editor";
    // The picture is shown in its own pixels; the sizes in twips do not scale the stored image.
    EXPECT_EQ(shown[0].size(), QSize(8, 6));
    EXPECT_TRUE(w.Body()->toPlainText().contains(QStringLiteral("Koniec")));

    // An image the user puts in, then saved and read again: both pictures stay.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    QTextCursor end(w.Body());
    end.movePosition(QTextCursor::End);
    // Goes straight into the body document, which keeps the image as a resource under a generated
    // name. The save has to fetch it from there.
    end.insertImage(blue);
    const std::string saved = w.SavedRtf();
    EXPECT_EQ(reports_test::rtfProblem(saved), "");
    std::vector<QImage> again;
    // The loop may run over a member of the temporary Document because binding to a data member
    // keeps the whole object alive. A call that returned a reference into the temporary would not
    // do so before C++23.
    for (const kavro::rtf::Paragraph& p : kavro::rtf::parse(saved).paragraphs)
        for (const kavro::rtf::Run& r : p.runs)
            if (r.picture) {
                QImage img;
                // The stored bytes are a complete image file which Qt can decode by itself. The
                // assertion stops the test at the first picture that cannot be read.
                ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(r.picture->data.data()),
                                             int(r.picture->data.size())));
                again.push_back(img);
                // The first picture is the report's sketch, whose goal sizes of 120 x 90 twips
                // must pass through the editor unchanged.
                if (again.size() == 1) {
                    EXPECT_EQ(r.picture->widthTwips, 120);
                    EXPECT_EQ(r.picture->heightTwips, 90);
                }
            }
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].pixel(2, 2), qRgb(255, 0, 0));
    // The size and the colour together show that the second picture is the inserted blue one and
    // not the sketch written twice.
    EXPECT_EQ(again[1].size(), QSize(4, 4));
    EXPECT_EQ(again[1].pixel(1, 1), qRgb(0, 0, 255));

    ASSERT_TRUE(w.SaveTo(w.SaveFileName()));
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";
    const std::string home = root_ + "/lo-home";
    std::filesystem::create_directories(home);
    const std::string cmd = "cd '" + root_ + "' && env HOME='" + home + "' soffice -env:UserInstallation=file://" + root_ +
                            "/lo-profile --headless --norestore --convert-to html --outdir '" + root_ + "/out' '" +
                            w.SaveFileName() + "' > '" + root_ + "/soffice.log' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(root_ + "/soffice.log");
    const std::string html = read(root_ + "/out/raport.html");
    std::size_t imgs = 0;
    for (std::size_t p = html.find("<img"); p != std::string::npos; p = html.find("<img", p + 1)) ++imgs;
    EXPECT_EQ(imgs, 2u) << html;
}

TEST_F(WindowsTest, EditorShowsMetafileSketchesInsertsWmfFilesAndKeepsThemThroughSave) {
    namespace mt = kavro::metafile::testing;
    // The sketch as the sketch window draws it: a white field, a red marker.
    mt::Wmf sketch;
    // Pens and brushes are numbered in the order they are made, and select() goes by that number:
    // white pen 0, white brush 1, then pen 2 and the red brush 3. An object added in between
    // shifts the numbers after it.
    sketch.window(0, 0, 560, 220).pen(0, 1, mt::rgbRef(255, 255, 255)).select(0);
    sketch.brush(0, mt::rgbRef(255, 255, 255)).select(1).rectangle(0, 0, 500, 200);
    sketch.pen(5, 0, 0).select(2).brush(0, mt::rgbRef(255, 0, 0)).select(3).rectangle(100, 50, 200, 150);
    const std::string sketchWmf = sketch.bytes();
    std::string bytes = EncodeReportLine("SZKIC", kReportTitle) + "\r\n";
    // The sizes are those of 560 x 220 pixels at 96 to the inch: 560 * 15 = 8400 and 220 * 15 =
    // 3300 twips, and 560 * 2540 / 96 = 14816.7, rounded to 14817. The line ends in two carriage
    // returns and a line feed, which the conversion has to take as well.
    bytes += "@RYS{\\pict\\wmetafile8\\picw14817\\pich5821\\picwgoal8400\\pichgoal3300\r\r\n";
    bytes += "@RYS" + QByteArray::fromStdString(sketchWmf).toHex().toUpper().toStdString() + "}\\par\r\n";
    bytes += EncodeReportLine("Koniec", kReportBody) + "\r\n";
    write(bin("wyniki.tmp"), bytes);
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());

    TWordPadForm w(projectDir(), "robocza");
    std::vector<QImage> shown = documentImages(w.Body());
    ASSERT_EQ(shown.size(), 1u) << "the report's metafile sketch is not shown";
    const QImage& s = shown[0];
    // Compares the proportions by multiplying crosswise, which avoids rounding: an image of 560 x
    // 220 gives 560 * 3300 = 220 * 8400 = 1848000.
    EXPECT_EQ(s.width() * 3300, s.height() * 8400);
    // The marker covers 100 to 200 across and 50 to 150 down. Column 150 at half height, 110 of
    // 220, is inside it; column 300 is to its right but still on the white field. Both are scaled
    // to the width the image was drawn in.
    EXPECT_EQ(s.pixel(s.width() * 150 / 560, s.height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(s.pixel(s.width() * 300 / 560, s.height() / 2), qRgb(255, 255, 255));

    // "&Rysunek (bmp, wmf)" with a placeable WMF of 1 x 0.5 inch, blue.
    mt::Wmf blue;
    blue.pen(5, 0, 0).select(0).brush(0, mt::rgbRef(0, 0, 255)).select(1).rectangle(0, 0, 1440, 720);
    const std::string file = blue.placeable(0, 0, 1440, 720, 1440);
    write(root_ + "/niebieski.wmf", file);
    // Plain text under the name of a metafile, for the case in which the chosen file holds no
    // picture.
    write(root_ + "/pusty.wmf", "nie rysunek");
    QTextCursor end(w.Body());
    end.movePosition(QTextCursor::End);
    w.WPRichText1->setTextCursor(end);
    QAction* insert = menuAction(w.MainMenu, {QStringLiteral("&Wstaw"), QStringLiteral("&Rysunek (bmp, wmf)")});
    ASSERT_NE(insert, nullptr);
    // ChoosePicture takes the place of the file dialog, so the menu action runs through without a
    // window to click in.
    w.ChoosePicture = [&] { return QString::fromStdString(root_ + "/pusty.wmf"); };
    insert->trigger();
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown().back().message.text, "Brak grafiki w pliku \r" + root_ + "/pusty.wmf");
    w.ChoosePicture = [&] { return QString::fromStdString(root_ + "/niebieski.wmf"); };
    insert->trigger();
    shown = documentImages(w.Body());
    // The sketch and the blue picture. The failed insert before must have left nothing in the
    // document.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].pixel(shown[1].width() / 2, shown[1].height() / 2), qRgb(0, 0, 255));

    // Saved as metafiles with their sizes, the bytes as they came.
    const std::string saved = w.SavedRtf();
    EXPECT_EQ(reports_test::rtfProblem(saved), "");
    // Copies of the pictures are kept, since the parsed document is gone after the loop.
    std::vector<kavro::rtf::Picture> pictures;
    for (const kavro::rtf::Paragraph& p : kavro::rtf::parse(saved).paragraphs)
        for (const kavro::rtf::Run& r : p.runs)
            if (r.picture) pictures.push_back(*r.picture);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].kind, kavro::rtf::Picture::Wmf);
    // The metafile is carried along byte for byte. It is drawn for the screen, but the drawing
    // does not replace the original when the document is saved.
    EXPECT_EQ(pictures[0].data, sketchWmf);
    EXPECT_EQ(pictures[0].picw, 14817);
    EXPECT_EQ(pictures[0].pich, 5821);
    EXPECT_EQ(pictures[0].widthTwips, 8400);
    EXPECT_EQ(pictures[0].heightTwips, 3300);
    EXPECT_EQ(pictures[1].kind, kavro::rtf::Picture::Wmf);
    // Compared with bytes() and not with the placeable file that was inserted: the placeable
    // header is dropped on saving. The size it gave lives on in the picture's numbers, 1 inch
    // being 2540 hundredths of a millimetre and 1440 twips.
    EXPECT_EQ(pictures[1].data, blue.bytes());
    EXPECT_EQ(pictures[1].picw, 2540);
    EXPECT_EQ(pictures[1].pich, 1270);
    EXPECT_EQ(pictures[1].widthTwips, 1440);
    EXPECT_EQ(pictures[1].heightTwips, 720);
    // The same numbers in the text of the file, in the order in which the picture's control words
    // are written.
    EXPECT_NE(saved.find("{\\pict\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720"), std::string::npos);

    // LibreOffice reads both pictures back.
    ASSERT_TRUE(w.SaveTo(w.SaveFileName()));
    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";
    const std::string home = root_ + "/lo-home";
    std::filesystem::create_directories(home);
    const std::string cmd = "cd '" + root_ + "' && env HOME='" + home + "' soffice -env:UserInstallation=file://" + root_ +
                            "/lo-profile --headless --norestore --convert-to html --outdir '" + root_ + "/out' '" +
                            w.SaveFileName() + "' > '" + root_ + "/soffice.log' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(root_ + "/soffice.log");
    const std::string html = read(root_ + "/out/raport.html");
    std::size_t imgs = 0;
    for (std::size_t p = html.find("<img"); p != std::string::npos; p = html.find("<img", p + 1)) ++imgs;
    EXPECT_EQ(imgs, 2u) << html;
    // At their sizes: 8400 twips is 5.83 in, 1440 twips 1 in.
    EXPECT_NE(html.find("width=\"560\""), std::string::npos) << html;
    // HTML counts 96 pixels to the inch, so a pixel is 15 twips: 8400 / 15 = 560 and 1440 / 15 =
    // 96.
    EXPECT_NE(html.find("width=\"96\""), std::string::npos) << html;
}

// Lists are written with a list table, overrides, \ls and \ilvl, and the
// bullet or number in \listtext for readers without lists. data/ holds
// such a file as written (lists-saved.rtf) and LibreOffice's reading of it
// (lists-saved.html), made by
//   soffice --headless --convert-to html lists-saved.rtf
TEST_F(WindowsTest, ListsAreSavedWithListTablesThatOtherReadersKeep) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Wstęp"));
    // Adds one list item as a new block at the cursor. With fresh set, or when the block before is
    // in no list, it starts a list; otherwise it joins the list of the block before, and style and
    // indent are not used.
    auto item = [&](const char* text, QTextListFormat::Style style, bool fresh, int indent = 1) {
        c.insertBlock();
        c.insertText(QString::fromUtf8(text));
        if (fresh || !c.block().previous().textList()) {
            QTextListFormat f;
            f.setStyle(style);
            f.setIndent(indent);
            c.createList(f);
        } else {
            c.block().previous().textList()->add(c.block());
        }
    };
    item("kropka raz", QTextListFormat::ListDisc, true);
    item("kropka dwa", QTextListFormat::ListDisc, false);
    item("numer jeden", QTextListFormat::ListDecimal, true);
    item("numer dwa", QTextListFormat::ListDecimal, false);
    item("numer trzy", QTextListFormat::ListDecimal, false);
    c.insertBlock();
    // Works because the block before is a list item; after a plain paragraph textList() would be
    // null here.
    c.block().textList()->remove(c.block());  // a new block stays in the list before
    c.insertText(QStringLiteral("Przerwa"));
    // Started fresh after the plain paragraph, so that it has to count from 1 again. Its indent of
    // 2 is written as \ilvl1, since levels in RTF count from 0.
    item("znowu jeden", QTextListFormat::ListDecimal, true, 2);
    const std::string rtf = kavro::reports::DocumentToRtf(doc);
    EXPECT_EQ(reports_test::rtfProblem(rtf), "");
    // The search also hits longer words that begin the same way, such as \pngblip, so this
    // document must hold no PNG picture.
    EXPECT_EQ(rtf.find("\\pn"), std::string::npos) << "the old list form is written";
    // The three lists get the numbers 1 to 3 in their order. The last part is the written-out
    // number of the third item, which shows that \listtext counts along with the list.
    for (const char* part : {"{\\*\\listtable", "{\\*\\listoverridetable", "\\ls1\\ilvl0", "\\ls2\\ilvl0", "\\ls3\\ilvl1",
                             "{\\listtext\\pard\\plain \\u8226?\\tab}", "{\\listtext\\pard\\plain 3.\\tab}"})
        EXPECT_NE(rtf.find(part), std::string::npos) << part << "\n" << rtf;

    // Our reader: the styles, the items kept apart from the text, the lists apart.
    QTextDocument again;
    kavro::reports::LoadRtfDocument(rtf, &again);
    // One introduction, two bullets, three numbers, the break and the last item make 8 blocks,
    // numbered 0 to 7 below. A \listtext read as text or as a paragraph would upset these numbers
    // or texts.
    ASSERT_EQ(again.blockCount(), 8);
    // A block outside a list has no QTextList, and the undefined style stands for that.
    const auto styleAt = [&](int n) {
        const QTextList* l = again.findBlockByNumber(n).textList();
        return l ? l->format().style() : QTextListFormat::ListStyleUndefined;
    };
    EXPECT_EQ(again.findBlockByNumber(1).text(), QStringLiteral("kropka raz"));
    EXPECT_EQ(styleAt(0), QTextListFormat::ListStyleUndefined);
    EXPECT_EQ(styleAt(1), QTextListFormat::ListDisc);
    EXPECT_EQ(styleAt(2), QTextListFormat::ListDisc);
    EXPECT_EQ(styleAt(3), QTextListFormat::ListDecimal);
    EXPECT_EQ(styleAt(5), QTextListFormat::ListDecimal);
    EXPECT_EQ(styleAt(6), QTextListFormat::ListStyleUndefined);
    EXPECT_EQ(styleAt(7), QTextListFormat::ListDecimal);
    // itemText is worked out from the item's place in its list. "3." in block 5 and "1." in block
    // 7 show that the two numbered lists were not joined.
    EXPECT_EQ(again.findBlockByNumber(5).textList()->itemText(again.findBlockByNumber(5)), QStringLiteral("3."));
    EXPECT_EQ(again.findBlockByNumber(7).textList()->itemText(again.findBlockByNumber(7)), QStringLiteral("1."));

    if (std::system("command -v soffice > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice (LibreOffice Writer) is not installed; scripts/install-deps installs it";
    write(root_ + "/lists-saved.rtf", rtf);
    const std::string home = root_ + "/lo-home";
    std::filesystem::create_directories(home);
    const std::string cmd = "cd '" + root_ + "' && env HOME='" + home + "' soffice -env:UserInstallation=file://" + root_ +
                            "/lo-profile --headless --norestore --convert-to html --outdir '" + root_ + "/out' '" +
                            root_ + "/lists-saved.rtf' > '" + root_ + "/soffice.log' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(root_ + "/soffice.log");
    const std::string html = read(root_ + "/out/lists-saved.html");
    std::string flat;  // LibreOffice breaks long lines
    // Turns line ends and tabs into spaces and keeps one space of a run, so a text such as "kropka
    // raz" is found even where the HTML breaks it across two lines.
    for (char ch : html) {
        if (ch == '\n' || ch == '\t' || ch == '\r') ch = ' ';
        if (ch != ' ' || flat.empty() || flat.back() != ' ') flat += ch;
    }
    // One bullet list and two numbered lists, each item once, the old
    // readers' \listtext not doubling the numbers.
    auto count = [&](const std::string& what) {
        std::size_t n = 0;
        for (std::size_t p = flat.find(what); p != std::string::npos; p = flat.find(what, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<ul"), 1u) << html;
    EXPECT_EQ(count("<ol"), 2u) << html;
    // Two bullets, three numbers and the single item of the last list.
    EXPECT_EQ(count("<li"), 6u) << html;
    for (const char* text : {"kropka raz", "kropka dwa", "numer jeden", "numer dwa", "numer trzy", "znowu jeden"})
        EXPECT_EQ(count(text), 1u) << text;
    // In HTML the reader of the page numbers an <ol> itself, so a written "3." would mean that
    // \listtext was taken for part of the item.
    EXPECT_EQ(count("3."), 0u) << "the number is written as text: " << html;
}

TEST_F(WindowsTest, EditorPrintsAllEvenOrOddPages) {
    std::vector<std::string> body;
    // Enough lines for at least three pages, which the even and odd counts below need in order to
    // differ from the whole.
    for (int i = 0; i < 260; ++i) body.push_back("wiersz " + std::to_string(i));
    write(bin("wyniki.tmp"), markup("DŁUGI RAPORT", body));
    ConvertReportToRtf(ReportRtfFile(), ReportTempFile(), projectDir());
    TWordPadForm w(projectDir(), "");
    // Without a rap.rtf the document is empty, with one it is the report.
    ASSERT_GT(w.Body()->blockCount(), 200);
    std::vector<std::string> files;
    // ReportPrinter() gives a reference to the function that supplies the print target, shared by
    // the windows. This one refers to locals of the test, so the usual function must be put back
    // before the test ends.
    kavro::reports::ReportPrinter() = [&](QWidget*, const QString&) {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(150);
        p->setPageSize(QPageSize(QPageSize::A4));
        files.push_back(root_ + "/druk" + std::to_string(files.size()) + ".pdf");
        p->setOutputFileName(QString::fromStdString(files.back()));
        return p;
    };
    // The pages are counted on a printer of the same kind and resolution as the print target,
    // since the count depends on how the text is laid out there.
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    probe.setResolution(150);
    probe.setOutputFileName(QString::fromStdString(root_ + "/probe.pdf"));
    const int pages = w.PageCount(probe);
    ASSERT_GE(pages, 3);
    // Print returns the number of pages it put out. With 5 pages, for example, that is 5 for all,
    // 5 / 2 = 2 even ones and 6 / 2 = 3 odd ones.
    EXPECT_EQ(w.Print(PageSet::All), pages);
    EXPECT_EQ(w.Print(PageSet::Even), pages / 2);
    EXPECT_EQ(w.Print(PageSet::Odd), (pages + 1) / 2);
    // Each print asked for its target once. The check comes before files[0] is read.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(read(files[0]).substr(0, 5), "%PDF-");
    // No target chosen: nothing printed.
    kavro::reports::ReportPrinter() = [](QWidget*, const QString&) { return std::unique_ptr<QPrinter>(); };
    // A null printer stands for a print dialog that was cancelled.
    EXPECT_EQ(w.Print(PageSet::All), 0);
    kavro::reports::ReportPrinter() = kavro::reports::ChooseReportPrinter;
}

TEST_F(WindowsTest, ResultsWindowOpensSavesAndPrints) {
    // The window does not take over the font size of 5: its box shows 9. The two margins are used
    // as they are.
    write(bin("init.INI"), "[Raporty]\r\nFont_size=5\r\nLewy_margines=1\r\nGorny_margines=2\r\n");
    std::string text;
    // 120 lines and the empty one after the last line end: 121 lines.
    for (int i = 1; i <= 120; ++i) text += "linia " + std::to_string(i) + (i == 1 ? " \xBF\xF3\xB3w" : "") + "\r\n";
    write(bin("wyniki.tmp"), text);  // code page 1250: "żółw"
    {
        // The window lives in a block of its own because it writes its settings back when it goes;
        // init.INI is read again after that.
        TEditForm w(60, false);
        EXPECT_EQ(w.ComboBox1->currentText().toStdString(), "9");
        EXPECT_EQ(w.windowTitle().toStdString(), "Wyniki - " + bin("wyniki.tmp"));
        EXPECT_EQ(w.Lines()[0], "linia 1 żółw");
        // 120 lines at 60 to a page. The empty line at the end must not open a third page.
        EXPECT_EQ(w.PageCount(), 2);
        // Closing an unchanged window never asks.
        EXPECT_TRUE(w.CanClose());
        EXPECT_TRUE(ui_.shown().empty());

        ResultsPrintRange page2;
        page2.kind = ResultsPrintRange::Pages;
        page2.fromPage = page2.toPage = 2;
        const std::vector<std::string> printed = w.PrintLines(page2);
        ASSERT_EQ(printed.size(), 2u + 60);
        EXPECT_EQ(printed[2], "  linia 61");
        EXPECT_EQ(printed.back(), "  linia 120");

        w.Editor1->appendPlainText("dopisane");
        // Answers are used up in the order they are queued. Cancel keeps the window open, while No
        // lets it close without saving; the text stays in the editor in both cases and is saved
        // below.
        ui_.queueAnswer(kavro::ui::Button::Cancel);
        EXPECT_FALSE(w.CanClose());
        ui_.queueAnswer(kavro::ui::Button::No);
        EXPECT_TRUE(w.CanClose());
        ASSERT_EQ(ui_.shown().size(), 2u);
        EXPECT_EQ(ui_.shown()[0].message.text, "Tekst został zmieniony, czy chcesz go zachować ?");

        const std::string out = root_ + "/zapis.txt";
        ASSERT_TRUE(w.SaveTo(out));
        const std::string bytes = read(out);
        // The file is written in code page 1250 again: 8 bytes for "linia 1 ", 4 for the word and
        // 2 for the line end make 14. In UTF-8 the word alone would take 7.
        EXPECT_EQ(bytes.substr(0, 14), "linia 1 \xBF\xF3\xB3w\r\n");
        EXPECT_NE(bytes.find("\r\ndopisane"), std::string::npos);
        EXPECT_EQ(w.windowTitle().toStdString(), "Wyniki - " + out);

        w.New1Click();
        EXPECT_EQ(w.windowTitle().toStdString(), "Wyniki - BEZNAZWY");
        int told = 0;
        // The owner of the window is told about a new page length through this callback, here by
        // changing the spin box.
        w.OnLinesPerPage = [&](int n) { told = n; };
        w.w_str->setValue(30);
        EXPECT_EQ(w.LinesPerPage(), 30);
        EXPECT_EQ(told, 30);
        // findText gives -1 for a size the box does not offer, which would clear the selection, so
        // 12 has to be one of its entries.
        w.ComboBox1->setCurrentIndex(w.ComboBox1->findText("12"));
        w.up_marg->setCurrentIndex(4);
    }
    // The settings went back to init.INI.
    const TIniFile ini(bin("init.INI"));
    EXPECT_EQ(ini.ReadInteger("Raporty", "Font_size", 0), 12);
    // Not touched in the window, so the value read at the start is written back unchanged.
    EXPECT_EQ(ini.ReadInteger("Raporty", "Lewy_margines", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Raporty", "Gorny_margines", 0), 4);
}

// The grid's column widths and order come back when the browser opens again.
TEST_F(WindowsTest, BrowserKeepsItsGridLayout) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv. Later
    // on, saved serves just to tell whether the variable was set at all.
    const std::string before = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    file("WCIĘCIE WSTECZ", "tekst");
    std::vector<int> shownWidths;
    {
        Trap7_dlg w(projectDir());
        // With the configuration folder moved under root_, no layout from the user's own settings
        // can get in the way of the defaults.
        EXPECT_EQ(w.DBGrid1->columnWidth(0), 350);  // nothing kept yet: the defaults
        EXPECT_EQ(w.DBGrid1->columnWidth(3), 150);
        w.DBGrid1->setColumnWidth(0, 222);
        // moveSection takes places on the screen and not column numbers. Nothing has been moved
        // yet, so the two are still the same here.
        w.DBGrid1->horizontalHeader()->moveSection(3, 0);  // "Tabela robocza" first
        // The widths are read by column number, which stays the same after the move. The layout is
        // stored when the window goes at the end of this block.
        for (int col = 0; col < 5; ++col) shownWidths.push_back(w.DBGrid1->columnWidth(col));
    }
    const kavro::reports::GridColumns kept = kavro::reports::LoadGridColumns(kavro::reports::kBrowserGridKey, 5);
    EXPECT_EQ(kept.widths, shownWidths);
    EXPECT_EQ(kept.widths[0], 222);
    EXPECT_EQ(kept.widths[3], 150);
    // The order on the screen is now 3, 0, 1, 2, 4. The list gives each column's place in it:
    // column 0 is at place 1, column 3 at place 0 and column 4 still at place 4.
    EXPECT_EQ(kept.positions, (std::vector<int>{1, 2, 3, 0, 4}));
    {
        Trap7_dlg w(projectDir());
        EXPECT_EQ(w.DBGrid1->columnWidth(0), 222);
        for (int col = 0; col < 5; ++col) EXPECT_EQ(w.DBGrid1->horizontalHeader()->visualIndex(col), kept.positions[col]);
    }
    // A broken order is not used; widths are kept to their range.
    kavro::reports::SaveGridColumns(kavro::reports::kBrowserGridKey, {{5, 99999, 60, 60, 60}, {0, 0, 1, 2, 3}});
    const kavro::reports::GridColumns bad = kavro::reports::LoadGridColumns(kavro::reports::kBrowserGridKey, 5);
    // Widths are held between 10 and 2000: 5 becomes 10, 99999 becomes 2000 and 60 stays.
    EXPECT_EQ(bad.widths, (std::vector<int>{10, 2000, 60, 60, 60}));
    // The order {0, 0, 1, 2, 3} has 0 twice and lacks 4, so it is dropped as a whole while the
    // widths are still used.
    EXPECT_TRUE(bad.positions.empty());
    // A layout stored for 5 columns does not fit a grid of 6 and comes back empty.
    EXPECT_TRUE(kavro::reports::LoadGridColumns(kavro::reports::kBrowserGridKey, 6).widths.empty());
    // A variable that was not set before is removed again, since an empty value is not the same as
    // none.
    if (saved) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(WindowsTest, BrowserListsPreviewsMarksJoinsAndDeletes) {
    // The three reports are in the registry before the window opens. The ids of the first and the
    // third are kept to follow them through the steps below, which build on one another.
    const std::int64_t a = file("WCIĘCIE WSTECZ pierwsze", "tekst A");
    file("NIWELACJA drugie", "tekst B {b}");
    const std::int64_t c = file("TACHIMETRIA trzecie", "tekst C");
    Trap7_dlg w(projectDir());
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);
    EXPECT_EQ(w.DBGrid1->item(0, 0)->text().toStdString(), "WCIĘCIE WSTECZ pierwsze");
    EXPECT_EQ(w.DBGrid1->item(0, 3)->text().toStdString(), "robocza");
    w.FormActivate();
    // Activating the window goes to the last report, and the title gives its place and the number
    // of reports.
    EXPECT_EQ(w.CurrentId(), c);
    EXPECT_EQ(w.windowTitle().toStdString(), "Raporty - 3/3");
    EXPECT_NE(w.WPRichText1->toPlainText().toStdString().find("tekst C"), std::string::npos);
    // "Wszystkie" for no filter and one group for each of the three reports.
    ASSERT_EQ(w.cb_zad->count(), 4);
    EXPECT_EQ(w.cb_zad->itemText(0).toStdString(), "Wszystkie");

    // The group filter.
    w.cb_zad->setCurrentIndex(w.cb_zad->findText("NIWELACJA"));
    w.cb_zadChange();
    ASSERT_EQ(w.DBGrid1->rowCount(), 1);
    w.cb_zad->setCurrentIndex(0);
    w.cb_zadChange();
    ASSERT_EQ(w.DBGrid1->rowCount(), 3);

    // Search through the reports' text.
    ui_.queueText(std::string("tekst B {b}"));
    w.rx_findClick();
    EXPECT_EQ(w.DBGrid1->currentRow(), 1);
    EXPECT_EQ(w.WPRichText1->textCursor().selectedText().toStdString(), "tekst B {b}");
    // Goes on from the place just found. The text occurs once, so the second search ends with the
    // message.
    w.rx_find2Click();
    EXPECT_EQ(ui_.shown().back().message.text, "Nie znaleziono");

    // Space marks the current row; the joined print holds the marked reports.
    w.SetCurrentRow(0);
    // The key event is sent to the grid directly and handled before sendEvent returns, so the grid
    // needs neither focus nor a visible window.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(w.DBGrid1, &space);
    EXPECT_EQ(w.DBGrid1->item(0, 0)->checkState(), Qt::Checked);
    // Marked through the browser object this time and not the grid; the joined print has to see
    // both marks.
    w.Browser().SetMarked(c, true);
    int editors = 0;
    // Takes the place of opening the report editor, so the test can count the request and read the
    // joined file itself.
    w.OnOpenEditor = [&] { ++editors; };
    w.RxSpeedButton4Click();
    EXPECT_EQ(editors, 1);
    const std::string joined = read(ReportRtfFile());
    EXPECT_EQ(reports_test::rtfProblem(joined), "");
    EXPECT_NE(joined.find("tekst A"), std::string::npos);
    EXPECT_NE(joined.find("tekst C"), std::string::npos);
    EXPECT_EQ(joined.find("tekst B"), std::string::npos);
    // The joined file keeps the order of the list, and joining leaves the current row where it
    // was.
    EXPECT_LT(joined.find("tekst A"), joined.find("tekst C"));
    EXPECT_EQ(w.CurrentId(), a);

    // A double click on the tool panel writes the current report's RTF.
    w.Panel1DblClick();
    EXPECT_EQ(read(bin("wynik.rtf")), w.Browser().ReportRtf(a));
    EXPECT_NE(read(bin("wynik.rtf")).find("tekst A"), std::string::npos);

    // An edit of the preview is stored back.
    w.WPRichText1->setPlainText("poprawiony");
    // Stores into the current report, which is still the first one from the row set above.
    w.SpeedButton1Click();
    EXPECT_NE(w.Browser().ReportRtf(a).find("poprawiony"), std::string::npos);

    // Deleting asks first.
    w.SetCurrentRow(0);
    // The first answer keeps the report and the second deletes it, so the count stays at 3 before
    // it drops to 2.
    ui_.queueAnswer(kavro::ui::Button::No);
    w.RxSpeedButton5Click();
    EXPECT_EQ(w.DBGrid1->rowCount(), 3);
    ui_.queueAnswer(kavro::ui::Button::Yes);
    w.RxSpeedButton5Click();
    EXPECT_EQ(w.DBGrid1->rowCount(), 2);
    EXPECT_NE(ui_.shown().back().message.text.find("Czy na pewno usunąć raport \"WCIĘCIE WSTECZ pierwsze\" z dnia "),
              std::string::npos);
    // IndexOf gives -1 for an id that is no longer in the list.
    EXPECT_EQ(w.Browser().IndexOf(a), -1);
}

// "Data", "Godz." and "Układ odwz." show their whole texts and heads, in the
// grid's font whatever its size, also over narrower widths kept from before.
TEST_F(WindowsTest, BrowserColumnsFitTheirTexts) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    // Set before the two file() calls, which pass the options on through ctx_.
    options_.Projection = 3;
    file("WCIĘCIE WSTECZ", "tekst");
    file("NIWELACJA", "tekst");
    // Widths of 40, 30 and 40 for columns 1, 2 and 4 are too narrow for their texts, so the window
    // has to widen them. Columns 0 and 3 get 350 and 150 and must be left alone.
    kavro::reports::SaveGridColumns(kavro::reports::kBrowserGridKey, {{350, 40, 30, 150, 40}, {0, 1, 2, 3, 4}});
    const QFont normal = QApplication::font();
    for (int points : {9, 16}) {
        SCOPED_TRACE(points);
        QFont f = normal;
        f.setPointSize(points);
        // Set before the window is built, which then takes over the font for its grid and heads.
        QApplication::setFont(f);
        {
            Trap7_dlg w(projectDir());
            w.show();
            ASSERT_EQ(w.DBGrid1->rowCount(), 2);
            QHeaderView* head = w.DBGrid1->horizontalHeader();
            // The room the style leaves on both sides of a cell's text, and after it the same for
            // a head. Without it a width could pass the test while the text is still cut off.
            const int cellMargin = 2 * (w.DBGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            const int headMargin = 2 * w.DBGrid1->style()->pixelMetric(QStyle::PM_HeaderMargin);
            // Checks the head and each row's text, since either may be the longer one.
            for (int col : {1, 2, 4}) {
                const QString title = w.DBGrid1->horizontalHeaderItem(col)->text();
                SCOPED_TRACE(title.toStdString());
                EXPECT_GE(head->sectionSize(col), head->fontMetrics().horizontalAdvance(title) + headMargin);
                for (int r = 0; r < w.DBGrid1->rowCount(); ++r) {
                    const QString text = w.DBGrid1->item(r, col)->text();
                    EXPECT_GE(w.DBGrid1->columnWidth(col), w.DBGrid1->fontMetrics().horizontalAdvance(text) + cellMargin)
                        << text.toStdString();
                }
            }
            EXPECT_EQ(w.DBGrid1->columnWidth(0), 350);  // the others as kept
            EXPECT_EQ(w.DBGrid1->columnWidth(3), 150);
            // A column the user narrows stays so.
            const int narrow = head->minimumSectionSize() + 2;
            w.DBGrid1->setColumnWidth(1, narrow);
            // Activating again must not fit the columns once more, or the user's own width would
            // be lost whenever the window is activated.
            w.FormActivate();
            EXPECT_EQ(w.DBGrid1->columnWidth(1), narrow);
        }
        // The window stored its own widths when it closed, so the narrow ones are put back for the
        // next font size.
        kavro::reports::SaveGridColumns(kavro::reports::kBrowserGridKey, {{350, 40, 30, 150, 40}, {0, 1, 2, 3, 4}});
    }
    // The font belongs to the whole application and would otherwise stay for the tests that
    // follow.
    QApplication::setFont(normal);
    if (saved) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// Runs `work` on the modal dialog of type D that the next step opens.
template <class D> void onModal(std::function<void(D*)> work, bool* seen) {
    // A timer of 0 fires from the event loop, and the next loop to run is the one inside the modal
    // dialog. So this is called just before the step that opens the dialog, and whatever seen and
    // work refer to must live until the dialog has closed.
    QTimer::singleShot(0, [work, seen] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!d) {
            // A dialog of another type is closed, so that the test goes on and fails on the flag
            // still being false instead of waiting for ever.
            if (QWidget* other = QApplication::activeModalWidget()) static_cast<QDialog*>(other)->reject();
            return;
        }
        *seen = true;
        work(d);
    });
}

// "Czcionka" sets the editor's fixed-pitch font; "Ustawienia drukarki" the
// page that later prints use.
TEST_F(WindowsTest, ResultsWindowFontAndPrinterSetup) {
    write(bin("init.INI"), "[Raporty]\r\nFont_size=9\r\n");
    std::string text;
    for (int i = 1; i <= 5; ++i) text += "linia " + std::to_string(i) + "\r\n";
    write(bin("wyniki.tmp"), text);
    // The family that is really drawn for Courier New on this machine. The test picks it and
    // compares with it, and so does not depend on which fonts are installed.
    const QString mono = QString::fromStdString(kavro::gdi::drawingFamily("Courier New"));
    {
        TEditForm w(60, false);
        w.show();
        ASSERT_NE(w.font1, nullptr);
        ASSERT_NE(w.printsetup1, nullptr);
        EXPECT_EQ(w.font1->text(), "Czcionka");
        EXPECT_EQ(w.printsetup1->text(), "Ustawienia drukarki");

        bool fontDialog = false;
        // Queued before the click, because the click does not return until the dialog is closed.
        onModal<QFontDialog>(
            [&](QFontDialog* d) {
                QFont f(mono);
                f.setPointSize(14);
                d->setCurrentFont(f);
                d->accept();
            },
            &fontDialog);
        QTest::mouseClick(w.font1, Qt::LeftButton);
        ASSERT_TRUE(fontDialog);
        EXPECT_EQ(w.Editor1->font().family(), mono);
        EXPECT_EQ(w.Editor1->font().pointSize(), 14);
        // The size box follows a size chosen in the dialog.
        EXPECT_EQ(w.ComboBox1->currentText(), "14");
        // Cancelled: the font stays.
        bool again = false;
        onModal<QFontDialog>([](QFontDialog* d) { d->reject(); }, &again);
        QTest::mouseClick(w.font1, Qt::LeftButton);
        ASSERT_TRUE(again);
        EXPECT_EQ(w.Editor1->font().pointSize(), 14);

        // Without a set-up there is no page of its own, which the empty optional stands for.
        EXPECT_FALSE(w.PrintPage().has_value());
        bool setup = false;
        // Any dialog passes for QDialog, so the right one is recognised by the names of its boxes.
        // If they are missing it is rejected, and the check for a page after it fails.
        onModal<QDialog>(
            [](QDialog* d) {
                auto* paper = d->findChild<QComboBox*>(QStringLiteral("paper"));
                auto* orientation = d->findChild<QComboBox*>(QStringLiteral("orientation"));
                if (!paper || !orientation) return d->reject();
                paper->setCurrentIndex(paper->findText(QStringLiteral("A5")));
                orientation->setCurrentIndex(orientation->findText(QStringLiteral("pozioma")));
                // The button is clicked instead of calling accept(), so the dialog's own handling
                // of OK runs too.
                if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("ok"))) QTest::mouseClick(ok, Qt::LeftButton);
            },
            &setup);
        QTest::mouseClick(w.printsetup1, Qt::LeftButton);
        ASSERT_TRUE(setup);
        ASSERT_TRUE(w.PrintPage().has_value());
        EXPECT_EQ(w.PrintPage()->orientation(), QPageLayout::Landscape);
        EXPECT_EQ(w.PrintPage()->pageSize().id(), QPageSize::A5);

        // The print takes that page.
        const std::string pdf = root_ + "/wyniki.pdf";
        // The target sets no paper size, so the size of the PDF page can come from the window's
        // set-up.
        kavro::reports::ReportPrinter() = [&](QWidget*, const QString&) {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setResolution(150);
            p->setOutputFileName(QString::fromStdString(pdf));
            return p;
        };
        w.Print1Click();
        // Put back before the next assertion, which may leave the test while the function still
        // refers to the local path.
        kavro::reports::ReportPrinter() = kavro::reports::ChooseReportPrinter;
        double width = 0, height = 0;
        ASSERT_TRUE(reports_test::LibreOffice::pdfPageCm(read(pdf), width, height));
        // A5 is 14.8 x 21.0 cm upright, so width and height change places when it lies. The
        // tolerance of half a millimetre allows for rounding in the PDF.
        EXPECT_NEAR(width, 21.0, 0.05);  // A5 lying
        EXPECT_NEAR(height, 14.8, 0.05);
    }
    const TIniFile ini(bin("init.INI"));
    // The size from the font dialog is stored when the window goes, in place of the 9 it started
    // with.
    EXPECT_EQ(ini.ReadInteger("Raporty", "Font_size", 0), 14);
}

}  // namespace
