/*
 * Writes the current project and the open document windows to an INI file and rebuilds them at the
 * next start. Both directions share one numbering: each kind has a count under "ile" and its
 * entries run from 1 to that count. Reopening sets up the project's table list and base tables
 * first, because window openers may read them. Errors derived from std::exception are shown to the
 * user rather than passed on.
 */
#include "shell/mainwindow/layout.h"

#include <unistd.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/store/Tlisttabele.h"
#include "platform/db/table.h"
#include "platform/fs/fs.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ini/initext.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/TFormKavroMDI.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/projectcaption.h"
#include "shell/mainwindow/windowopeners.h"
#include "shell/session/session.h"

namespace {

constexpr const char* kBaseSection = "Dane podstawowe";
constexpr const char* kWorkKey = "Nazwa roboczego";
constexpr const char* kBaseNameKey = "Nazwa podstawowego";
constexpr const char* kBaseFolderKey = "Baza podstawowego";

constexpr const char* kMaximized = "wsmaximized";
constexpr const char* kMinimized = "wsminimized";

// A project is a folder directly in the projects folder.
bool isFolderName(const std::string& name) {
    // The name is read from a file and appended to the projects folder, so "..", or a name with a
    // slash such as "a/b", would lead to some other folder. A NUL would cut the path short in
    // system calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool canEnter(const std::string& folder) {
    // For a directory X_OK means permission to reach the files inside. The directory test is
    // needed as well, since an executable file would also pass access().
    return !folder.empty() && kavro::fs::isDirectory(folder) && ::access(folder.c_str(), X_OK) == 0;
}

bool tableFileExists(const std::string& folder, const std::string& table) {
    // An empty folder must be refused before joining: with table "abc" it would otherwise look for
    // "/abc.db" in the root folder.
    if (folder.empty() || table.empty() || !kavro::fs::isDirectory(folder)) return false;
    return kavro::db::tableExists(folder + "/" + table + ".db");
}

// Called from catch blocks, where a second exception from the message itself would escape to the
// caller, so it is swallowed.
void showError(const std::string& text) {
    try {
        kavro::ui::showError(text);
    } catch (...) {
    }
}

LayoutEntry readEntry(TBigIniFile& ini, const std::string& section) {
    LayoutEntry e;
    e.TableFolder = ini.ReadString(section, "baza", "");
    e.TableName = ini.ReadString(section, "tabela", "");
    e.Top = ini.ReadInteger(section, "top", 0);
    e.Left = ini.ReadInteger(section, "left", 0);
    e.Width = ini.ReadInteger(section, "width", 0);
    e.Height = ini.ReadInteger(section, "height", 0);
    // Only the maximized and minimized names are compared later. A normal window is saved with an
    // empty state, and that, the default here and any unknown word are all treated as normal.
    e.State = ini.ReadString(section, "state", "wsnormal");
    e.StayOnTop = ini.ReadBool(section, "styl", false);
    return e;
}

// The recorded state of a window that is active once made, or else its
// position and size.
void restorePlacement(TMainForm& form, QMdiSubWindow* sub, const LayoutEntry& e) {
    // A null frame, from a missing or failed opener, ends here too. A window that did not become
    // active stays where the MDI area put it.
    if (!sub || form.MdiArea()->activeSubWindow() != sub) return;
    if (e.State == kMaximized) {
        sub->showMaximized();
    } else if (e.State == kMinimized) {
        sub->showMinimized();
    } else {
        // Normal state first, so that the recorded geometry is applied to a frame that is neither
        // maximized nor minimized.
        sub->showNormal();
        sub->setGeometry(e.Left, e.Top, e.Width, e.Height);
    }
}

// A table window that stays on top: out of the frame, a window of its own
// above the main window.
void makeStayOnTop(QMdiSubWindow* sub, const LayoutEntry& e) {
    QWidget* window = sub->widget();
    // The owner must be read now, since the frame that leads to it is deleted below.
    QWidget* owner = sub->mdiArea() ? sub->mdiArea()->window() : nullptr;
    // Detaches the inner widget before the frame is deleted; as a child of the frame it would be
    // deleted along with it.
    sub->setWidget(nullptr);
    window->setParent(owner, Qt::Window | Qt::WindowStaysOnTopHint);
    delete sub;
    window->setGeometry(e.Left, e.Top, e.Width, e.Height);
    // setParent hides the widget, so it has to be shown again.
    window->show();
}

// Makes one window through the opener of its kind; nullptr when the kind has
// none, the opener gave nothing or failed (the failure is shown).
QMdiSubWindow* open(TMainForm& form, LayoutKind kind, const LayoutEntry& entry) {
    const WindowOpener* opener = FindWindowOpener(kind);
    if (!opener) return nullptr;
    // Failures are caught for each window separately, so one bad entry does not keep the remaining
    // windows from opening.
    try {
        TFormKavroMDI* window = (*opener)(entry);
        return window ? form.AddChild(window) : nullptr;
    } catch (const std::exception& e) {
        showError(e.what());
    } catch (...) {
        showError("Nieoczekiwany błąd programu.");
    }
    return nullptr;
}

void reopenWindows(TMainForm& form, TBigIniFile& layout) {
    // A kind whose section name is "abc" and whose count is 2 has its entries in sections "abc1"
    // and "abc2". A missing count reads as 0 and skips the kind.
    const auto count = [&](LayoutKind kind) { return layout.ReadInteger("ile", LayoutSectionName(kind), 0); };
    const auto section = [](LayoutKind kind, int n) { return LayoutSectionName(kind) + std::to_string(n); };

    for (LayoutKind kind : {LayoutKind::Polar, LayoutKind::Traverse, LayoutKind::Orthogonal}) {
        for (int n = 1; n <= count(kind); ++n) {
            const LayoutEntry e = readEntry(layout, section(kind, n));
            restorePlacement(form, open(form, kind, e), e);
        }
    }
    for (int n = 1; n <= count(LayoutKind::Map); ++n) {
        const LayoutEntry e = readEntry(layout, section(LayoutKind::Map, n));
        // For maps only the table is recorded, so there is no placement to restore.
        if (tableFileExists(e.TableFolder, e.TableName)) open(form, LayoutKind::Map, e);
    }
    for (int n = 1; n <= count(LayoutKind::Table); ++n) {
        const LayoutEntry e = readEntry(layout, section(LayoutKind::Table, n));
        if (!tableFileExists(e.TableFolder, e.TableName)) continue;
        QMdiSubWindow* sub = open(form, LayoutKind::Table, e);
        if (!sub || form.MdiArea()->activeSubWindow() != sub) continue;
        // A maximized or minimized state takes precedence over staying on top, so such a window
        // remains inside the frame.
        if (e.StayOnTop && e.State != kMaximized && e.State != kMinimized)
            makeStayOnTop(sub, e);
        else
            restorePlacement(form, sub, e);
    }
    for (int n = 1; n <= count(LayoutKind::FormSheet); ++n) {
        LayoutEntry e;
        // Form sheets differ from the other kinds: they share one section, where the running
        // number is the key and the file name the value. Here no check is made that the file
        // exists.
        e.FormFile = layout.ReadString(LayoutSectionName(LayoutKind::FormSheet), std::to_string(n), "");
        open(form, LayoutKind::FormSheet, e);
    }
}

std::string stateText(const QMdiSubWindow* sub) {
    if (sub->isMinimized()) return kMinimized;
    if (sub->isMaximized()) return kMaximized;
    return "";
}

void writePlacement(TBigIniFile& ini, const std::string& section, const QMdiSubWindow* sub) {
    // The geometry is relative to the MDI area, the same coordinates that restorePlacement gives
    // back to setGeometry.
    const QRect g = sub->geometry();
    ini.WriteInteger(section, "top", g.top());
    ini.WriteInteger(section, "left", g.left());
    ini.WriteInteger(section, "width", g.width());
    ini.WriteInteger(section, "height", g.height());
    ini.WriteString(section, "state", stateText(sub));
}

}  // namespace

