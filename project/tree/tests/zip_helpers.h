#pragma once
// Archives written entry by entry (names exactly as given), the checksums of
// a folder's files and the output of a shell command.
#include "platform/testsupport/run_command.h"
#include <sys/stat.h>
#include <zip.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kavro::project::testing {

// An archive written entry by entry, names exactly as given.
inline void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files,
              const std::string& symlinkName = "") {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : files) {
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    if (!symlinkName.empty()) {
        static const char target[] = "/etc/passwd";
        zip_source_t* s = zip_source_buffer(z, target, sizeof target - 1, 0);
        const zip_int64_t i = zip_file_add(z, symlinkName.c_str(), s, 0);
        ASSERT_GE(i, 0);
        zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Relative name -> SHA-256 in hex ("folder" for a folder).
inline std::map<std::string, std::string> checksums(const std::string& folder) {
    std::map<std::string, std::string> sums;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string rel = std::filesystem::relative(e.path(), folder).generic_string();
        if (e.is_directory()) {
            sums[rel + "/"] = "folder";
            continue;
        }
        QFile f(QString::fromStdString(e.path().string()));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        sums[rel] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    }
    return sums;
}

inline std::string run(const std::string& command) { return kavro::testing::runCommand(command); }

}  // namespace kavro::project::testing
