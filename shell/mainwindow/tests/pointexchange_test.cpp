// Point files in the program on the sample project: the work table opened
// from the project tree, then the main menu's "Plik > Import / Eksport >
// Plik tekstowy" and "Leica (GSI)" run on its point-table window, each way,
// through their dialogs; and the coded GSI import from the window's popup.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/pointtable/window/Tfrmbaza.h"
#include "core/store/Ttabele.h"
#include "exchange/points/Tfrmexptxt.h"
#include "exchange/points/Tfrmptxt.h"
#include "exchange/points/Tkodowanie_dlg.h"
#include "exchange/points/gsipoints.h"
#include "exchange/points/pointexchangecommands.h"
#include "exchange/points/pointtext.h"
#include "platform/db/table.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "shell/dialogs/tests/widgettest.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "tools/sampleproject/sampleproject.h"

namespace pointexchange_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TPointTableForm;

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
// the program reads the file. Binary mode keeps the line ends as given.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, so the tests assert that an exported file
// exists before reading it.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file choosers are replaced by functions that answer with a path set by the test, while the
// program's own dialogs really open and are operated from within. Each test opens the work table
// first and then runs menu commands on that window.
class PointExchangeTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleCalcFixture::SetUp());
        // A copy of the real choosers for TearDown, taken before they are replaced. The next line
        // needs a reference, as changes to a copy would not reach the program.
        saved = kavro::exchange::PointExchangeDialogs();
        auto& d = kavro::exchange::PointExchangeDialogs();
        // The path is read when the chooser is called, so a test sets openPath just before the
        // command. The filter is kept for checking afterwards.
        d.Open = [this](QWidget*, const QString& filter) {
            filters.push_back(filter.toStdString());
            return QString::fromStdString(openPath);
        };
        d.OpenMany = [this](QWidget*) { return QStringList{QString::fromStdString(openPath)}; };
        d.Save = [this](QWidget*, const QString& filter, const QString&) {
            filters.push_back(filter.toStdString());
            return QString::fromStdString(savePath);
        };
    }
    void TearDown() override {
        // The choosers are shared by the whole process and the replacements capture this fixture,
        // so the real ones must be back before it is destroyed.
        kavro::exchange::PointExchangeDialogs() = saved;
        SampleCalcFixture::TearDown();
    }

    // "&Projekty", the sample's work table opened from the tree.
    Tfrmbaza* openWorkTable() {
        // Goes the user's way: show the project panel, find the table's row, focus and open it.
        // Any step that fails returns null, which the tests assert on. The returned frame belongs
        // to its window and is not to be deleted.
        QAction* projects = kavro::mainwindow::CommandAction(*form, CommandId::Projekt1);
        if (!projects) return nullptr;
        projects->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        if (!frame) return nullptr;
        kavro::project::ProjectTree& tree = frame->Tree();
        // Refreshes the root before the search, so that the rows match the project on disk.
        tree.Root()->Refresh();
        kavro::project::TreeRow* row = tree.FindTableRow(SampleProjectName, SampleTableName);
        if (!row) return nullptr;
        tree.FocusRow(row);
        tree.OpenFocused();
        QApplication::processEvents();
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TPointTableForm*>(sub->widget())) {
                // Menu commands work on the active window, so the point table is made active
                // before the frame is returned.
                form->MdiArea()->setActiveSubWindow(sub);
                return w->Content();
            }
        return nullptr;
    }
    void trigger(CommandId id) {
        QAction* a = kavro::mainwindow::CommandAction(*form, id);
        ASSERT_NE(a, nullptr);
        // The menu enables its items as it opens.
        if (QMenu* m = qobject_cast<QMenu*>(a->parent())) emit m->aboutToShow();
        // Triggering a disabled action does nothing, so without this check a test would fail later
        // with a less clear cause.
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
        // For a command with a modal dialog this returns after the dialog has closed, so its
        // handler must be set up beforehand.
        a->trigger();
        QApplication::processEvents();
    }
    // The point of that number in the window's table: X, Y, H (none: empty).
    static std::optional<PointRecord> point(Tfrmbaza& w, const std::string& number) {
        // 1e20 stands for a coordinate without a value. T1 below is imported without a height, and
        // its H is expected to be at least that large.
        PointRecord p{number, 1e20, 1e20, 1e20, ""};
        if (!FindPoint(p, nullptr, &w.Table())) return std::nullopt;
        return p;
    }
    std::string scratch(const std::string& name) const { return program.path() + "/" + name; }
    static bool gridShows(Tfrmbaza& w, const QString& text) {
        // Reads the model and not the painted view, so a row scrolled out of sight counts too. The
        // cell's text must match in full.
        QAbstractItemModel* m = w.Grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(r, c)).toString() == text) return true;
        return false;
    }

    kavro::exchange::PointExchangeFileDialogs saved;
    std::string openPath, savePath;
    std::vector<std::string> filters;
};