void ReadProjectBaseTables(Topcja& o, const std::string& projectFolder) {
    const std::string path = kavro::fs::resolveNoCase(projectFolder, "projekt.INI");
    try {
        TIniFile ini(path);
        o.WorkTableName = ini.ReadString(kBaseSection, kWorkKey, "");
        o.BaseTableName = ini.ReadString(kBaseSection, kBaseNameKey, "");
        o.BaseTableFolder = ini.ReadString(kBaseSection, kBaseFolderKey, "");
        if (tableFileExists(o.BaseTableFolder, o.BaseTableName)) return;
        // Must be worked out before the fields are cleared. It limits the write-back to projects
        // that did name a base table, so one without any is not written to. The work table's name
        // is kept in either case.
        const bool recorded = !o.BaseTableName.empty() || !o.BaseTableFolder.empty();
        o.BaseTableName.clear();
        o.BaseTableFolder.clear();
        if (recorded) {
            ini.WriteString(kBaseSection, kBaseNameKey, "");
            ini.WriteString(kBaseSection, kBaseFolderKey, "");
        }
    } catch (const kavro::IniError&) {
        // A project file that cannot be read or written names no base table.
        o.BaseTableName.clear();
        o.BaseTableFolder.clear();
    }
}

void ReopenLastWindows(TMainForm& form) {
    // GlobalOptions must be set before the call; this access lies outside the try block.
    Topcja& options = *GlobalOptions;
    // Keeps the options and the caption in step on each exit that leaves no project open.
    const auto noProject = [&] {
        options.ProjectFolder.clear();
        form.setWindowTitle(QString::fromStdString(ProjectCaption(options, "")));
    };
    try {
        std::unique_ptr<TBigIniFile> layout;
        try {
            layout = std::make_unique<TBigIniFile>(ProgramBinFile("c.INI"));
        } catch (const kavro::IniError&) {
            // An unreadable layout file reopens nothing.
            noProject();
            return;
        }
        layout->Modified = false;
        const std::string project = layout->ReadString("projekt", "projekt", "");
        options.ProjectFolder = project;
        const std::string folder = ProjectsDir + "/" + project;
        // The name test cannot be left to canEnter: an empty project gives the projects folder
        // itself, which exists and can be entered.
        if (!isFolderName(project) || !canEnter(folder)) {
            noProject();
            return;
        }
        MigrateIdtTable(project);
        // Made before the windows, because openers read it: a form sheet, for one, takes its
        // project folder from this list.
        ProjectTableList = std::make_unique<Tlisttabele>(folder, GlobalOptions, UseCharacterCodes, CodeDictionary);
        form.setWindowTitle(QString::fromStdString(ProjectCaption(options, project)));
        ReadProjectBaseTables(options, folder);
        reopenWindows(form, *layout);
        layout->Modified = false;
    } catch (const std::exception& e) {
        // A failure partway must not leave half a project behind, so the table list, the folder
        // and the caption are reset together before the message appears.
        ProjectTableList.reset();
        noProject();
        showError("Nie można otworzyć projektu.\n" + std::string(e.what()));
    }
}

