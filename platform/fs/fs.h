#pragma once
// Small file helpers: names matched without regard to case, whole-file reads,
// and writes that never lose the old file.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavro::fs {

class FsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path of `name` inside `folder`: an existing entry whose name equals
// `name` without regard to case when there is one (an exact match wins),
// otherwise folder + "/" + name as given. `name` may have several parts
// ("bin/init.INI"); each part is matched in turn.
std::string resolveNoCase(const std::string& folder, const std::string& name);

// What a system error number means, in Polish, for messages to the user.
std::string SystemErrorText(int err);

bool exists(const std::string& path);
bool isDirectory(const std::string& path);

// Whole file as bytes; nullopt when it does not exist. Throws FsError when it
// exists but cannot be read, or is no regular file (a folder, a device).
std::optional<std::string> readFile(const std::string& path);

// Writes `bytes` to a temporary file in the same folder, flushes it to disk
// and renames it over `path`. On failure the old file is unchanged and FsError
// is thrown. The new file keeps the old file's permissions.
void writeFileAtomic(const std::string& path, std::string_view bytes);

// Creates the folder and its parents; throws FsError on failure.
void makeDirectories(const std::string& path);

// Folder part of a path, without the trailing '/'; "" for a bare name.
std::string parentPath(const std::string& path);
// Last part of a path.
std::string fileName(const std::string& path);

}  // namespace kavro::fs