TEST_F(PointExchangeTest, TextFileBothWays) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    // A file with a title line, semicolons and a decimal comma.
    openPath = scratch("nowe.txt");
    // One coordinate has a decimal comma and the other a decimal point; both must be read, as
    // 5000.1 and 6000.2. The semicolon is the separator, so the comma does not split a field.
    writeFile(openPath, "Nr;X;Y\r\nT1;5000,10;6000.20\r\nT2;5001;6001\r\n");
    // The checks in the handler run just if the dialog opens; the flag makes the test fail when it
    // does not.
    bool shown = false;
    kavro::testing::onModal<Tfrmptxt>([&](Tfrmptxt* d) {
        shown = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Import z pliku : " + openPath);
        // Only "Numer", "X" and "Y", in that order.
        for (int i = 0; i < d->lista->count(); ++i) {
            const QString c = d->lista->item(i)->text();
            d->lista->item(i)->setCheckState(c == "Numer" || c == "X" || c == "Y" ? Qt::Checked : Qt::Unchecked);
        }
        d->ri->click();
        d->eznak->setText(";");
        d->kol->setChecked(true);
        d->OKBtn->click();
    });
    trigger(CommandId::Pliktextowy2);
    EXPECT_TRUE(shown);
    const auto t1 = point(*w, "T1");
    ASSERT_TRUE(t1);
    EXPECT_DOUBLE_EQ(t1->X, 5000.1);
    EXPECT_DOUBLE_EQ(t1->Y, 6000.2);
    EXPECT_GE(t1->H, 1e20);
    // The title line must not come in as a point named "Nr".
    EXPECT_FALSE(point(*w, "Nr"));
    EXPECT_TRUE(gridShows(*w, "T1"));
    // The choices come back at the next opening.
    {
        // A second dialog is built directly on the program's settings file, so whatever it shows
        // must have been stored when the first one was accepted. The checked columns come back as
        // field names, "numer" for "Numer".
        Tfrmptxt again(w->Table(), {ProgramBinFile("init.INI"), {}, {}});
        again.show();
        EXPECT_TRUE(again.ri->isChecked());
        EXPECT_EQ(again.eznak->text().toStdString(), ";");
        EXPECT_TRUE(again.kol->isChecked());
        EXPECT_EQ(again.CheckedColumns(), (std::vector<std::string>{"numer", "x", "y"}));
        again.reject();
    }

    // All marked, then out with a tab and without titles.
    trigger(CommandId::itm_zaz);
    savePath = scratch("wszystkie.txt");
    shown = false;
    kavro::testing::onModal<Tfrmexptxt>([&](Tfrmexptxt* d) {
        shown = true;
        d->rt->click();
        d->nazwy->setChecked(false);
        d->OKBtn->click();
    });
    trigger(CommandId::Pliktextowy1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(filters.back(), "Pliki tekst (*.TXT);;Wszystkie pliki (*.*)");
    ASSERT_TRUE(std::filesystem::exists(savePath));
    const auto lines = kavro::exchange::SplitTextLines(readFile(savePath));
    std::int64_t points = 0;
    {
        // Counts the rows through a separate read-only handle, which the block closes again. With
        // titles switched off there must be one line for each point.
        kavro::db::Table p = kavro::db::Table::open(w->Table().PointTablePath(), kavro::db::OpenMode::ReadOnly);
        for (p.first(); p.hasCurrent() && !p.eof(); p.next()) ++points;
    }
    EXPECT_EQ(static_cast<std::int64_t>(lines.size()), points);
    bool found = false;
    // rfind with position 0 tests whether the line starts with the text. The field between the
    // number and X is empty, hence two tabs, and coordinates have two decimals: 5000.1 is written
    // as 5000.10.
    for (const std::string& l : lines) found = found || l.rfind("T1\t\t5000.10\t6000.20\t", 0) == 0;
    EXPECT_TRUE(found);
    expectNoErrorOrWarning();
}