bool WriteWindowLayout(TMainForm& form) {
    try {
        TBigIniFile ini("");
        ini.WriteString("projekt", "projekt", GlobalOptions->ProjectFolder);
        std::map<LayoutKind, int> counts;
        for (const QPointer<QMdiSubWindow>& sub : form.ChildWindows()) {
            // The QPointer turns null when a child has been destroyed, so such an entry is passed
            // over.
            if (!sub) continue;
            auto* window = qobject_cast<TFormKavroMDI*>(sub->widget());
            if (!window) continue;
            const std::optional<LayoutKind> kind = LayoutKindOf(window->ModuleKind);
            if (!kind) continue;
            // Counted only after the filters above, so skipped windows leave no gaps. A map, a
            // table and another map get 1, 1 and 2.
            const int n = ++counts[*kind];
            const std::string section = LayoutSectionName(*kind) + std::to_string(n);
            switch (*kind) {
                case LayoutKind::Map:
                    ini.WriteString(section, "baza", window->TableFolder());
                    ini.WriteString(section, "tabela", window->TableName());
                    break;
                case LayoutKind::Table:
                    ini.WriteString(section, "baza", window->TableFolder());
                    ini.WriteString(section, "tabela", window->TableName());
                    writePlacement(ini, section, sub);
                    break;
                case LayoutKind::FormSheet: {
                    // Read before the close, which may destroy the window.
                    const std::string file = window->FormFileName();
                    sub->close();  // a form sheet with changes asks to save them
                    ini.WriteString(LayoutSectionName(*kind), std::to_string(n), file);
                    break;
                }
                case LayoutKind::Orthogonal:
                case LayoutKind::Polar:
                case LayoutKind::Traverse:
                    writePlacement(ini, section, sub);
                    break;
            }
            // Rewritten for each window of the kind, so the last and highest number stays as the
            // count.
            ini.WriteInteger("ile", LayoutSectionName(*kind), n);
        }
        TStrings lines;
        ini.GetStrings(lines);
        ini.Modified = false;
        std::string text;
        // Each line, the last one included, ends in CR LF.
        for (const std::string& line : lines) text += line + "\r\n";
        kavro::fs::writeFileAtomic(ProgramBinFile("c.INI"), kavro::ini::encodeFile(text));
        return true;
    } catch (const std::exception& e) {
        showError("Nie można zapisać układu okien w pliku " + ProgramBinFile("c.INI") + ".\n" + e.what());
    } catch (...) {
        showError("Nie można zapisać układu okien w pliku " + ProgramBinFile("c.INI") + ".");
    }
    return false;
}
