// The organiser's angle book in the program on the sample project: the
// field-book window opened from "Obliczenia > Dziennik kątów i boków", its
// "Transmisja z Psion XP/LZ" on the transfer window's books page, the book
// sent by an organiser on a pseudo-terminal, and the task it becomes opened
// in the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "compute/basic/window/Tobliczfrm.h"
#include "compute/traverses/fieldbooks/window/Tfrmdzienniki.h"
#include "core/services/taskfolder.h"
#include "devices/serial/testsupport/ptypeer.h"
#include "devices/window/Tfrmpsion.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace fieldbooktransfer_test {

using kavro::mainwindow::CommandId;
using kavro::mainwindow::TCalcForm;
using kavro::transfer::Tfrmpsion;
namespace peer = kavro::devices::testsupport;

class FieldBookTransferTest : public SampleCalcFixture {
protected:
    std::vector<TCalcForm*> bookWindows() const { return calcWindows(28); }
    static QString cell(QTableView* grid, int row, int column) {
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }
    // Plays the user on the transfer window once it is up: the angle book
    // started, the organiser's files sent, the window closed at the end.
    void onTransferWindow(peer::PtyPeer& organiser, const std::string& bytes) {
        QTimer::singleShot(0, [this, &organiser, bytes] {
            auto* d = qobject_cast<Tfrmpsion*>(QApplication::activeModalWidget());
            if (!d) return onTransferWindow(organiser, bytes);
            seen.title = d->windowTitle().toStdString();
            seen.page = d->Notebook1->currentIndex();
            seen.size = d->frameGeometry().size();
            seen.hint = d->sizeHint();
            d->cbkaty->setChecked(true);
            d->BitBtn3->click();
            seen.memo = d->Memo2->toPlainText().toStdString();
            organiser.Send(bytes);
            seen.ended = peer::ProcessUntil([d] { return !d->Running(); });
            QApplication::processEvents();
            d->BitBtn5->click();
        });
    }
    struct {
        std::string title, memo;
        int page = -1;
        QSize size, hint;
        bool ended = false;
    } seen;
};

TEST_F(FieldBookTransferTest, AnAngleBookFromTheOrganiserOpensAsATask) {
    peer::PtyPeer organiser;
    ASSERT_TRUE(organiser.ok());
    GlobalOptions->RecorderPort = organiser.Device();

    QAction* item = kavro::mainwindow::CommandAction(*form, CommandId::Dziennikktwibokw1);
    ASSERT_NE(item, nullptr);
    item->trigger();
    QApplication::processEvents();
    ASSERT_EQ(bookWindows().size(), 1u);
    auto& w = *static_cast<Tfrmdzienniki*>(bookWindows().front()->Content());
    ASSERT_TRUE(w.transm->isEnabled());

    ui.queueText(std::string("pomiar1"));
    onTransferWindow(organiser, "?katy.kat#A\tB\tST1\t0.12\t200.5\t100.0\t300.25&"
                                "C\tD\tST2\t10\t210\t110\t310&!}");
    w.transm->trigger();
    QApplication::processEvents();

    EXPECT_EQ(seen.title, "Transmisja dzienników");
    EXPECT_EQ(seen.page, 1);
    EXPECT_NE(seen.memo.find("Dziennik kątów"), std::string::npos) << seen.memo;
    EXPECT_TRUE(seen.ended);
    EXPECT_LE(seen.size.width(), 1366);
    EXPECT_LE(seen.size.height(), 768);
    EXPECT_LE(seen.hint.width(), 1366);
    EXPECT_LE(seen.hint.height(), 768);
    EXPECT_EQ(ui.prompts(), std::vector<std::string>{"Nazwa zadania: "});

    const std::string task = GetTaskFolder(*GlobalOptions, ProjectsDir) + "/pomiar1.dzi";
    EXPECT_TRUE(std::filesystem::exists(task)) << task;
    EXPECT_EQ(w.Controller().TaskFileName, task);
    // Two rows a station: the left target on the first, the right on the second.
    EXPECT_EQ(cell(w.grd1, 0, 1), "ST1");
    EXPECT_EQ(cell(w.grd1, 0, 2), "A");
    EXPECT_EQ(cell(w.grd1, 1, 2), "B");
    EXPECT_EQ(cell(w.grd1, 0, 3), "0.1200");
    EXPECT_EQ(cell(w.grd1, 1, 4), "300.2500");
    EXPECT_EQ(cell(w.grd1, 2, 1), "ST2");
    EXPECT_EQ(cell(w.grd1, 4, 1), "");
    expectNoErrorOrWarning();
}

}  // namespace fieldbooktransfer_test
