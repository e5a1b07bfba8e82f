#pragma once
// Names compared as the program compares table and file names: case aside.
#include <string>

#include <QString>

namespace kavro::mainwindow {

inline bool SameNoCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

}  // namespace kavro::mainwindow
