/*
 * Turns dotted version text into four numbers, filling missing ones with zeros, or gives one fixed
 * word when the text has another form.
 */
#include <cctype>
#include <string>
#include <vector>

#include "shell/startup/startup.h"

#ifndef KAVRO_VERSION_TEXT
#define KAVRO_VERSION_TEXT ""
#endif

std::string FormatVersionText(const std::string& version) {
    const std::string unknown = "nieznana";
    std::vector<unsigned long> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        const std::string part = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Five digits at most keep std::stoul from overflowing before the range check below;
        // "1..2" and a trailing dot fail here as empty parts.
        if (part.empty() || part.size() > 5) return unknown;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return unknown;
        const unsigned long value = std::stoul(part);
        if (value > 65535) return unknown;
        words.push_back(value);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (words.size() > 4) return unknown;
    words.resize(4, 0);
    return std::to_string(words[0]) + "." + std::to_string(words[1]) + "." + std::to_string(words[2]) + "." +
           std::to_string(words[3]);
}

std::string ProgramVersionText() { return FormatVersionText(KAVRO_VERSION_TEXT); }
