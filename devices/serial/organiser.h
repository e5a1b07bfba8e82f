#pragma once
// The Psion organiser's file protocol: any number of files, each sent as
// "?", its name, "#", its text and "!", and "}" to end. "&" in a text ends a
// line; a text keeps only TAB and the characters "$" to "z". The files come
// out in memory, under the names the organiser gave; what is done with a
// name is the caller's (OrganiserFileName).
#include <string>
#include <string_view>
#include <vector>

#include "devices/serial/receivers.h"

namespace kavro::devices {

struct OrganiserFile {
    std::string name;  // as received
    std::string text;  // lines ended by CR LF
    bool complete = false;  // ended by "!"
};

// The protocol fed byte by byte; the transfer's end is "}" outside a file.
class OrganiserFiles {
public:
    void Feed(std::string_view bytes);
    bool Ended() const { return ended_; }
    // The files received, the one still open last (not complete).
    std::vector<OrganiserFile> Files() const;

private:
    std::vector<OrganiserFile> files_;
    OrganiserFile open_;
    bool inFile_ = false;
    bool naming_ = false;
    bool ended_ = false;
};

// The reception on the port: every byte kept in the raw log, done at "}".
class OrganiserReception : public Reception {
public:
    std::string Start(double) override { return {}; }
    std::string Feed(std::string_view bytes, double now) override;
    std::vector<OrganiserFile> Files() const { return files_.Files(); }

private:
    OrganiserFiles files_;
};

// The name a received file may be kept under: the part of `received` after
// its last "/", "\" or ":", when it ends in `extension` (any case, with its
// point) and has something before it; empty otherwise.
std::string OrganiserFileName(const std::string& received, std::string_view extension);

}  // namespace kavro::devices
