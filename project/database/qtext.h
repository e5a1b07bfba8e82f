#pragma once
// UTF-8 text of ours as Qt text, for the data-set windows.
#include <string>

#include <QString>

namespace kavro::database {

inline QString q(const char* s) { return QString::fromUtf8(s); }
inline QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace kavro::database
