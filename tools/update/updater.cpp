/*
 * Brings the installed program up to date from signed files on an HTTPS server. RunUpdate fetches
 * the manifest and its signature into memory, verifies and parses them, compares versions, and
 * only then streams the program into an AtomicFileWriter while hashing it; commit() comes last,
 * after size and digest agree. All transfers go through Fetch, whose curl callbacks share a
 * CurlCall that records why a transfer was broken off. RunUpdate takes no lock itself, so its
 * caller must hold the one at LockFilePath.
 */
#include "tools/update/updater.h"

#include <curl/curl.h>
#include <sodium.h>

#include <cctype>
#include <charconv>
#include <mutex>
#include <set>

#include "platform/fs/filelock.h"
#include "platform/fs/fs.h"
#include "platform/fs/streamwrite.h"
#include "shell/startup/program.h"

namespace kavro::update {
namespace {

// The maker's signing key. Its private half never leaves the signing machine.
constexpr PublicKey MakerKey = {0xc2, 0xcd, 0xd3, 0xea, 0xd5, 0x41, 0x01, 0xe6, 0x03, 0xcb, 0xe1,
                                0xc8, 0x59, 0x96, 0x8a, 0x02, 0xe3, 0xea, 0xf0, 0xa0, 0x95, 0x3a,
                                0xbd, 0x83, 0xba, 0xec, 0x14, 0xfe, 0xb8, 0x94, 0x3e, 0x9b};
constexpr const char* MakerServer = "https://www.kavro.pl";
constexpr const char* NewsPath = "/index.php?option=com_simpleboard&Itemid=42&func=showcat&catid=501";
// The manifest and signature addresses are this path plus a suffix, so the three files must lie
// side by side on the server.
constexpr const char* ProgramPath = "/tv7/kavro7";
constexpr std::string_view RecordStart = "<<KAVRO7-WERSJA ";
constexpr std::string_view RecordEnd = ">>";
constexpr std::size_t SignatureBytes = crypto_sign_BYTES;

// Digits only, with no sign or blanks. The cap of 19 digits rules out overflow: the largest such
// number, 9999999999999999999, still fits in 64 bits.
std::optional<std::uint64_t> parseCount(std::string_view s) {
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v;
}

// Each pair of digits makes one byte, high half first: "a3" gives 10 * 16 + 3 = 163. Upper-case
// digits are refused.
std::optional<Digest> parseDigest(std::string_view s) {
    if (s.size() != 64) return std::nullopt;
    Digest d{};
    for (std::size_t i = 0; i < 32; ++i) {
        unsigned v = 0;
        for (char c : s.substr(2 * i, 2)) {
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<unsigned>(c - 'a' + 10);
            else
                return std::nullopt;
        }
        d[i] = static_cast<unsigned char>(v);
    }
    return d;
}

// Code that uses curl or libsodium calls this first; repeated and concurrent calls are harmless.
// If the lambda throws, the flag stays unset and the next call tries again.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        if (sodium_init() < 0) throw std::runtime_error("libsodium");
    });
}

// State of one transfer, living on Fetch's stack and handed to both callbacks. The two flags are
// needed because curl reports either kind of early stop as the same write error.
struct CurlCall {
    const std::function<bool(std::string_view)>* Sink;
    const Transfer* T;
    std::uint64_t Received = 0;
    bool TooLong = false;
    bool Stopped = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* call = static_cast<CurlCall*>(user);
    const std::size_t n = size * count;
    // The piece is counted before the sink sees it, so one that crosses the bound is not delivered
    // at all. With MaxBytes 64 and 60 bytes received, a piece of 4 passes and a piece of 10 is
    // refused.
    call->Received += n;
    if (call->T->MaxBytes && call->Received > call->T->MaxBytes) {
        call->TooLong = true;
        // Any return value other than n makes curl abort the transfer.
        return 0;
    }
    if (!(*call->Sink)(std::string_view(data, n))) {
        call->Stopped = true;
        return 0;
    }
    return n;
}

// curl keeps calling this, about once a second, even when no data arrives, so Cancel is noticed
// during a stall too. A nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int onProgress(void* user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t) {
    auto* call = static_cast<CurlCall*>(user);
    if (call->T->Cancel && call->T->Cancel->load()) return 1;
    if (call->T->Progress)
        call->T->Progress(static_cast<std::uint64_t>(done < 0 ? 0 : done),
                          static_cast<std::uint64_t>(total < 0 ? 0 : total));
    return 0;
}

}  // namespace

Source DefaultSource() {
    Source s;
    s.Base = MakerServer;
    s.Key = MakerKey;
    return s;
}

std::string NewsAddress(const Source& s) { return s.Base + NewsPath; }
std::string ManifestAddress(const Source& s) { return s.Base + ProgramPath + ".manifest"; }
std::string SignatureAddress(const Source& s) { return s.Base + ProgramPath + ".manifest.sig"; }
std::string ProgramAddress(const Source& s) { return s.Base + ProgramPath; }

