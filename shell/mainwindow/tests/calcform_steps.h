#pragma once
// A computation window's run on the sample project, as a user walks it: the
// main window started on the sample with the calculation windows, the
// report printed and filed, the task saved and closed, and reopened from the
// "Obliczenia" branch of the project tree. The fatal checks end the step;
// call the void steps under ASSERT_NO_FATAL_FAILURE.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextDocument>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compute/basic/window/Tobliczfrm.h"
#include "core/pointtable/window/Tfrmbaza.h"
#include "core/reports/register.h"
#include "core/reports/window/TWordPadForm.h"
#include "platform/db/table.h"
#include "project/tree/Tfrmprojekf.h"
#include "project/tree/projecttree.h"
#include "project/tree/rootprojectfoldernode.h"
#include "settings/paths.h"
#include "shell/mainwindow/calcform.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/pointtableform.h"
#include "shell/mainwindow/projectdock.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/tests/mainform_fixture.h"
#include "tools/sampleproject/sampleproject.h"

// The main window on the sample project with the project panel, the
// calculation and point-table windows; the task file dialog answers saveAs.
class SampleCalcFixture : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        MakeSampleProject(program.path());
        kavro::mainwindow::RegisterProjectPanel();
        kavro::mainwindow::RegisterCalcWindows();
        kavro::mainwindow::RegisterPointTableWindow();
        form = start();
        ASSERT_TRUE(form->Usable());
        kavro::calc::TaskFileDialog() = [this](const kavro::calc::FileDialogRequest&) { return saveAs; };
    }
    void TearDown() override {
        form.reset();
        kavro::calc::TaskFileDialog() = nullptr;
        kavro::mainwindow::UnregisterCalcWindows();
        kavro::mainwindow::UnregisterProjectPanel();
        MainFormFixture::TearDown();
    }

    // The open calculation windows whose content passes the test.
    template <class Accept>
    std::vector<kavro::mainwindow::TCalcForm*> calcWindowsWhere(Accept accept) const {
        std::vector<kavro::mainwindow::TCalcForm*> out;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<kavro::mainwindow::TCalcForm*>(sub->widget()); w && accept(*w)) out.push_back(w);
        return out;
    }
    std::vector<kavro::mainwindow::TCalcForm*> calcWindows(int moduleKind) const {
        return calcWindowsWhere([moduleKind](const kavro::mainwindow::TCalcForm& w) { return w.ModuleKind == moduleKind; });
    }

    static std::string sampleProject() { return ProjectsDir + "/" + SampleProjectName; }

    // Whether a cell of the work table's point-table window shows the text.
    static bool pointTableShows(const QString& text) {
        kavro::mainwindow::TPointTableForm table(sampleProject(), SampleTableName);
        if (!table.Content()) {
            ADD_FAILURE() << "the point-table window has no content";
            return false;
        }
        QAbstractItemModel* m = table.Content()->findChild<QTableView*>()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->data(m->index(r, c)).toString() == text) return true;
        return false;
    }

    // The reports of the sample's register whose name holds the text.
    static int filedReports(const std::string& namePart) {
        const std::string registry = ReportRegistryFile(sampleProject());
        if (!std::filesystem::exists(registry)) return 0;
        kavro::db::Table t = kavro::db::Table::open(registry, kavro::db::OpenMode::ReadOnly);
        int n = 0;
        for (t.first(); t.hasCurrent() && !t.eof(); t.next())
            if (t["nazwa"].asString().find(namePart) != std::string::npos) ++n;
        return n;
    }

    // "Drukuj wyniki": the text the report editor shows.
    static void printReport(Tobliczfrm& frame, QString& text) {
        frame.PrintAction->trigger();
        QApplication::processEvents();
        kavro::mainwindow::TReportEditorForm* editor = kavro::mainwindow::CurrentReportEditor();
        ASSERT_NE(editor, nullptr);
        text = editor->Content()->Body()->toPlainText();
    }

    // "Raport": one more report named with the text in the register.
    static void fileReport(Tobliczfrm& frame, const std::string& namePart) {
        const int before = filedReports(namePart);
        frame.ReportAction->trigger();
        QApplication::processEvents();
        EXPECT_EQ(filedReports(namePart), before + 1) << namePart;
    }

    // "Zapisz zadanie" with the dialog answering whatever saveAs holds.
    template <class Content>
    static void saveTask(Content& w) {
        w.Frame().SaveAction->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(w.Controller().Modified);
    }
    static void closeWindow(QWidget* win) {
        qobject_cast<QMdiSubWindow*>(win->parentWidget())->close();
        QApplication::processEvents();
    }
    // Saved as the path (in the window's caption then), and closed.
    template <class Content>
    void saveAsAndClose(Content& w, QWidget* win, const std::string& path, const QString& title) {
        saveAs = path;
        saveTask(w);
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(win->windowTitle(), title);
        closeWindow(win);
    }

    // The single task under "Obliczenia > <kind>" of the project tree opened;
    // at >= 0 is the kind's place in the branch.
    void openTaskFromTree(const std::string& kind, int at = -1) {
        QAction* projects = kavro::mainwindow::CommandAction(*form, kavro::mainwindow::CommandId::Projekt1);
        ASSERT_NE(projects, nullptr);
        projects->trigger();
        Tfrmprojekf* frame = kavro::mainwindow::ProjectTreeFrame(*form);
        ASSERT_NE(frame, nullptr);
        kavro::project::ProjectTree& tree = frame->Tree();
        tree.Root()->Refresh();
        kavro::project::TreeRow* p = tree.FindProjectRow(SampleProjectName);
        ASSERT_NE(p, nullptr);
        tree.Model.Expand(p);
        kavro::project::TreeRow* branch = nullptr;
        for (int i = 0; i < p->Count(); ++i)
            if (p->Child(i)->Text == "Obliczenia") branch = p->Child(i);
        ASSERT_NE(branch, nullptr);
        kavro::project::TreeRow* row = nullptr;
        if (at >= 0) {
            ASSERT_LT(at, branch->Count());
            row = branch->Child(at);
            ASSERT_EQ(row->Text, kind);
        } else {
            for (int i = 0; i < branch->Count(); ++i)
                if (branch->Child(i)->Text == kind) row = branch->Child(i);
            ASSERT_NE(row, nullptr) << kind;
        }
        ASSERT_EQ(row->Count(), 1);
        tree.FocusRow(row->Child(0));
        tree.OpenFocused();
        QApplication::processEvents();
    }

    // No error or warning was shown on the way.
    void expectNoErrorOrWarning() const {
        for (const auto& shown : ui.shown())
            EXPECT_TRUE(shown.message.icon != kavro::ui::Icon::Error && shown.message.icon != kavro::ui::Icon::Warning)
                << shown.message.text;
    }

    std::unique_ptr<TMainForm> form;
    std::optional<std::string> saveAs;
};
