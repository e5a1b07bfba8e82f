#include "shell/startup/startup.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <exception>

#include "platform/fs/fs.h"
#include "platform/ini/inifile.h"
#include "platform/ui/ui.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "settings/reportoutput.h"
#include "shell/session/session.h"

namespace {

bool g_initialized = false;

constexpr const char* kProjectsSection = "sciezka_projektow";
constexpr const char* kProjectsKey = "sciezka";

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The projects folder of init.INI, taken relative to the program folder when
// it is not absolute.
std::string projectsFolderFrom(const std::string& value) {
    if (value.empty() || value.front() == '/') return withoutTrailingSlashes(value);
    return withoutTrailingSlashes(ProgramDir + "/" + value);
}

}  // namespace

std::string ExecutableDir() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    return withoutTrailingSlashes(kavro::fs::parentPath(std::string(buf, static_cast<std::size_t>(n))));
}

bool CanEnterFolder(const std::string& path) {
    return !path.empty() && kavro::fs::isDirectory(path) && ::access(path.c_str(), X_OK) == 0;
}

bool InitializeShellGlobals() { return InitializeShellGlobals(ExecutableDir()); }

bool InitializeShellGlobals(const std::string& programDir) {
    if (g_initialized) return true;

    ProgramDir = withoutTrailingSlashes(programDir);
    const std::string initFile = ProgramBinFile("init.INI");

    // Everything init.INI gives is read first, so that an unreadable file
    // ends the program before anything is created or written.
    std::string configured;
    bool checkDiskAfterFallback = true;
    try {
        const TIniFile ini(initFile);
        const std::string defaultValue = ProgramDir + "/projekty";
        configured = ini.ReadString(kProjectsSection, kProjectsKey, defaultValue);
        checkDiskAfterFallback = ini.ReadBool("Inne", "dsk_free", true);
    } catch (const std::exception& e) {
        kavro::ui::showError("Nie można odczytać pliku ustawień " + initFile + ".\n\r" + e.what() +
                             "\n\rProgram zostanie zamknięty.");
        return false;
    }

    *GlobalOptions = Topcja{};
    ReportOutput = new TReportOutput{};
    SketchWindowOpen = false;
    ResultsWindowOpen = false;

    const std::string defaultProjects = kavro::fs::resolveNoCase(ProgramDir, "projekty");
    if (!kavro::fs::exists(defaultProjects)) {
        try {
            kavro::fs::makeDirectories(defaultProjects);
        } catch (const kavro::fs::FsError&) {
            // Reported below if the projects folder falls back to it.
        }
    }

    ProjectsDir = projectsFolderFrom(configured);
    if (!CanEnterFolder(ProjectsDir)) {
        kavro::ui::showError("Katalog: " + ProjectsDir +
                             " nie istnieje. Zostanie ustawiony domyślny katalog projektów : " + ProgramDir +
                             "/projekty");
        if (!CanEnterFolder(defaultProjects)) {
            try {
                kavro::fs::makeDirectories(defaultProjects);
            } catch (const kavro::fs::FsError& e) {
                kavro::ui::showError(std::string("Nie można utworzyć katalogu projektów.\n\r") + e.what());
            }
        }
        ProjectsDir = defaultProjects;
        try {
            TIniFile(initFile).WriteString(kProjectsSection, kProjectsKey, ProjectsDir);
        } catch (const std::exception& e) {
            kavro::ui::showError("Nie można zapisać katalogu projektów w pliku " + initFile + ".\n\r" + e.what());
        }
        if (checkDiskAfterFallback) CheckFreeDiskSpace();
    }

    g_initialized = true;
    return true;
}

void ReleaseShellGlobals() {
    *GlobalOptions = Topcja{};
    delete ReportOutput;
    ReportOutput = nullptr;
    g_initialized = false;
}

std::optional<std::string> FreeSpaceWarning(std::uint64_t freeMegabytes, const std::string& folder) {
    if (freeMegabytes < 5)
        return "Za mało miejsca na dysku " + folder +
               ". Program nie zachowa wszystkich efektów pracy. Należy przerwać działanie programu !";
    if (freeMegabytes < 10)
        return "Za mało miejsca na dysku " + folder + ". Program może nie zachować wszystkich efektów pracy !";
    return std::nullopt;
}

bool CheckFreeDiskSpace() {
    struct statvfs st {};
    if (::statvfs(ProjectsDir.c_str(), &st) != 0) return true;
    const std::uint64_t freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    if (auto warning = FreeSpaceWarning(freeBytes / 1024 / 1024, ProjectsDir)) kavro::ui::showError(*warning);
    return true;
}