// Parts not given stay 0, so "7.1" becomes 7.1.0.0. A fifth part, an empty one as in "7..1" or
// "7.", and a number above 65535 are refused.
std::optional<Version> ParseVersion(std::string_view text) {
    Version v{};
    std::size_t part = 0, start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view word = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (part == 4 || word.empty() || word.size() > 5) return std::nullopt;
        const auto n = parseCount(word);
        if (!n || *n > 65535) return std::nullopt;
        v[part++] = static_cast<std::uint32_t>(*n);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return v;
}

std::string VersionText(const Version& v) {
    return std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." + std::to_string(v[3]);
}

// Strict on purpose of the format: one unknown, repeated or malformed line rejects the whole text.
// Blank lines, CR LF line ends and a last line without a newline are accepted.
std::optional<Manifest> ParseManifest(std::string_view text) {
    if (text.size() > MaxManifestBytes) return std::nullopt;
    Manifest m;
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return std::nullopt;
        const std::string key(line.substr(0, eq));
        const std::string_view value = line.substr(eq + 1);
        // insert() reports false for a key already seen, so a second "size=" line cannot override
        // the first.
        if (!seen.insert(key).second) return std::nullopt;
        if (key == "format") {
            if (value != ManifestFormat) return std::nullopt;
        } else if (key == "version") {
            const auto v = ParseVersion(value);
            if (!v) return std::nullopt;
            m.ProgramVersion = *v;
        } else if (key == "file") {
            if (value != "kavro7") return std::nullopt;
            m.File = value;
        } else if (key == "size") {
            const auto n = parseCount(value);
            // Zero must be refused here: RunUpdate passes this size on as Transfer::MaxBytes,
            // where 0 would mean no bound.
            if (!n || *n == 0 || *n > MaxProgramBytes) return std::nullopt;
            m.Size = *n;
        } else if (key == "sha256") {
            const auto d = parseDigest(value);
            if (!d) return std::nullopt;
            m.Sha256 = *d;
        } else {
            return std::nullopt;
        }
    }
    // Unknown and repeated keys have already returned, so five entries mean that each of the five
    // known keys was present.
    if (seen.size() != 5) return std::nullopt;
    return m;
}

// The signature covers the raw bytes, so the manifest must be passed exactly as received. The
// length is checked first because libsodium takes only a pointer and reads a full signature from
// it.
bool SignatureValid(std::string_view manifest, std::string_view signature, const PublicKey& key) {
    initCurl();
    if (signature.size() != SignatureBytes) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(manifest.data()), manifest.size(),
                                       key.data()) == 0;
}

std::optional<Version> FindVersionRecord(std::string_view bytes) {
    std::optional<Version> found;
    std::size_t at = 0;
    while ((at = bytes.find(RecordStart, at)) != std::string_view::npos) {
        // The search resumes just behind this opening mark, so a damaged record does not hide a
        // good one after it.
        at += RecordStart.size();
        const std::size_t end = bytes.find(RecordEnd, at);
        // 23 is the longest version text, "65535.65535.65535.65535": four times five digits and
        // three dots.
        if (end == std::string_view::npos || end - at > 23) continue;
        const auto v = ParseVersion(bytes.substr(at, end - at));
        if (!v) continue;
        if (found && *found != *v) return std::nullopt;
        found = v;
    }
    return found;
}

Version InstalledVersion(const std::string& programFile) {
    const auto bytes = fs::readFile(programFile);
    if (!bytes) return {};
    return FindVersionRecord(*bytes).value_or(Version{});
}

// Blocks until the transfer ends. The sink may already have received part of the body when the
// result is not Ok, so callers must discard what they gathered. `error` is written only on
// failure.
FetchResult Fetch(const std::string& url, const Transfer& t, const std::function<bool(std::string_view)>& sink,
                  std::string* error) {
    initCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (error) *error = "curl_easy_init";
        return FetchResult::Failed;
    }
    CurlCall call{&sink, &t};
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Redirects are followed, at most five, and the second option holds them to https as well.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, t.CaFile.c_str());
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Turns an HTTP status of 400 or above into a failure, so a server's error page is not passed
    // on as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t.StallSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, t.StallSeconds);
    // Stops a file whose announced size is too large before its body is read; onBody enforces the
    // same bound when no size was announced.
    if (t.MaxBytes) curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.MaxBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &call);
    // Without this curl does not call onProgress, and neither Cancel nor Progress would work.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &call);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK) return FetchResult::Ok;
    if (error) *error = message[0] ? message : curl_easy_strerror(rc);
    // The flags are looked at before the general outcomes, since a broken-off write would
    // otherwise count as Failed.
    if (call.TooLong || rc == CURLE_FILESIZE_EXCEEDED) return FetchResult::TooLong;
    if (call.Stopped) return FetchResult::Stopped;
    if (rc == CURLE_ABORTED_BY_CALLBACK) return FetchResult::Cancelled;
    return FetchResult::Failed;
}

std::string ProgramFilePath(const std::string& programDir) { return fs::resolveNoCase(programDir, "kavro7"); }

