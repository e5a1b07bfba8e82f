// TANGO files as a surveyor reaches them on the sample project: the map
// window of "pomiar", Plik > Eksport > "Tango, Geo-Info V" with a layer's
// "Kod ob." typed in the grid, the file chosen; then a new table's map,
// Plik > Import > "Tango, Geo-Info V wersja 2" twice: the second reading
// adds nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/store/Tlisttabele.h"
#include "core/store/Ttabele.h"
#include "core/store/maptables.h"
#include "core/store/pointtable.h"
#include "exchange/export/window/Tfrmexpms.h"
#include "exchange/tango/tangoformat.h"
#include "platform/ini/bigini.h"
#include "settings/paths.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

namespace tangoform_test {

using kavro::exchange::Tfrmexpms;
using kavro::mainwindow::CommandAction;
using kavro::mainwindow::CommandId;

// Keeps the running program and a log of the file dialogs answered, so a test can check both how
// many appeared and where each one started.
class TangoFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function; the macro makes this
        // one stop too. The project and the three registrations then come before start().
        ASSERT_NO_FATAL_FAILURE(MainFormFixture::SetUp());
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterPointTableWindow();
        kavro::mainwindow::RegisterMapWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
    }
    // The form is a member and would otherwise live until the fixture is destroyed, so it is
    // released here, ahead of the panel's unregistering and the base clean-up.
    void TearDown() override {
        form.reset();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // Answers the next file dialog with `file`.
    void answerFileDialog(const std::string& file) {
        // Call this before the click or trigger that opens the dialog, since that call blocks
        // until the dialog closes. Each call answers one dialog. If no file dialog is on top when
        // the timer fires, nothing is counted and the total checked at the end falls short.
        QTimer::singleShot(0, [this, file] {
            auto* f = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!f) return;
            fileDialogs++;
            // Read before selectFile(), which moves the dialog to the folder of an absolute path
            // and would hide where it started.
            dialogFolders.push_back(f->directory().absolutePath().toStdString());
            f->selectFile(QString::fromStdString(file));
            QMetaObject::invokeMethod(f, "accept");
        });
    }

    // Counts through a second, read-only handle on the table's file. Any name but "points" and "o"
    // counts N. A table that can't be acquired gives -1, which fails the checks for more than 0.
    std::int64_t rows(const std::string& table, const std::string& file) {
        auto t = ProjectTableList->AcquireTable(table);
        if (!t) return -1;
        if (file == "points") return t->Points.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        if (file == "o") return t->O.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
        return t->N.openAnother(kavro::db::OpenMode::ReadOnly).recordCount();
    }

    std::unique_ptr<TMainForm> form;
    int fileDialogs = 0;
    std::vector<std::string> dialogFolders;
};

