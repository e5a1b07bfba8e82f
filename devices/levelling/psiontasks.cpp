/*
 * Turns the files of a handheld transfer into task files in the project's folder. The three
 * writers run the same loop: pick files by extension, settle the task path with taskPath, parse
 * the text with the reader for that kind, copy the reader's problems, and write through writeTask.
 * Each call gathers its outcome in one PsionTaskResult, which the helpers fill as they go. A file
 * with no path is passed over and the loop goes on, while a failed write ends it.
 */
#include "devices/levelling/psiontasks.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "compute/basic/orthotask.h"
#include "compute/traverses/levelling/niwtask.h"
#include "compute/traverses/traverse/plgtask.h"
#include "devices/tachymetry/workabout.h"

namespace kavro::transfer {

namespace fs = std::filesystem;

// Lines are joined back with CRLF after each one, the last included. A file without lines still
// gets an entry, with an empty text.
std::vector<ReceivedFile> SplitWorkAboutStream(std::string_view bytes) {
    WorkAboutSplitter splitter;
    splitter.Feed(bytes);
    splitter.Finish();
    std::vector<ReceivedFile> out;
    for (const WorkAboutFile& f : splitter.Files()) {
        ReceivedFile r{f.name, {}};
        for (const std::string& l : f.lines) r.text += l + "\r\n";
        out.push_back(std::move(r));
    }
    return out;
}

bool HasExtension(const std::string& name, std::string_view extension) {
    if (name.size() < extension.size()) return false;
    const std::string_view tail = std::string_view(name).substr(name.size() - extension.size());
    // Both strings now have the same length, so one index serves both. The casts matter because
    // std::tolower is undefined for a negative char, which a Polish letter in a name can be.
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    return true;
}

namespace {

// A plain file name for keeping a received file: its task name and
// extension, nothing that leads out of the folder.
std::string plainName(const ReceivedFile& f, std::string_view extension) {
    std::string base = ReceivedTaskName(f.name);
    // Dots are replaced too, so the only point left is the one the extension brings: a base of
    // "a.b" with ".CGN" becomes "a_b.CGN". An empty base becomes "plik".
    for (char& c : base)
        if (c == '.' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ') c = '_';
    return (base.empty() ? std::string("plik") : base) + std::string(extension);
}

void keep(const PsionTaskTarget& t, const ReceivedFile& f, std::string_view extension, PsionTaskResult& r) {
    if (t.keepFolder.empty()) return;
    std::error_code ec;
    // The error code is not looked at here: if the folder can't be made, opening the file fails
    // and the stream test below reports it.
    fs::create_directories(t.keepFolder, ec);
    const std::string path = (fs::path(t.keepFolder) / plainName(f, extension)).string();
    // Binary mode keeps the CRLF line ends as they are in the text; an earlier file of the same
    // name is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << f.text;
    if (!out) r.problems.push_back(f.name + ": nie mogę zachować pliku w " + t.keepFolder);
}

// The path of the file's task; empty when it is not to be written.
std::string taskPath(const PsionTaskTarget& t, const ReceivedFile& f, std::string_view taskExt,
                     std::string_view sourceExt, PsionTaskResult& r) {
    const std::string name = ReceivedTaskName(f.name);
    // A nameless file is recorded as a problem, not as skipped, because the user was never asked
    // about it.
    if (name.empty()) {
        r.problems.push_back(f.name + ": plik bez nazwy, nie zapisany");
        keep(t, f, sourceExt, r);
        return {};
    }
    // An empty path here means the task is not to be written. The name then goes to skipped, and a
    // problem line is added only if a keep folder is set.
    const std::string path = ResolveTaskPath(t.folder, name, taskExt, t.ask);
    if (path.empty()) {
        r.skipped.push_back(name);
        keep(t, f, sourceExt, r);
        if (!t.keepFolder.empty())
            r.problems.push_back(f.name + ": zadanie nie zapisane, plik zachowany w " + t.keepFolder);
    }
    return path;
}

void addProblems(PsionTaskResult& r, const std::string& file, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) r.problems.push_back(file + ": " + p);
}

// Runs the write and turns an exception into diskError. The path enters written only after the
// write has returned, so tasks written before a failure stay listed and the failed one does not.
// Callers must break on false.
template <typename Write>
bool writeTask(PsionTaskResult& r, const std::string& path, Write write) {
    try {
        write();
    } catch (const std::exception& e) {
        r.diskError = path + ": " + e.what();
        return false;
    }
    r.written.push_back(path);
    return true;
}

}  // namespace

PsionTaskResult WriteLevellingTasks(const std::vector<ReceivedFile>& files, PsionDevice device,
                                    const PsionTaskTarget& target) {
    PsionTaskResult r;
    const std::string_view ext = device == PsionDevice::WorkAbout ? ".NIW" : ".odb";
    for (const ReceivedFile& f : files) {
        if (!HasExtension(f.name, ext)) continue;
        // Counted before the path is settled, so skipped and nameless files are included.
        ++r.files;
        // The path is settled before parsing, so a file the user skips adds no reader problems.
        const std::string path = taskPath(target, f, ".niw", ext, r);
        if (path.empty()) continue;
        PsionLevellingReader reader(device);
        reader.Feed(f.text);
        reader.Finish();
        addProblems(r, f.name, reader.Problems());
        levelling::NiwNumberFormat format;
        // The decimals of distances come from the received data and can be asked only once the
        // reader has been fed; those of heights come from the target.
        format.xyDecimals = reader.DistanceDecimals();
        format.hDecimals = target.hDecimals;
        if (!writeTask(r, path, [&] { levelling::WriteNiwTask(path, reader.Rows(), true, 1, format); })) break;
    }
    return r;
}

PsionTaskResult WriteTraverseTasks(const std::vector<ReceivedFile>& files, const PsionTaskTarget& target) {
    PsionTaskResult r;
    for (const ReceivedFile& f : files) {
        if (!HasExtension(f.name, ".CGN")) continue;
        ++r.files;
        const std::string path = taskPath(target, f, ".plg", ".CGN", r);
        if (path.empty()) continue;
        PsionTraverseReader reader;
        reader.Feed(f.text);
        reader.Finish();
        addProblems(r, f.name, reader.Problems());
        if (!writeTask(r, path, [&] { traverse::WritePlgTask(path, reader.Data(), target.xyDecimals); })) break;
    }
    return r;
}

PsionTaskResult WriteOrthoTasks(const std::vector<ReceivedFile>& files, const PsionTaskTarget& target) {
    PsionTaskResult r;
    for (const ReceivedFile& f : files) {
        if (!HasExtension(f.name, ".DOM")) continue;
        ++r.files;
        const std::string path = taskPath(target, f, ".ort", ".DOM", r);
        if (path.empty()) continue;
        PsionOrthoReader reader;
        reader.Feed(f.text);
        reader.Finish();
        addProblems(r, f.name, reader.Problems());
        ortho::TaskNumberFormat format;
        format.xyDecimals = target.xyDecimals;
        format.hDecimals = target.hDecimals;
        const bool ok = writeTask(r, path, [&] {
            // The backup sits inside the guarded call so that a failure in it is reported as a
            // disk error and the old task is not overwritten. The error code form of exists does
            // not throw.
            std::error_code ec;
            if (fs::exists(path, ec)) ortho::BackUpTaskFile(path);
            ortho::WriteOrthoTask(path, reader.Task(), format);
        });
        if (!ok) break;
    }
    return r;
}

}  // namespace kavro::transfer
