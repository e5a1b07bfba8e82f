#pragma once
// Task files under a name that holds something else: the check of an old
// binary record's texts and the refusal the window reports.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace kavro::calc {

// A short string of an old binary record: its length byte within the
// field's capacity and no control characters among its characters. Other
// bytes there mean the file is no task of that layout.
inline bool OldTextOk(const char* field, std::size_t capacity) {
    const std::size_t n = static_cast<unsigned char>(field[0]);
    if (n > capacity) return false;
    for (std::size_t i = 1; i <= n; ++i)
        if (static_cast<unsigned char>(field[i]) < 0x20) return false;
    return true;
}

// A file that is no task of the window's kind (a folder, a device, another
// file given the task's name): nothing of it is read; what() is the message.
class TaskFileRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string NotATaskText(const std::string& path) {
    return "Plik " + path + " nie jest zadaniem tego rodzaju i nie został wczytany.";
}

}  // namespace kavro::calc