TEST_F(TangoFormTest, ExportWithTypedCodeThenImportTwiceByIdentifier) {
    kavro::mainwindow::TMapForm* map =
        kavro::mainwindow::OpenMapWindow(*form, ProjectsDir + "/" + SampleProjectName, SampleTableName);
    ASSERT_NE(map, nullptr);
    // Outside the project folder on purpose of the checks below: a remembered folder can then be
    // told from the default one.
    const std::string out = program.path() + "/mapa.tng";
    std::string typed;
    bool dialogSeen = false;
    QAction* exportItem = CommandAction(*form, CommandId::Tango1);
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<Tfrmexpms*>(QApplication::activeModalWidget());
        if (!d) return;
        dialogSeen = true;
        // Every layer chosen; the first one's code typed in its "Kod ob." cell.
        for (int r = 0; r < d->grid->rowCount(); ++r)
            if (d->grid->item(r, 0)->checkState() != Qt::Checked) {
                // F5 goes to the grid, not to a cell, so the row is made current first. Rows
                // already checked are left alone.
                d->grid->setCurrentCell(r, 1);
                QTest::keyClick(d->grid, Qt::Key_F5);
            }
        d->activateWindow();
        d->grid->setFocus();
        d->grid->setCurrentCell(0, 4);
        // Key by key: the first character opens the cell's editor.
        const auto target = [d]() -> QWidget* {
            // Looked up again for each key: "K" goes to the grid and opens the editor, then "O",
            // "D" and "1" go to the visible line edit. Return also goes there, and the cell is
            // read only after that.
            for (QLineEdit* e : d->grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return d->grid;
        };
        for (QChar ch : QString("KOD1")) {
            QTest::keyClicks(target(), QString(ch));
            QApplication::processEvents();
        }
        QTest::keyClick(target(), Qt::Key_Return);
        QApplication::processEvents();
        typed = d->grid->item(0, 4)->text().toStdString();
        // Queued ahead of the click, which blocks in the file dialog.
        answerFileDialog(out);
        d->BitBtn1->click();
    });
    exportItem->trigger();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(typed, "KOD1");
    ASSERT_TRUE(std::filesystem::exists(out));
    std::ifstream f(out, std::ios::binary);
    std::stringstream bytes;
    bytes << f.rdbuf();
    // The export is checked by reading it back: it must hold objects, and the reader must have
    // skipped nothing.
    const kavro::exchange::tango::TangoFile file = kavro::exchange::tango::ReadTango(bytes.str());
    ASSERT_FALSE(file.Objects.empty());
    EXPECT_TRUE(file.Skipped.empty());
    EXPECT_EQ(bytes.str().find('@'), std::string::npos) << "helper points go without numbers";

    // A new table with a map, its map window, the file read twice.
    const std::string project = ProjectsDir + "/" + SampleProjectName;
    ASSERT_TRUE(CreatePointTable(project, "nowa"));
    std::filesystem::create_directories(project + "/nowa.map");
    ASSERT_TRUE(CreateMapTables(project, "nowa"));
    kavro::mainwindow::TMapForm* second = kavro::mainwindow::OpenMapWindow(*form, project, "nowa");
    ASSERT_NE(second, nullptr);
    QAction* importItem = CommandAction(*form, CommandId::TBItem15);
    ASSERT_NE(importItem, nullptr);
    ASSERT_TRUE(importItem->isEnabled());
    answerFileDialog(out);
    importItem->trigger();
    // Counts after the first reading are the baseline for the second; both must be above 0, or the
    // later comparisons would hold for an import that did nothing.
    const std::int64_t points = rows("nowa", "points"), objects = rows("nowa", "o");
    EXPECT_GT(points, 0);
    EXPECT_GT(objects, 0);
    answerFileDialog(out);
    importItem->trigger();
    // One export and two imports.
    EXPECT_EQ(fileDialogs, 3);
    // Each dialog opens where the last file of its kind was; the folders are
    // kept per table in its .grd.
    const std::string outFolder = std::filesystem::path(program.path()).lexically_normal().string();
    ASSERT_EQ(dialogFolders.size(), 3u);
    EXPECT_EQ(dialogFolders[0], std::filesystem::path(project).lexically_normal().string());
    // The first import into "nowa" starts in the project folder although the export has just used
    // another one, because that folder was kept for the other table. The second import starts
    // where the first found its file.
    EXPECT_EQ(dialogFolders[1], std::filesystem::path(project).lexically_normal().string());
    EXPECT_EQ(dialogFolders[2], outFolder);
    {
        TBigIniFile grd(project + "/" + SampleTableName + ".grd");
        EXPECT_EQ(grd.ReadString("io", "sciezka_exportu_tango", ""), program.path() + "/");
        TBigIniFile other(project + "/nowa.grd");
        EXPECT_EQ(other.ReadString("io", "sciezka_importu_tango", ""), program.path() + "/");
        // The default "none" comes back only if the key is absent, so this shows that the export
        // left no folder in the new table's file.
        EXPECT_EQ(other.ReadString("io", "sciezka_exportu_tango", "none"), "none");
    }
    EXPECT_EQ(rows("nowa", "points"), points) << "points found again by their identifiers";
    // The second reading matches points but not objects: 5 objects after the first import would be
    // 10 after the second, with the point count unchanged.
    EXPECT_EQ(rows("nowa", "o"), 2 * objects) << "objects are read again";
}

}  // namespace tangoform_test
