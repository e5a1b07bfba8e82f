#include "shell/startup/reopen.h"

#include <QString>
#include <QWidget>
#include <exception>
#include <memory>
#include <string>

#include "core/store/Tlisttabele.h"
#include "platform/ini/bigini.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/mainwindow/projectcaption.h"
#include "shell/session/session.h"
#include "shell/startup/startup.h"

namespace {

// A project is a folder directly in the projects folder.
bool isFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

void ReopenLastWindows(QWidget& mainWindow) {
    const bool english = GlobalOptions && GlobalOptions->EnglishInterface;
    const std::string prefix = english ? "Project: " : "Bieżący projekt: ";
    const auto noProject = [&] {
        if (GlobalOptions) GlobalOptions->ProjectFolder.clear();
        mainWindow.setWindowTitle(QString::fromStdString(prefix));
    };
    try {
        bool reopen = true;
        try {
            reopen = TIniFile(ProgramBinFile("init.INI")).ReadBool("zachowanie", "zach", true);
        } catch (const kavro::IniError&) {
        }
        if (!reopen) return;

        std::string project;
        try {
            TBigIniFile layout(ProgramBinFile("c.INI"));
            project = layout.ReadString("projekt", "projekt", "");
            layout.Modified = false;
        } catch (const kavro::IniError&) {
            // An unreadable layout file reopens nothing.
        }
        if (GlobalOptions) GlobalOptions->ProjectFolder = project;
        const std::string folder = ProjectsDir + "/" + project;
        if (!isFolderName(project) || !CanEnterFolder(folder)) {
            noProject();
            return;
        }
        MigrateIdtTable(project);
        ProjectTableList = std::make_unique<Tlisttabele>(folder);
        mainWindow.setWindowTitle(QString::fromStdString(GlobalOptions ? ProjectCaption(*GlobalOptions, project) : prefix + project));
    } catch (const std::exception& e) {
        ProjectTableList.reset();
        noProject();
        try {
            kavro::ui::showError("Nie można otworzyć projektu.\n" + std::string(e.what()));
        } catch (...) {
        }
    }
}
