#pragma once
// Runs a check under the "C" locale and again under a locale whose decimal
// separator is a comma, when one is installed (LOCPATH may point at one
// made with localedef).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <locale>
#include <string>
#include <vector>

namespace kavro::testing {

inline std::vector<std::string> localesToTry() {
    std::vector<std::string> names{"C"};
    for (const char* name : {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8", "de_DE.utf8", "pl_PL", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
            names.emplace_back(name);
            break;
        }
    }
    std::setlocale(LC_ALL, "C");
    return names;
}

inline void underEachLocale(const std::function<void(const std::string&)>& check) {
    for (const std::string& name : localesToTry()) {
        std::setlocale(LC_ALL, name.c_str());
        std::locale::global(std::locale(name.c_str()));
        if (name != "C") {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%.1f", 2.5);
            EXPECT_STREQ(buf, "2,5") << "the comma locale is not in force";
        }
        check(name);
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
}

}  // namespace kavro::testing
