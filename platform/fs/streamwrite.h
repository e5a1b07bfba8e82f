#pragma once
// A file written piece by piece that replaces its target only when committed:
// the pieces go to a temporary ".<name>.XXXXXX" beside the target, which is
// synced and renamed over it. Until then the target is untouched, and a
// writer dropped without a commit removes its temporary.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace kavro::fs {

class AtomicFileWriter {
public:
    // Throws FsError when the temporary cannot be made. `mode` is the mode
    // the target gets.
    AtomicFileWriter(const std::string& path, mode_t mode);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends; throws FsError (a full disk, a size limit).
    void write(std::string_view bytes);
    // Syncs the temporary, renames it over the target and syncs the folder.
    // Throws FsError, the target then unchanged and the temporary removed.
    void commit();

    const std::string& temporaryPath() const { return tmp_; }

private:
    void discard();
    std::string path_;
    std::string tmp_;
    int fd_ = -1;
    mode_t mode_;
    bool done_ = false;
};

// Removes the temporaries ".<name>.XXXXXX" that killed writers left beside
// `path`; returns how many were removed.
int removeLeftoverTemporaries(const std::string& path);

}  // namespace kavro::fs
