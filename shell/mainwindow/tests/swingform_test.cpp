// "&SWING" in the program on the sample project: from the point-table
// window the dialog shows the map's scale, "&Eksportuj" asks for the file
// and writes the map; a table without a map gets "Brak mapy".
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "core/store/pointtable.h"
#include "exchange/swing/window/Tfrmswing.h"
#include "platform/text/codepage.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/tests/mapwindows_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace swingform_test {

using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// Binary mode keeps the CRLF line ends the export test looks for. A file that can't be opened
// gives an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SwingFormTest : public MapWindowsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first; the sample project and the three copied files must then be
        // on disk before start(), which each test calls itself.
        MapWindowsFixture::SetUp();
        MakeSampleProject(program.path());
        for (const char* f : {"kartk1.hdr", "mapa95.ini", "k1swing.ini"})
            program.write(std::string("bin/") + f, readFile(std::string(KAVRO_SOURCE_DIR) + "/data/bin/" + f));
    }
    static std::string project() { return ProjectsDir + "/" + SampleProjectName; }

    // The table's point-table window made the active child.
    kavro::mainwindow::TPointTableForm* tableWindow(TMainForm& form, const std::string& name) {
        kavro::mainwindow::ShowTableWindows(form, project(), name);
        QApplication::processEvents();
        kavro::mainwindow::TPointTableForm* table = nullptr;
        // With several such windows open the last match wins. With none the result is null, which
        // the callers assert against.
        for (const auto& sub : form.ChildWindows())
            if (auto* w = qobject_cast<kavro::mainwindow::TPointTableForm*>(sub->widget())) table = w;
        // The MDI area activates the QMdiSubWindow wrapped around the form, hence the cast of the
        // parent.
        if (table) form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
        QApplication::processEvents();
        return table;
    }
};

TEST_F(SwingFormTest, ThePointTableWindowWritesItsMapAsSwing) {
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(tableWindow(*form, SampleTableName), nullptr);
    QAction* item = CommandAction(*form, CommandId::SWING1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    const std::string file = program / "mapa.SWG";
    std::string scale;
    int dialogs = 0;
    // Queued before trigger(), which blocks while the dialog is open, so the dialog's own event
    // loop runs this. The locals captured by reference are still alive then.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<kavro::exchange::swing::Tfrmswing*>(QApplication::activeModalWidget());
        if (!d) return;
        scale = d->Label1->text().toStdString();
        // The same order one level down: Button1's click() blocks in the file dialog, so its
        // answer has to be queued first.
        QTimer::singleShot(0, [&] {
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            ++dialogs;
            f->selectFile(QString::fromStdString(file));
            // accept() is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(f, "accept");
        });
        d->Button1->click();
        // The dialog stays open for another file.
        EXPECT_TRUE(d->isVisible());
        d->BitBtn2->click();
    });
    item->trigger();
    EXPECT_EQ(dialogs, 1);
    // rfind from position 0 can match only at the very start: a text beginning with the prefix
    // gives 0, any other gives npos.
    EXPECT_EQ(scale.rfind("Skala 1:", 0), 0u) << scale;
    const std::vector<std::string> shown = shownTexts();
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].rfind("Eksport do formatu SWING zakończony !", 0), 0u);
    const std::string bytes = kavro::text::toUtf8(readFile(file), kavro::text::CodePage::Cp1250);
    EXPECT_EQ(bytes.rfind("SWING.w.1.01.KORDABPOL(C)1993\r\n", 0), 0u);
    EXPECT_NE(bytes.find("SG; sekcja czesci graficznej\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nRO,,,,"), std::string::npos) << "the sample map's areas";
    // Nine bytes: the seven of "SWINGX;" plus CR and LF, so nothing may follow the closing line.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "SWINGX;\r\n");
}

TEST_F(SwingFormTest, ATableWithoutMapGetsBrakMapy) {
    ASSERT_TRUE(CreatePointTable(project(), "nowa"));
    auto form = start();
    ASSERT_TRUE(form->Usable());
    ASSERT_NE(tableWindow(*form, "nowa"), nullptr);
    QAction* item = CommandAction(*form, CommandId::SWING1);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // No answer is queued, as no dialog is expected: the command stays enabled without a map and
    // refuses only when triggered.
    item->trigger();
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Brak mapy"});
}

}  // namespace swingform_test
