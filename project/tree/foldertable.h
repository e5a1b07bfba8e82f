#pragma once
// The folder table "folder" of the projects folder (folder.dat): the folders
// that arrange projects in the tree. Folders are a view only; a project stays
// a direct sub-folder of the projects folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kavro::db {
class Table;
}

namespace kavro::project {

struct FolderRecord {
    std::int32_t IdFolder = 0;
    std::int32_t IdNFolder = 0;
    std::string Nazwa;
    std::string Opis;
};

class FolderTable {
public:
    FolderTable();
    ~FolderTable();

    // Opens <projectsDir>/folder.dat, creating it when missing and taking
    // over the records of an old folder.db. Throws kavro::db::DbError.
    void Open(const std::string& projectsDir);
    void Close();
    bool IsOpen() const;
    const std::string& Path() const { return path_; }

    // Folder records (type 1), in the order of their parent numbers.
    std::vector<FolderRecord> Folders();
    std::optional<FolderRecord> Find(std::int32_t id);
    // The folder of that name, letter case ignored.
    std::optional<FolderRecord> FindByName(const std::string& name);
    // Appends a folder; returns its number.
    std::int32_t Append(const std::string& name, std::int32_t parent);
    void SetParent(std::int32_t id, std::int32_t parent);
    void SetDescription(std::int32_t id, const std::string& text);
    void Delete(std::int32_t id);

private:
    bool seek(std::int32_t id);
    std::unique_ptr<kavro::db::Table> t_;
    std::string path_;
};

}  // namespace kavro::project
