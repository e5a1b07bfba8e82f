/*
 * Loads INI text once into a map of sections, each a map of keys, and answers lookups from it. The
 * constructor decodes and splits the bytes, then files each key under the section last opened.
 * Read folds and trims its arguments just as the constructor did the names, so both must change
 * together.
 */
#include "map/symbols/profiletext.h"

#include "platform/ini/initext.h"
#include "platform/text/codepage.h"

namespace {

std::string_view trim(std::string_view s) { return kavro::ini::trimBlanks(s); }
std::string_view unquote(std::string_view v) { return kavro::ini::unquoteValue(v); }

}  // namespace

ProfileText::ProfileText(std::string_view bytes) {
    const std::string text = kavro::ini::decodeFile(bytes);
    Keys* current = nullptr;
    bool firstOfName = false;  // a later section of the same name is ignored
    for (std::string_view raw : kavro::ini::splitLines(text)) {
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            // A repeated name finds the existing section and added is false, so its lines are
            // skipped and not merged into the first. The pointer stays valid while sections are
            // added, as an unordered_map never moves its elements.
            auto [it, added] = sections_.try_emplace(kavro::text::foldCase(trim(line.substr(1, close - 1))));
            current = &it->second;
            firstOfName = added;
            continue;
        }
        if (!current || !firstOfName) continue;
        // The first '=' splits the line, so a=b=c gives key a and value b=c.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        current->try_emplace(kavro::text::foldCase(trim(line.substr(0, eq))),
                             std::string(unquote(trim(line.substr(eq + 1)))));
    }
}

std::string ProfileText::Read(std::string_view section, std::string_view key, std::string_view def) const {
    auto s = sections_.find(kavro::text::foldCase(trim(section)));
    if (s == sections_.end()) return std::string(def);
    auto k = s->second.find(kavro::text::foldCase(trim(key)));
    return k == s->second.end() ? std::string(def) : k->second;
}