TEST_F(PointExchangeTest, LeicaGsiBothWays) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    trigger(CommandId::itm_zaz);
    // Out in 16 characters: every marked point of the sample.
    savePath = scratch("pomiar");  // no extension: ".GSI" is added
    trigger(CommandId::N16znakw1);
    EXPECT_EQ(filters.back(), "Pliki Leica GSI (*.GSI);;Wszystkie pliki  (*.*)");
    const std::string written = scratch("pomiar.GSI");
    ASSERT_TRUE(std::filesystem::exists(written));
    // The file is read back with the program's own parser, and each point found in it is compared
    // with the table.
    const auto out = kavro::exchange::ParseGsiPoints(readFile(written));
    ASSERT_FALSE(out.empty());
    for (const PointRecord& p : out) {
        const auto in = point(*w, p.number);
        ASSERT_TRUE(in) << p.number;
        // The tolerance is half a thousandth, the most that rounding to three decimals can change
        // a value.
        EXPECT_NEAR(in->X, p.X, 5e-4);
        EXPECT_NEAR(in->Y, p.Y, 5e-4);
    }
    // Again into an existing file: the user is asked, and No leaves it.
    const std::string before = readFile(written);
    savePath = written;
    // The answer is queued before the command, because the question is asked while the trigger is
    // still running.
    ui.queueAnswer(kavro::ui::Button::No);
    trigger(CommandId::N16znakw1);
    EXPECT_EQ(shownTexts().back(), "Plik już isnieje. Czy kontynuować?");
    EXPECT_EQ(readFile(written), before);

    // In: a new point from an instrument file.
    openPath = scratch("tachimetr.gsi");
    // The leading star marks words of 16 characters. Word 81 goes to Y and word 82 to X, in
    // thousandths: 7580269413 becomes Y = 7580269.413. The zeros filling up the number are
    // dropped, leaving G7.
    writeFile(openPath, "*110001+00000000000000G7 81..00+0000007580269413 82..00+0000005706358790 "
                                    "83..00+0000000000153782 \r\n");
    trigger(CommandId::Leica1);
    const auto g7 = point(*w, "G7");
    ASSERT_TRUE(g7);
    EXPECT_DOUBLE_EQ(g7->X, 5706358.79);
    EXPECT_DOUBLE_EQ(g7->Y, 7580269.413);
    EXPECT_DOUBLE_EQ(g7->H, 153.782);
    EXPECT_TRUE(gridShows(*w, "G7"));
}

TEST_F(PointExchangeTest, CodedGsiFromThePopupAddsItsColumn) {
    Tfrmbaza* w = openWorkTable();
    ASSERT_NE(w, nullptr);
    // The column must be missing at first; otherwise finding it at the end would not show that the
    // import added it.
    ASSERT_FALSE(w->Table().Points.hasField("attr"));
    openPath = scratch("kody.gsi");
    // No star, so the words have 8 characters. The second line is a code block that belongs to K1;
    // its value 00012390 appears in the grid as 12390.
    writeFile(openPath, "110001+000000K1 81..00+00001000 82..00+00002000 \r\n410001+00012390 \r\n");
    QAction* item = nullptr;
    // This command is found by its text among the window's own menus, as it is not taken from the
    // main menu's commands.
    for (QMenu* m : w->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == "import zakodowanych punktów") item = a;
    ASSERT_NE(item, nullptr);
    // The popup is never really opened, so the signal is sent by hand to let it set which items
    // are enabled.
    emit w->PopupMenu()->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    bool shown = false;
    kavro::testing::onModal<Tkodowanie_dlg>([&](Tkodowanie_dlg* d) {
        shown = true;
        d->SpeedButton1->click();
        d->SpeedButton2->click();
    });
    // Returns after the handler has pressed both buttons and the dialog has closed, so the results
    // can be checked right away.
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownTexts().back(), "Importowanie zakończone.");
    ASSERT_TRUE(w->Table().Points.hasField("attr"));
    EXPECT_TRUE(gridShows(*w, "12390"));  // the grid shows the new column
    EXPECT_TRUE(point(*w, "K1"));
}

}  // namespace pointexchange_test