std::string LockFilePath(const std::string& programDir) {
    return fs::resolveNoCase(programDir, std::string("bin/") + MainProgramLockName);
}

// The exclusive lock is held until the removal is done, so the temporary of an update running
// under that lock is not deleted. A lock held elsewhere or a file error gives false.
bool CleanLeftovers(const std::string& programDir) {
    try {
        const auto lock = fs::FileLock::take(LockFilePath(programDir), fs::FileLock::Kind::Exclusive, false);
        if (!lock) return false;
        fs::removeLeftoverTemporaries(ProgramFilePath(programDir));
        return true;
    } catch (const fs::FsError&) {
        return false;
    }
}

Result RunUpdate(const Source& s, const std::string& programDir, const Hooks& hooks) {
    initCurl();
    auto failed = [](std::string why) { return Result{Outcome::Failed, std::move(why)}; };
    auto reach = [&](Stage st) {
        if (hooks.Reached) hooks.Reached(st);
    };
    // Progress stays unset for the two small files, so the caller sees only the program's own
    // bytes counted.
    Transfer small;
    small.CaFile = s.CaFile;
    small.StallSeconds = s.StallSeconds;
    small.Cancel = hooks.Cancel;

    std::string manifestText, signature, error;
    small.MaxBytes = MaxManifestBytes;
    FetchResult r = Fetch(ManifestAddress(s), small, [&](std::string_view b) { return manifestText.append(b), true; },
                          &error);
    if (r == FetchResult::Cancelled) return {Outcome::Cancelled, "przerwane"};
    if (r != FetchResult::Ok) return failed("manifest: " + error);
    // The same settings serve again with a tighter bound. A longer signature ends as TooLong, and
    // a shorter one is caught by SignatureValid.
    small.MaxBytes = SignatureBytes;
    r = Fetch(SignatureAddress(s), small, [&](std::string_view b) { return signature.append(b), true; }, &error);
    if (r == FetchResult::Cancelled) return {Outcome::Cancelled, "przerwane"};
    if (r != FetchResult::Ok) return failed("podpis: " + error);
    // Verification comes before parsing, so no field is used from a text that the key did not
    // sign.
    if (!SignatureValid(manifestText, signature, s.Key)) return failed("zły podpis manifestu");
    const auto manifest = ParseManifest(manifestText);
    if (!manifest) return failed("błędny manifest");

    const std::string target = ProgramFilePath(programDir);
    Version installed{};
    try {
        installed = InstalledVersion(target);
    } catch (const fs::FsError& e) {
        return failed(e.what());
    }
    if (!(manifest->ProgramVersion > installed))
        return failed("wersja " + VersionText(manifest->ProgramVersion) + " nie jest nowsza od " +
                      VersionText(installed));
    reach(Stage::ManifestChecked);

    try {
        // Each return before commit() drops the writer with kavro7 still as it was.
        fs::AtomicFileWriter out(target, 0755);
        crypto_hash_sha256_state hash;
        crypto_hash_sha256_init(&hash);
        bool first = true;
        std::string writeError;
        Transfer big;
        big.CaFile = s.CaFile;
        big.StallSeconds = s.StallSeconds;
        big.Cancel = hooks.Cancel;
        big.MaxBytes = manifest->Size;
        big.Progress = hooks.Progress;
        std::uint64_t received = 0;
        r = Fetch(ProgramAddress(s), big,
                  [&](std::string_view b) {
                      // The exception is caught here because it must not travel through curl's C
                      // code. Its text is kept in writeError, and false makes Fetch return
                      // Stopped.
                      try {
                          out.write(b);
                      } catch (const fs::FsError& e) {
                          writeError = e.what();
                          return false;
                      }
                      // Hashing follows a successful write of the same piece, so the digest covers
                      // the bytes that went into the new file, in order.
                      crypto_hash_sha256_update(&hash, reinterpret_cast<const unsigned char*>(b.data()), b.size());
                      received += b.size();
                      if (first) {
                          first = false;
                          reach(Stage::Receiving);
                      }
                      return true;
                  },
                  &error);
        if (r == FetchResult::Cancelled) return {Outcome::Cancelled, "przerwane"};
        if (r == FetchResult::Stopped) return failed(writeError);
        if (r == FetchResult::TooLong) return failed("plik dłuższy niż w manifeście");
        if (r != FetchResult::Ok) return failed("plik: " + error);
        // A surplus has already ended as TooLong, so a difference here means too few bytes, for
        // example 120000 of 300000.
        if (received != manifest->Size) return failed("plik krótszy niż w manifeście");
        Digest d{};
        crypto_hash_sha256_final(&hash, d.data());
        if (d != manifest->Sha256) return failed("suma SHA-256 pliku jest inna niż w manifeście");
        reach(Stage::Received);
        // The one step that changes kavro7. It stays inside the try block so that an FsError
        // becomes a Failed result, and Replaced is reported only after it succeeds.
        out.commit();
    } catch (const fs::FsError& e) {
        return failed(e.what());
    }
    reach(Stage::Replaced);
    return {Outcome::Updated, {}};
}

}  // namespace kavro::update
