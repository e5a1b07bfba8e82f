#pragma once
// The open and save dialogs of section tasks without widgets: the open
// dialog's file list (that of every task window) with the clicked task's
// chainage, date and remarks and the folder's description file; the save
// dialog's name rule and task information.
#include <string>

#include "compute/basic/taskopen.h"
#include "compute/sections/sectiondata.h"

namespace kavro::sections {

// The description shown for a folder: its "obiekt.geo" when there is one,
// else its "opis.txt", else empty.
std::string FolderDescription(const std::string& folder);

class SectionOpenModel : public taskopen::TaskOpenModel {
public:
    SectionOpenModel(const TaskInfo& info, const std::string& filter, int filterIndex, const std::string& defaultExt);

    TaskInfo Info;
    std::string Description;  // Memo1

    // The folder listed and its description read.
    void OpenFolder(const std::string& folder);
    // A row clicked: its name into the name box, its task information into
    // Info.
    void Preview(int item);
    // "&OK": the file chosen (its name as on disk) or typed; true when the
    // dialog closes.
    bool Accept(int current);
};

class SectionSaveModel {
public:
    SectionSaveModel(const TaskInfo& info, const std::string& folder, const std::string& defaultExt);

    TaskInfo Info;
    std::string Folder;
    std::string DefaultExt;
    std::string NameBox = "*.prk";
    std::string Result;

    // "&OK": the name from the typed one (folder in front, the extension
    // when it has none); false for an empty name or one with "*".
    bool Accept(int hekt, double metr, const std::string& data, const std::string& uwagi);
};

}  // namespace kavro::sections
