// The report windows reached the way a user reaches them: "&Raporty" in the
// main menu opens the one register browser, which lists, previews, deletes
// and files the old journal; its print opens the report editor; a listing
// opens the results window.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <filesystem>

#include "core/reports/markup.h"
#include "core/reports/register.h"
#include "core/reports/window/TEditForm.h"
#include "core/reports/window/TWordPadForm.h"
#include "core/reports/window/Trap7_dlg.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"

namespace {

using kavro::mainwindow::CommandId;

// Collects the open windows whose content is a T, in the order of subWindowList(). The result is a
// list of its own, so windows may be closed while looping over it.
template <typename T>
std::vector<T*> windowsOf(TMainForm& form) {
    std::vector<T*> found;
    for (QMdiSubWindow* s : form.MdiArea()->subWindowList())
        if (auto* w = qobject_cast<T*>(s->widget())) found.push_back(w);
    return found;
}

// Files reports the way the program does: the text goes into wyniki.tmp, and SaveReportToRegistry
// takes it from there into the project's register.
class ReportFormsTest : public MainFormFixture {
protected:
    std::string project() const { return ProjectsDir + "/Projekt 1"; }
    void fileReport(const std::string& title, const std::string& line) {
        // The file is replaced on each call, so a report must be filed before the next one is
        // written.
        write(ProgramBinFile("wyniki.tmp"),
              EncodeReportLine(title, kReportTitle) + "\r\n" + EncodeReportLine(line, kReportBody) + "\r\n");
        ReportSaveContext ctx;
        ctx.projectDir = project();
        ctx.options = GlobalOptions;
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_GT(SaveReportToRegistry(0, "", "", ctx), 0);
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps the "\r\n" line ends exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// The report editor opens at a size to read a page by and fully inside the
// main window's area.
TEST_F(ReportFormsTest, TheEditorOpensAtASensibleSizeFullyInside) {
    kavro::mainwindow::RegisterReportWindows();
    auto form = start();
    ASSERT_TRUE(form->Usable());
    // The large window has room for a comfortable size; in the small one the room itself sets the
    // limit.
    for (const QSize mainSize : {QSize(1280, 900), QSize(640, 480)}) {
        SCOPED_TRACE(mainSize.width());
        form->resize(mainSize);
        QApplication::processEvents();
        // The part of the area on screen (scroll bars take their part).
        const auto roomNow = [&] {
            QWidget* view = form->MdiArea()->viewport();
            const QRect screen = view->screen()->availableGeometry();
            // The screen's rectangle is moved into the viewport's coordinates and cut with the
            // viewport, so a main window reaching past the screen edge counts only with its
            // visible part.
            return view->rect() & QRect(view->mapFromGlobal(screen.topLeft()), screen.size());
        };
        ASSERT_FALSE(roomNow().isEmpty());
        // Later editors open while earlier ones are still there, and must fit inside just the
        // same.
        for (int i = 0; i < 3; ++i) {
            kavro::mainwindow::TReportEditorForm* w = kavro::mainwindow::OpenReportEditor(*form);
            ASSERT_NE(w, nullptr);
            QApplication::processEvents();
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            ASSERT_NE(sub, nullptr);
            // A sub-window's geometry is relative to the viewport, the same coordinates as the
            // room, so the two compare directly.
            const QRect g = sub->geometry();
            // Measured again after opening, since scroll bars may have come or gone.
            const QRect room = roomNow();
            EXPECT_TRUE(room.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
            const int bar = form->MdiArea()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // One scroll bar's width is allowed for. In a room 640 wide with a bar of 16, at least
            // 624 is expected; in a room of 1200, the full 760.
            EXPECT_GE(g.width(), std::min(760, room.width() - bar));
            EXPECT_GE(g.height(), std::min(600, room.height() - bar));
        }
        for (auto* w : windowsOf<kavro::mainwindow::TReportEditorForm>(*form))
            qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QApplication::processEvents();
    }
    kavro::mainwindow::UnregisterReportWindows();
}

TEST_F(ReportFormsTest, TheReportsCommandOpensTheOneBrowser) {
    kavro::mainwindow::RegisterReportWindows();
    auto form = start();
    ASSERT_TRUE(form->Usable());
    GlobalOptions->ProjectFolder = "Projekt 1";
    // No answer is queued for the filing below, so the question before saving is switched off.
    GlobalOptions->ConfirmReportSave = false;
    std::filesystem::create_directories(project());
    fileReport("WCIĘCIE WSTECZ - zad 1", "wiersz pierwszego");
    fileReport("TACHIMETRIA - st 2", "wiersz drugiego");
    // An older journal with one report.
    write(project() + "/wyniki.geo", EncodeReportLine("12.3.98", kReportDate) + "\r\n" +
                                          EncodeReportLine("NIWELACJA - stary", kReportTitle) + "\r\n" +
                                          EncodeReportLine("wiersz z dziennika", kReportBody) + "\r\n");

    QAction* reports = kavro::mainwindow::CommandAction(*form, CommandId::Raporty1);
    ASSERT_NE(reports, nullptr);
    ASSERT_TRUE(reports->isEnabled());
    reports->trigger();
    QApplication::processEvents();
    auto browsers = windowsOf<kavro::mainwindow::TReportBrowserForm>(*form);
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_EQ(browsers[0]->ModuleKind, 7);
    Trap7_dlg* b = browsers[0]->Content();
    // The journal was filed and renamed.
    EXPECT_FALSE(std::filesystem::exists(project() + "/wyniki.geo"));
    EXPECT_TRUE(std::filesystem::exists(project() + "/wyniki.ge_"));
    // Two reports filed above and one from the journal, which comes last, in row 2.
    ASSERT_EQ(b->DBGrid1->rowCount(), 3);
    EXPECT_EQ(b->DBGrid1->item(2, 0)->text().toStdString(), "NIWELACJA - stary");
    // The journal's short date "12.3.98" is shown with two-digit day and month and a four-digit
    // year.
    EXPECT_EQ(b->DBGrid1->item(2, 1)->text().toStdString(), "12.03.1998");
    // Opened on the last report, previewed.
    EXPECT_EQ(b->DBGrid1->currentRow(), 2);
    EXPECT_NE(b->WPRichText1->toPlainText().toStdString().find("wiersz z dziennika"), std::string::npos);
    EXPECT_EQ(browsers[0]->windowTitle().toStdString(), "Raporty - 3/3");
    // This also chooses the report that is deleted further down, so the later checks depend on it.
    b->SetCurrentRow(0);
    EXPECT_NE(b->WPRichText1->toPlainText().toStdString().find("wiersz pierwszego"), std::string::npos);

    // A second command brings the same window up.
    reports->trigger();
    QApplication::processEvents();
    EXPECT_EQ(windowsOf<kavro::mainwindow::TReportBrowserForm>(*form).size(), 1u);

    // Deleting the current report.
    ui.queueAnswer(kavro::ui::Button::Yes);
    // Row 0 is current, so "wiersz pierwszego" goes and the other two stay.
    b->RxSpeedButton5Click();
    EXPECT_EQ(b->DBGrid1->rowCount(), 2);

    // The joined print of the marked reports opens the report editor on rap.rtf.
    b->Browser().MarkAll(true);
    // With both remaining reports marked, the joined text must hold their two lines and nothing of
    // the deleted one.
    b->RxSpeedButton4Click();
    QApplication::processEvents();
    auto editors = windowsOf<kavro::mainwindow::TReportEditorForm>(*form);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->ModuleKind, 16);
    EXPECT_EQ(editors[0]->windowTitle().toStdString(), "Edytor raportów");
    EXPECT_EQ(kavro::mainwindow::CurrentReportEditor(), editors[0]);
    const std::string text = editors[0]->Content()->Body()->toPlainText().toStdString();
    EXPECT_NE(text.find("wiersz drugiego"), std::string::npos);
    EXPECT_NE(text.find("wiersz z dziennika"), std::string::npos);
    EXPECT_EQ(text.find("wiersz pierwszego"), std::string::npos);

    // A listing shows the results window.
    write(ProgramBinFile("wyniki.tmp"), "lista kodów\r\n");
    // The window shows what wyniki.tmp holds at this moment, so the file is written first. The
    // second call below must reuse the window.
    ShowResultsWindow();
    auto results = windowsOf<kavro::mainwindow::TResultsForm>(*form);
    ASSERT_EQ(results.size(), 1u);
    // The same kind as the report editor; only the C++ type tells the two apart, which is why
    // windowsOf() goes by type.
    EXPECT_EQ(results[0]->ModuleKind, 16);
    EXPECT_EQ(results[0]->Content()->Lines()[0], "lista kodów");
    ShowResultsWindow();
    EXPECT_EQ(windowsOf<kavro::mainwindow::TResultsForm>(*form).size(), 1u);

    // Without a project the command opens nothing.
    for (QMdiSubWindow* s : form->MdiArea()->subWindowList()) delete s;
    QApplication::processEvents();
    // All windows were deleted just before, so a browser found after the command could only be a
    // new one. The pointers taken earlier are no longer valid.
    GlobalOptions->ProjectFolder.clear();
    reports->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(windowsOf<kavro::mainwindow::TReportBrowserForm>(*form).empty());
    kavro::mainwindow::UnregisterReportWindows();
}

}  // namespace

