// Every computation window, opened from its menu command, reads a task
// through its open command: the task-open dialog starts in the task folder,
// a typed name is found whatever its case, a row picked in the list wins over
// a name typed before it, a name typed after a pick wins over the pick, a
// missing name says so and keeps the dialog open, cancelling opens nothing.
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cctype>
#include <functional>
#include <memory>

#include "compute/basic/window/taskopenform.h"
#include "compute/tachymetry/window/tachydialogs.h"
#include "compute/sections/window/sectiontaskforms.h"
#include "compute/transform/transformcontroller.h"
#include "compute/transform/window/TTransfrm.h"
#include "platform/testsupport/qt_widgets_environment.h"
#include "shell/mainwindow/isectform.h"
#include "shell/mainwindow/lineforms.h"
#include "shell/mainwindow/orthoform.h"
#include "shell/mainwindow/tests/calcform_steps.h"
#include "shell/mainwindow/transformform.h"
#include "shell/session/session.h"

namespace {

using kavro::mainwindow::CommandId;

struct WindowCommand {
    CommandId id;
    const char* name;
};

// The windows whose open command goes through a task-open dialog.
const WindowCommand kComputationWindows[] = {
    {CommandId::Biegunowe1, "polar"},
    {CommandId::Ortogonalne1, "orthogonal"},
    {CommandId::Azymutydugocikty1, "azimuths"},
    {CommandId::Przecicia1, "line intersections"},
    {CommandId::Wcicia1, "intersections"},
    {CommandId::Tachimetria1, "tachymetry"},
    {CommandId::Niwelacja1, "levelling"},
    {CommandId::Niwelacjaprecyzyjna1, "precise levelling"},
    {CommandId::Cigpoligonowy1, "traverse"},
    {CommandId::Wyrwnaniecise1, "adjustment"},
    {CommandId::Dziennikktwibokw1, "field book"},
    {CommandId::Obliczanieobjtoci1, "volumes"},
    {CommandId::Przekroje1, "sections"},
    {CommandId::Transformacja1, "transformation"},
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// How the dialog is answered once it shows.
struct Answer {
    std::string typed;      // typed into the name box
    std::string pick;       // a row of the list picked after typing; empty: none
    std::string pickFirst;  // a row picked (clicked) before typing; empty: none
    bool typing = true;     // false: the name box left as it opened
    bool focusList = false; // the list takes the focus (by Tab) first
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
        auto pickRow = [list](const std::string& row) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0).toStdString() == row) {
                    QTreeWidgetItem* item = list->topLevelItem(i);
                    list->setCurrentItem(item);
                    emit list->itemClicked(item, 0);
                }
        };
        if (a.focusList) list->setFocus(Qt::TabFocusReason);
        if (!a.pickFirst.empty()) pickRow(a.pickFirst);
        if (a.typing) {
            // As typed: the box's text replaced by keystrokes, not set.
            name->setFocus();
            name->selectAll();
            name->insert(QString::fromStdString(a.typed));
        }
        if (!a.pick.empty()) pickRow(a.pick);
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

    // The computation window the command opens: its task and its open command.
    struct Window {
        kavro::calc::CalcFrame* frame = nullptr;
        std::function<void()> open;
    };
    Window open(CommandId id) {
        QAction* a = kavro::mainwindow::CommandAction(*form, id);
        if (!a || !a->isEnabled()) return {};
        a->trigger();
        QApplication::processEvents();
        QMdiSubWindow* sub = form->MdiArea()->activeSubWindow();
        if (!sub) return {};
        if (auto* t = qobject_cast<kavro::mainwindow::TTransformForm*>(sub->widget()))
            return {&t->Controller(), [t] { t->Content()->OpenBtn->click(); }};
        if (auto* f = sub->widget()->findChild<Tobliczfrm*>()) return {&f->Frame(), [f] { f->OpenAction->trigger(); }};
        return {};
    }

    // The open command answered by `a`.
    static void pressOpen(Window& w, Answer& a) {
        answerNextDialog(a);
        w.open();
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(TaskOpenWindowsTest, EveryComputationWindowOpensATypedNameWhateverItsCase) {
    for (bool perTable : {false, true}) {
        // With task folders per work table the dialog starts in the work
        // table's folder, made when missing.
        GlobalOptions->TaskFoldersPerTable = perTable;
        const std::string taskFolder = sampleProject() + (perTable ? "/" + GlobalOptions->WorkTableName + ".zad" : "");
        ASSERT_FALSE(GlobalOptions->WorkTableName.empty());
        EXPECT_EQ(std::filesystem::exists(taskFolder), !perTable);
        for (const WindowCommand& c : kComputationWindows) {
            SCOPED_TRACE(std::string(c.name) + (perTable ? ", task folders per table" : ""));
            Window w = open(c.id);
            EXPECT_NE(w.frame, nullptr);
            if (!w.frame) continue;
            kavro::calc::CalcFrame& frame = *w.frame;
            EXPECT_EQ(frame.TaskFolder(), taskFolder);
            const std::string ext = frame.Kind().DefaultExt;
            EXPECT_FALSE(ext.empty());
            // An empty task of the window's kind, named in capitals on disk.
            const std::string file = taskFolder + "/ZAD1." + upper(ext);
            frame.WriteTaskFile(file);
            EXPECT_TRUE(std::filesystem::is_regular_file(file));

            Answer a;
            a.typed = "zad1";
            pressOpen(w, a);
            EXPECT_TRUE(a.shown) << "no task-open dialog";
            EXPECT_FALSE(a.stayedOpen);
            for (const std::string& t : a.others) ADD_FAILURE() << "also shown: " << t;
            EXPECT_EQ(a.folder, taskFolder);
            EXPECT_EQ(frame.TaskFileName, file);
            EXPECT_NE(frame.Caption().find("ZAD1." + upper(ext)), std::string::npos) << frame.Caption();
            for (const auto& m : ui.shown()) ADD_FAILURE() << m.message.text;
            ui.clear();

            form->FreeAllWindows();
            std::filesystem::remove(file);
        }
    }
    GlobalOptions->TaskFoldersPerTable = false;
}

// Two tasks listed: what the typed name, a picked row and Cancel open.
TEST_F(TaskOpenWindowsTest, TheLastChoiceOfRowOrTypedNameWinsAndAMissingNameSaysSo) {
    struct Case {
        const char* what;
        std::string pickFirst;  // task number picked before typing; empty: none
        const char* typed;      // nullptr: nothing typed, the box keeps "*.*"
        std::string pick;       // task number picked after typing; empty: none
        bool cancel;
        std::string opened;     // task number opened; empty: none
        bool focusList = false; // the list takes the focus (by Tab) first
    };
    const Case cases[] = {
        {"typed", "", "zad1", "", false, "1"},
        {"typed, then picked", "", "zad1", "2", false, "2"},
        {"picked, then typed", "2", "zad1", "", false, "1"},
        {"missing name typed, none picked", "", "zad9", "", false, ""},
        {"picked, then a missing name typed", "2", "zad9", "", false, ""},
        {"cancelled", "", "zad1", "", true, ""},
        // The focus gives the list a current row that nobody picked.
        {"list focused, nothing typed or picked", "", nullptr, "", false, "", true},
        {"list focused, then typed", "", "zad1", "", false, "1", true},
    };
    for (CommandId id : {CommandId::Biegunowe1, CommandId::Ortogonalne1, CommandId::Przekroje1, CommandId::Tachimetria1}) {
        Window w = open(id);
        ASSERT_NE(w.frame, nullptr);
        kavro::calc::CalcFrame& frame = *w.frame;
        const std::string folder = frame.TaskFolder();
        const std::string ext = frame.Kind().DefaultExt;
        auto task = [&](const std::string& n) { return "ZAD" + n + "." + upper(ext); };
        frame.WriteTaskFile(folder + "/" + task("1"));
        frame.WriteTaskFile(folder + "/" + task("2"));
        for (const Case& c : cases) {
            SCOPED_TRACE(frame.Kind().Caption + ": " + c.what);
            frame.TaskFileName.clear();
            ui.clear();
            Answer a;
            a.typing = c.typed != nullptr;
            if (c.typed) a.typed = c.typed;
            a.cancel = c.cancel;
            a.focusList = c.focusList;
            if (!c.pickFirst.empty()) a.pickFirst = task(c.pickFirst);
            if (!c.pick.empty()) a.pick = task(c.pick);
            pressOpen(w, a);
            ASSERT_TRUE(a.shown);
            for (const std::string& t : a.others) ADD_FAILURE() << "also shown: " << t;
            EXPECT_EQ(frame.TaskFileName, c.opened.empty() ? std::string() : folder + "/" + task(c.opened));
            // Only a missing name keeps the dialog open, and says which.
            const bool missing = !c.cancel && c.opened.empty();
            EXPECT_EQ(a.stayedOpen, missing);
            std::vector<std::string> messages;
            for (const auto& m : ui.shown()) messages.push_back(m.message.text);
            const std::string box = c.typed ? c.typed : "*.*";
            EXPECT_EQ(messages, missing ? std::vector<std::string>{"Brak pliku " + box + "." + ext}
                                        : std::vector<std::string>{});
        }
        form->FreeAllWindows();
        std::filesystem::remove(folder + "/" + task("1"));
        std::filesystem::remove(folder + "/" + task("2"));
    }
}
