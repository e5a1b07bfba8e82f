/*
 * Keeps the current interface language in one process-wide variable, loads and stores it through
 * the registry, and looks languages up in a fixed table. StartLanguagePack must run before
 * CurrentLanguageId() reflects the stored choice; until then it is Polish.
 */
#include "shell/startup/language.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/registry/registry.h"

namespace {

int g_languageId = PolishLanguageId;

// Polish must stay first: AvailableLanguages adds entry 0 without looking for a file and checks
// the rest.
const std::array<InterfaceLanguage, 3> kLanguages{{
    {PolishLanguageId, "pl", "Polish"},
    {EnglishLanguageId, "en", "English"},
    {GermanInterfaceId, "de", "German"},
}};

}  // namespace

void StartLanguagePack(const std::string& registryFile) {
    const kavro::registry::Registry reg(registryFile);
    const std::int64_t id =
        reg.readInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey, LanguagePackValue, PolishLanguageId);
    // The range is checked before narrowing to int: 0, -1 or 70000 become 1045. An identifier
    // missing from the table, such as 1036, is kept, and LanguageById returns nullptr for it.
    SetCurrentLanguageId(id > 0 && id <= 0xFFFF ? static_cast<int>(id) : PolishLanguageId);
}

int CurrentLanguageId() { return g_languageId; }

void SetCurrentLanguageId(int id) { g_languageId = id; }

bool StoreLanguageId(int id, const std::string& registryFile) {
    SetCurrentLanguageId(id);
    kavro::registry::Registry reg(registryFile);
    return reg.writeInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey, LanguagePackValue, id);
}

const InterfaceLanguage* LanguageById(int id) {
    for (const InterfaceLanguage& l : kLanguages)
        if (l.Id == id) return &l;
    return nullptr;
}

const InterfaceLanguage* LanguageByCode(const std::string& code) {
    for (const InterfaceLanguage& l : kLanguages)
        if (l.Code == code) return &l;
    return nullptr;
}

int LanguageIdOfLocale(const std::string& localeName) {
    // The language is what comes before the territory, codeset or modifier.
    const std::string code = localeName.substr(0, localeName.find_first_of("_-.@"));
    std::string lower;
    // Only ASCII letters are lowered, independent of the C locale: "DE_de.UTF-8" is cut to "DE"
    // and becomes "de".
    for (char c : code) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const InterfaceLanguage* l = LanguageByCode(lower);
    return l ? l->Id : 0;
}

std::string TranslationFile(const std::string& folder, const InterfaceLanguage& language) {
    return folder + "/kavro_" + language.Code + ".qm";
}

std::vector<InterfaceLanguage> AvailableLanguages(const std::string& folder) {
    std::vector<InterfaceLanguage> list{kLanguages[0]};
    for (std::size_t i = 1; i < kLanguages.size(); ++i) {
        std::error_code ec;
        // With an error_code a missing or unreadable folder counts as no file instead of throwing.
        if (std::filesystem::is_regular_file(TranslationFile(folder, kLanguages[i]), ec)) list.push_back(kLanguages[i]);
    }
    return list;
}
