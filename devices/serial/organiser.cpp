/*
 * Splits the organiser's byte stream into named texts, keeping its place between calls so that the
 * stream may be cut anywhere. The reception logs a byte, hands it on alone and then asks whether
 * the stream has ended, so its log stops exactly at "}". The name check is separate and looks at
 * the name only.
 */
#include "devices/serial/organiser.h"

#include <cctype>

namespace kavro::devices {

void OrganiserFiles::Feed(std::string_view bytes) {
    for (const char c : bytes) {
        if (ended_) return;
        if (inFile_) {
            if (c == '!') {
                open_.complete = true;
                files_.push_back(std::move(open_));
                open_ = OrganiserFile{};
                inFile_ = naming_ = false;
            } else if (c == '&') {
                // Tested before the range below, because "&" itself lies between "$" and "z".
                open_.text += "\r\n";
            } else if (c == '\t' || (c >= '$' && c <= 'z')) {
                open_.text += c;
            }
            continue;
        }
        if (c == '}') {
            ended_ = true;
        } else if (c == '?') {
            naming_ = true;
        } else if (c == '#') {
            // Without a name "#" is ignored, so no text opens nameless.
            if (!open_.name.empty()) inFile_ = true;
        } else if (naming_ && c >= '.' && c <= 'z') {
            open_.name += c;
        }
    }
}

std::vector<OrganiserFile> OrganiserFiles::Files() const {
    std::vector<OrganiserFile> out = files_;
    if (inFile_) out.push_back(open_);
    return out;
}

std::string OrganiserReception::Feed(std::string_view bytes, double) {
    for (const char c : bytes) {
        if (done_) break;  // bytes after "}" are not the transfer's
        raw_ += c;
        files_.Feed(std::string_view(&c, 1));
        done_ = files_.Ended();
    }
    return {};
}

std::string OrganiserFileName(const std::string& received, std::string_view extension) {
    const std::size_t sep = received.find_last_of("/\\:");
    const std::string name = sep == std::string::npos ? received : received.substr(sep + 1);
    // An extension alone is refused: "A:.txt" leaves ".txt", no longer than the extension, so the
    // result is empty.
    if (name.size() <= extension.size()) return {};
    const std::string_view tail = std::string_view(name).substr(name.size() - extension.size());
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(extension[i])))
            return {};
    return name;
}

}  // namespace kavro::devices
