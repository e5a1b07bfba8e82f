/*
 * Gives tests an HTTPS endpoint whose content they can change between requests. The server is a
 * Python child process that reports its port through a pipe; after that the tests steer it by
 * writing files under its root and learn what was asked from its log. Publishing ties the helpers
 * together: the manifest carries the size and hash of the program bytes, and a Signer signs the
 * manifest. A failed start throws nothing as long as the port line is empty or a number, so
 * callers check running() before they use base().
 */
#pragma once
// A local HTTPS server for the updater's tests (https_server.py) with a
// self-signed certificate made for the run, and the signed updates it serves.
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tools/update/updater.h"

namespace kavro::update::testing {

// A file that cannot be opened reads as an empty string, just like an empty file.
inline std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// The stream is a temporary, so the file is closed before the function returns and another process
// reading next finds all the bytes.
inline void spit(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// High half of each byte first, so 0x0f gives "0f". The digits are lower case because
// ParseManifest refuses a digest in capitals.
inline std::string hex(const unsigned char* d, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

// A program file as the build makes them: bytes around a version record.
inline std::string programBytes(const std::string& version, std::size_t size = 200000, char fill = 'p') {
    // The literal is split since a hex escape swallows every hex digit after it, and the E of ELF
    // is one.
    std::string bytes = "\x7f" "ELF" + std::string(size / 2, fill) + "<<KAVRO7-WERSJA " + version + ">>";
    bytes += std::string(size > bytes.size() ? size - bytes.size() : 0, static_cast<char>(fill + 1));
    return bytes;
}

// A signing key pair of the test's own.
struct Signer {
    Signer() {
        // sodium_init returns 1 when it has already run, so a second Signer is fine and only a
        // negative value is a failure.
        if (sodium_init() < 0) std::abort();
        crypto_sign_keypair(pub.data(), secret.data());
    }
    std::string sign(const std::string& text) const {
        std::array<unsigned char, crypto_sign_BYTES> sig{};
        crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             secret.data());
        // The length is passed because raw signature bytes may include zeros.
        return std::string(reinterpret_cast<const char*>(sig.data()), sig.size());
    }
    PublicKey pub{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
};

inline std::string sha256Hex(const std::string& bytes) {
    unsigned char d[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(d, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hex(d, sizeof d);
}

// Size and digest come from the same bytes and so agree, but `version` is taken as given and not
// compared with the record inside `program`.
inline std::string manifestFor(const std::string& version, const std::string& program) {
    return "format=KAVRO7-UPDATE 1\nversion=" + version + "\nfile=kavro7\nsize=" + std::to_string(program.size()) +
           "\nsha256=" + sha256Hex(program) + "\n";
}

class HttpsServer {
public:
    // Serves `root`; the certificate and key are made in `root`/../tls.
    explicit HttpsServer(const std::string& root) : root_(root) {
        // Beside the served root and not in it, so the keys and the log are not among the served
        // files.
        const std::string tls = root + "/../tls";
        std::filesystem::create_directories(tls);
        cert_ = tls + "/cert.pem";
        other_ = tls + "/other.pem";
        for (const std::string& c : {cert_, other_}) {
            const std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                    " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                                    c + ".key -out " + c + " >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) return;
        }
        log_ = tls + "/requests.log";
        spit(log_, "");
        int out[2];
        if (::pipe(out) != 0) return;
        const std::string script = std::string(KAVRO_SOURCE_DIR) + "/tools/update/tests/https_server.py";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execlp("python3", "python3", script.c_str(), root.c_str(), cert_.c_str(), (cert_ + ".key").c_str(),
                     log_.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // Blocks until the child has written its port and a newline. The parent has closed its own
        // writing end by now; otherwise a child that died early would leave this read waiting for
        // ever instead of ending it.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        if (!line.empty()) port_ = std::stoi(line);
    }
    ~HttpsServer() {
        // Without this guard, kill would get -1 after an early return, which signals every process
        // the user may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // Two objects with one pid would both kill and wait for it.
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool running() const { return port_ > 0; }
    std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }
    const std::string& cert() const { return cert_; }
    // A certificate that did not sign the server's.
    const std::string& otherCert() const { return other_; }
    std::string requests() const { return slurp(log_); }
    void clearRequests() const { spit(log_, ""); }
    void routes(const std::string& lines) const { spit(root_ + "/routes", lines); }

    // Publishes `program` as `version`, signed by `signer`; `edit` may spoil
    // the manifest after signing.
    void publish(const Signer& signer, const std::string& version, const std::string& program) const {
        std::filesystem::create_directories(root_ + "/tv7");
        const std::string m = manifestFor(version, program);
        spit(root_ + "/tv7/kavro7", program);
        spit(root_ + "/tv7/kavro7.manifest", m);
        // The signature covers the manifest text alone; the program is bound to it through the
        // size and hash written there.
        spit(root_ + "/tv7/kavro7.manifest.sig", signer.sign(m));
    }
    std::string file(const std::string& name) const { return root_ + "/" + name; }

private:
    std::string root_, cert_, other_, log_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace kavro::update::testing
