#pragma once
// The task-file open dialog with its file list, without widgets: the files
// of one folder matching a mask with size, type, date and attributes, the
// OK / Cancel / Delete rules and the remembered sort order (init.INI
// [Inne] sort_open).
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::taskopen {

struct TaskFileEntry {
    std::string FileName;      // without folder
    std::int64_t FileSize = 0;
    std::string FileType;      // extension, upper case, without the dot
    std::string FileModified;  // "yyyy.mm.dd"
    std::string FileAttr;      // "A", "R", "H", "S" as set
    std::string FilePath;      // the folder and mask listed
};

// "Obliczenia ortogonalne|*.ort|Wszystkie pliki|*.*" -> its (description,
// mask) pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter);

// The files (not folders) of `folder` whose names match `mask` without
// regard to case, by name.
std::vector<TaskFileEntry> AddFiles(const std::string& folder, const std::string& mask);

// The regular file of `folder` named `name` in any case: that name when it
// exists, else the folder's spelling of it; empty when there is none.
std::string FindFileAnyCase(const std::string& folder, const std::string& name);

// The size as the list shows it: "#,###,###,###" ("1,234"; "0" for 0).
std::string FormatFileSize(std::int64_t size);

class TaskOpenModel {
public:
    TaskOpenModel(std::string defaultExt, std::string filter, int filterIndex, std::string initialResult = {});

    std::string DefaultExt;
    std::vector<std::pair<std::string, std::string>> Filters;
    int FilterIndex = 0;  // 0-based
    std::string Result;
    std::string Folder;   // without the trailing '/'
    std::string NameBox = "*.*";
    std::vector<TaskFileEntry> Files;

    // Lists Folder with the selected filter's mask.
    void List();
    void SetFolder(const std::string& folder);
    void SetFilter(int index);
    // Clicking an item puts its name into the name box.
    void ItemClicked(int item);
    // BitBtn1Click: true when the dialog closes. `current` is the current
    // item (-1: none). A typed name is found whatever its case and taken as
    // the folder spells it; one that does not exist shows "Brak pliku".
    bool Ok(int current);
    // BitBtn2Click.
    void Cancel();
    // BitBtn3Click: asks for each selected item, deletes on Yes, lists
    // again. A file that cannot be deleted is reported and ends the
    // deletion, without listing again.
    void DeleteSelected(const std::vector<int>& selected);

    // The remembered sort state in `iniPath`.
    static int ReadSortState(const std::string& iniPath);
    static void WriteSortState(const std::string& iniPath, int state);
};

}  // namespace kavro::taskopen
