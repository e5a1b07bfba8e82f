// Every computation window, opened from its menu command, reads a task
// through "Otwórz": the task-open dialog starts in the task folder, a typed
// name is found whatever its case, a row picked in the list wins over it and
// cancelling opens nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cctype>
#include <memory>

#include "compute/basic/window/taskopenform.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "compute/sections/window/sectiontaskforms.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/tests/calcform_steps.h"

namespace {

using kavro::mainwindow::CommandId;

struct WindowCommand {
    CommandId id;
    const char* name;
};

// The windows whose "Wczytaj zadanie" goes through the task-open dialog.
const WindowCommand kComputationWindows[] = {
    {CommandId::Biegunowe1, "polar"},
    {CommandId::Ortogonalne1, "orthogonal"},
    {CommandId::Azymutydugocikty1, "azimuths"},
    {CommandId::Przecicia1, "line intersections"},
    {CommandId::Wcicia1, "intersections"},
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// How the dialog is answered once it shows.
struct Answer {
    std::string typed;      // into the name box
    std::string pick;       // a row of the list to make current first; empty: none
    bool cancel = false;
    bool shown = false;
    std::string folder;     // where the dialog started
    std::vector<std::string> others;  // titles of other modal windows closed
    bool stayedOpen = false;          // OK left the dialog open
};

// Answers the open dialog that shows next; any other modal window on the
// way is noted and closed.
void answerNextDialog(Answer& a) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [&a, timer, ticks] {
        if (++*ticks > 500) {
            timer->deleteLater();
            timer->stop();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        QLineEdit* name = nullptr;
        QPushButton *ok = nullptr, *cancel = nullptr;
        QTreeWidget* list = nullptr;
        if (auto* d = qobject_cast<TOpen2_frm*>(modal)) {
            name = d->file_n, ok = d->BitBtn1, cancel = d->BitBtn2, list = d->OvcDataReportView1;
            a.folder = d->Model().Folder;
        } else if (auto* t = qobject_cast<TOpentch_frm*>(modal)) {
            name = t->file_n, ok = t->BitBtn1, cancel = t->BitBtn2, list = t->Lista;
            a.folder = t->Folder();
        } else if (auto* s = qobject_cast<TOpen_prz_frm*>(modal)) {
            name = s->file_n, ok = s->BitBtn1, cancel = s->BitBtn2, list = s->OvcDataReportView1;
            a.folder = s->Model().Folder;
        } else {
            a.others.push_back(modal->windowTitle().toStdString());
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
            return;
        }
        timer->stop();
        timer->deleteLater();
        a.shown = true;
        if (a.cancel) {
            cancel->click();
            return;
        }
        name->setText(QString::fromStdString(a.typed));
        if (!a.pick.empty())
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0).toStdString() == a.pick) list->setCurrentItem(list->topLevelItem(i));
        ok->click();
        // Still open (the name was not found): cancelled, so the test goes on.
        if (modal->isVisible()) {
            a.stayedOpen = true;
            cancel->click();
        }
    });
    timer->start();
}

class TaskOpenWindowsTest : public SampleCalcFixture {
protected:
    void SetUp() override {
        kavro::mainwindow::RegisterOrthoWindow();
        kavro::mainwindow::RegisterLineWindows();
        kavro::mainwindow::RegisterIsectWindow();
        SampleCalcFixture::SetUp();
        // The program's own dialogs, not the fixture's answers.
        kavro::calc::InstallQtTaskFileDialog();
    }
    void TearDown() override {
        SampleCalcFixture::TearDown();
        kavro::mainwindow::UnregisterIsectWindow();
        kavro::mainwindow::UnregisterLineWindows();
        kavro::mainwindow::UnregisterOrthoWindow();
    }

    // The computation window the command opens.
    Tobliczfrm* open(CommandId id) {
        QAction* a = kavro::mainwindow::CommandAction(*form, id);
        if (!a || !a->isEnabled()) return nullptr;
        a->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        return sub ? sub->widget()->findChild<Tobliczfrm*>() : nullptr;
    }

    // "Wczytaj zadanie" answered by `a`.
    static void pressOpen(Tobliczfrm& f, Answer& a) {
        answerNextDialog(a);
        f.OpenAction->trigger();
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TaskOpenWindowsTest, EveryComputationWindowOpensATypedNameWhateverItsCase) {
    for (const WindowCommand& c : kComputationWindows) {
        SCOPED_TRACE(c.name);
        Tobliczfrm* f = open(c.id);
        EXPECT_NE(f, nullptr);
        if (!f) continue;
        kavro::calc::CalcFrame& frame = f->Frame();
        const std::string folder = frame.TaskFolder();
        const std::string ext = frame.Kind().DefaultExt;
        EXPECT_FALSE(ext.empty());
        // An empty task of the window's kind, named in capitals on disk.
        const std::string file = folder + "/ZAD1." + upper(ext);
        frame.WriteTaskFile(file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));

        Answer a;
        a.typed = "zad1";
        pressOpen(*f, a);
        EXPECT_TRUE(a.shown) << "no task-open dialog";
        EXPECT_FALSE(a.stayedOpen);
        for (const std::string& t : a.others) ADD_FAILURE() << "also shown: " << t;
        EXPECT_EQ(a.folder, folder);
        EXPECT_EQ(frame.TaskFileName, file);
        EXPECT_NE(frame.Caption().find("ZAD1." + upper(ext)), std::string::npos) << frame.Caption();
        for (const auto& m : ui.shown()) ADD_FAILURE() << m.message.text;
        ui.clear();

        form->FreeAllWindows();
        std::filesystem::remove(file);
    }
}

TEST_F(TaskOpenWindowsTest, APickedRowWinsOverTheTypedNameAndCancelOpensNothing) {
    for (CommandId id : {CommandId::Biegunowe1, CommandId::Ortogonalne1}) {
        Tobliczfrm* f = open(id);
        ASSERT_NE(f, nullptr);
        kavro::calc::CalcFrame& frame = f->Frame();
        const std::string folder = frame.TaskFolder();
        const std::string ext = frame.Kind().DefaultExt;
        frame.WriteTaskFile(folder + "/ZAD1." + ext);
        frame.WriteTaskFile(folder + "/ZAD2." + ext);

        Answer cancel;
        cancel.typed = "zad1";
        cancel.cancel = true;
        pressOpen(*f, cancel);
        ASSERT_TRUE(cancel.shown);
        EXPECT_TRUE(frame.TaskFileName.empty());

        Answer picked;
        picked.typed = "zad1";
        picked.pick = "ZAD2." + ext;
        pressOpen(*f, picked);
        ASSERT_TRUE(picked.shown);
        EXPECT_EQ(frame.TaskFileName, folder + "/ZAD2." + ext);

        form->FreeAllWindows();
        std::filesystem::remove(folder + "/ZAD1." + ext);
        std::filesystem::remove(folder + "/ZAD2." + ext);
    }
}
