#pragma once
// ZIP archives of project folders: writing a folder whole, listing and
// reading archives whose entry names are outside input. An entry is read
// only when its name stays inside the target: "\" counts as "/", and
// absolute names, drive letters, ".." components and symbolic links are
// refused. Archives are read into a temporary folder beside the target and
// moved into place only after the whole archive was read without error.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::project {

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Percent done (0..100); returning false cancels the work.
using ArchiveProgress = std::function<bool(int percent)>;

// The entry name with "\" turned into "/" and without empty and "."
// components; a trailing "/" marks a folder. nullopt and the reason (Polish)
// for a name that would leave the target.
std::optional<std::string> NormaliseEntryName(std::string_view raw, std::string* why = nullptr);

// Writes every file and folder below `folder` into a new archive `archive`,
// with names relative to `folder` (symbolic links are not followed and not
// stored). The archive is written beside its place and renamed over it only
// when complete: a failed or cancelled write leaves an older file as it was.
// Refused when the archive would lie inside `folder`. Throws ArchiveError
// with the reason; "Przerwano" when cancelled.
void ZipFolder(const std::string& folder, const std::string& archive, const ArchiveProgress& progress = {});

struct ArchiveEntry {
    std::string Name;  // normalised
    bool IsFolder = false;
    std::uint64_t Size = 0;
};

class ArchiveReader {
public:
    // Throws ArchiveError for a file that is no readable archive, and for an
    // archive with an entry that would leave its target.
    static ArchiveReader Open(const std::string& path);
    static ArchiveReader OpenMemory(std::string bytes);
    ArchiveReader(ArchiveReader&&) noexcept;
    ArchiveReader& operator=(ArchiveReader&&) noexcept;
    ~ArchiveReader();

    const std::vector<ArchiveEntry>& Entries() const { return entries_; }
    const std::string& Path() const { return path_; }

    // Reads the entries that `accept` takes (all when empty) into `target`,
    // keeping their folders: first into a new folder beside `target`, then,
    // after every chosen entry was read whole and checked, each file is moved
    // over its place (existing files are replaced, others stay). `target`
    // is created when missing. An entry whose place would be the archive
    // itself is refused. Throws ArchiveError; nothing is moved then.
    void ExtractTo(const std::string& target, const std::function<bool(const std::string& name)>& accept = {},
                   const ArchiveProgress& progress = {});

private:
    struct Impl;
    explicit ArchiveReader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::vector<ArchiveEntry> entries_;
    std::string path_;
};

}  // namespace kavro::project
