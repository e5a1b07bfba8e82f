/*
 * Supplies a table of named faults, which the update test walks in one loop. For each entry the
 * caller restores the installed file, the routes and the source, publishes a good update, wraps
 * the live objects in a Published and calls `spoil` before running the update. Spoilers work
 * through references, so what they change stays changed until the caller resets it. The full-disk
 * entry spoils nothing; its flag tells the caller to hold a FileSizeLimit during the run.
 */
#pragma once
// The ways an update must fail, each leaving kavro7 as it was: what the
// test's server publishes or the source names is spoilt after a good update
// of 7.0.0.2 was published over an installed 7.0.0.1.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/update/tests/testserver.h"
#include "tools/update/updater.h"

namespace kavro::update::testing {

// Holds references only, so it must not outlive the server, signer, bytes and source it was built
// from.
struct Published {
    HttpsServer& server;
    const Signer& signer;
    const std::string& fresh;
    Source& src;
    std::string file(const char* name) const { return server.file(std::string("tv7/") + name); }
};

struct FailCase {
    const char* what;
    std::function<void(Published&)> spoil;
    bool fullDisk = false;
};

inline std::vector<FailCase> failCases() {
    return {
        {"bad signature", [](Published& p) { spit(p.file("kavro7.manifest.sig"), std::string(64, 'x')); }},
        {"signature by another key", [](Published& p) { p.server.publish(Signer(), "7.0.0.2", p.fresh); }},
        {"manifest changed after signing",
         [](Published& p) {
             // The new version has the same length and still parses, so the old signature is what
             // no longer fits.
             std::string m = slurp(p.file("kavro7.manifest"));
             m.replace(m.find("7.0.0.2"), 7, "7.0.0.3");
             spit(p.file("kavro7.manifest"), m);
         }},
        {"file larger than the manifest says", [](Published& p) { spit(p.file("kavro7"), p.fresh + "extra"); }},
        {"file smaller than the manifest says",
         [](Published& p) { spit(p.file("kavro7"), p.fresh.substr(0, p.fresh.size() - 1)); }},
        {"another SHA-256",
         [](Published& p) {
             std::string f = p.fresh;
             // One bit flips and the size stays. With 300000 bytes from programBytes this is byte
             // 100000, in the filler before the version record, so the record stays readable.
             f[f.size() / 3] ^= 1;
             spit(p.file("kavro7"), f);
         }},
        {"the same version", [](Published& p) { p.server.publish(p.signer, "7.0.0.1", p.fresh); }},
        {"an older version", [](Published& p) { p.server.publish(p.signer, "6.9", p.fresh); }},
        {"an http address", [](Published& p) { p.src.Base = "http" + p.src.Base.substr(5); }},
        {"a redirect to http",
         [](Published& p) { p.server.routes("/tv7/kavro7 redirect http" + p.src.Base.substr(5) + "/tv7/kavro7\n"); }},
        {"a certificate the test does not trust", [](Published& p) { p.src.CaFile = p.server.otherCert(); }},
        {"a server that stops in the middle", [](Published& p) { p.server.routes("/tv7/kavro7 cut 100000\n"); }},
        {"a server that stops sending", [](Published& p) { p.server.routes("/tv7/kavro7 stall 100000\n"); }},
        {"an error status", [](Published& p) { std::filesystem::remove(p.file("kavro7")); }},
        {"a full disk", [](Published&) {}, true},
    };
}

// A file-size limit of the process for the life of the object: it stands in
// for a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets a write past the limit fail with
        // an error the updater can handle, so it is set before the limit drops.
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim = saved_;
        // Lowers the soft limit alone. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, handler_);
    }
    // A copy would lift the limit when it died, while the first object still counted on it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    sighandler_t handler_;
};

}  // namespace kavro::update::testing
