#pragma once
// The updater without its window: the signed manifest, the installed
// program's version, HTTPS transfers and the replacement of kavro7.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::update {

using PublicKey = std::array<unsigned char, 32>;
using Digest = std::array<unsigned char, 32>;
using Version = std::array<std::uint32_t, 4>;

// Where updates come from and whom they must be signed by. The program uses
// DefaultSource(); tests pass their own server, CA file and key.
struct Source {
    std::string Base;    // "https://host[:port]", no trailing '/'
    std::string CaFile;  // empty: the system's certificate store
    PublicKey Key{};
    // A transfer slower than 1 byte a second for this long fails.
    long StallSeconds = 30;
};
Source DefaultSource();

std::string NewsAddress(const Source& s);
std::string ManifestAddress(const Source& s);
std::string SignatureAddress(const Source& s);
std::string ProgramAddress(const Source& s);

// The manifest, a few "key=value" lines:
//   format=KAVRO7-UPDATE 1
//   version=7.0.0.2
//   file=kavro7
//   size=20971520
//   sha256=<64 lower-case hex digits>
// signed whole, byte for byte, by a detached Ed25519 signature.
inline constexpr std::string_view ManifestFormat = "KAVRO7-UPDATE 1";
inline constexpr std::size_t MaxManifestBytes = 4096;
inline constexpr std::uint64_t MaxProgramBytes = 512ull << 20;

struct Manifest {
    Version ProgramVersion{};
    std::string File;
    std::uint64_t Size = 0;
    Digest Sha256{};
};

// Each key once, in any order, no other key; nullopt otherwise.
std::optional<Manifest> ParseManifest(std::string_view text);
bool SignatureValid(std::string_view manifest, std::string_view signature, const PublicKey& key);

// Up to four numbers of at most 65535, separated by dots ("7.0.0.1").
std::optional<Version> ParseVersion(std::string_view text);
std::string VersionText(const Version& v);

// The version record that the main program carries ("<<KAVRO7-WERSJA
// 7.0.0.1>>"), found in its bytes; nullopt without one, or with two that
// disagree.
std::optional<Version> FindVersionRecord(std::string_view bytes);
// The version of the installed program file: 0.0.0.0 when it is missing or
// has no record. Throws kavro::fs::FsError when it cannot be read.
Version InstalledVersion(const std::string& programFile);

// One HTTPS GET. `sink` gets the body piece by piece and returns false to
// stop. `total` is the size announced, 0 when unknown.
struct Transfer {
    std::string CaFile;
    long StallSeconds = 30;
    std::uint64_t MaxBytes = 0;  // the body may not be longer; 0: no bound
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
};
enum class FetchResult { Ok, Failed, TooLong, Stopped, Cancelled };
FetchResult Fetch(const std::string& url, const Transfer& t, const std::function<bool(std::string_view)>& sink,
                  std::string* error = nullptr);

// The whole update of <programDir>/kavro7. The caller holds the program's
// lock. Nothing received is run, and kavro7 changes only when every check
// passed.
enum class Stage { ManifestChecked, Receiving, Received, Replaced };
struct Hooks {
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    const std::atomic<bool>* Cancel = nullptr;
    std::function<void(Stage)> Reached;  // tests stop the run at a stage
};
enum class Outcome { Updated, Failed, Cancelled };
struct Result {
    Outcome What = Outcome::Failed;
    std::string Reason;  // why it failed, for the log
};
Result RunUpdate(const Source& s, const std::string& programDir, const Hooks& hooks = {});

// The main program's file and its lock.
std::string ProgramFilePath(const std::string& programDir);
std::string LockFilePath(const std::string& programDir);
// Removes the temporaries of a killed update when no main program and no
// other update runs; true when it could look.
bool CleanLeftovers(const std::string& programDir);

}  // namespace kavro::update
