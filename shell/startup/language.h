#pragma once
// The interface language of the program, as a Windows language identifier
// (1045 Polish, 1031 German, 9 English), kept under the language pack's key.
// Polish is the source language of every text; another language is offered
// when its translation file kavro_<code>.qm lies in the program's
// translations folder.
#include <string>
#include <vector>

inline constexpr const char* LanguagePackKey = "Software\\dravinel\\kavro\\EditorOnFly";
inline constexpr const char* LanguagePackValue = "LocalizerExt";
inline constexpr int PolishLanguageId = 1045;
inline constexpr int GermanInterfaceId = 1031;
inline constexpr int EnglishLanguageId = 9;

// Reads the last chosen language; 1045 when none is stored or it is not a
// language identifier. An empty registryFile is the user's registry.
void StartLanguagePack(const std::string& registryFile = {});
int CurrentLanguageId();
void SetCurrentLanguageId(int id);
// Makes `id` current and keeps it under the language key. False when the
// registry cannot be written (the language is current all the same).
bool StoreLanguageId(int id, const std::string& registryFile = {});

struct InterfaceLanguage {
    int Id;
    std::string Code;         // "pl", "de", "en": the translation files' suffix
    std::string EnglishName;  // the caption in the "Language" menu
};

// The languages the program knows, by identifier or by code; nullptr for
// another one.
const InterfaceLanguage* LanguageById(int id);
const InterfaceLanguage* LanguageByCode(const std::string& code);
// The language of a locale name ("de_DE.UTF-8", "en", "pl_PL"); 0 when the
// program has none for it.
int LanguageIdOfLocale(const std::string& localeName);

// The translation file of a language in `folder`.
std::string TranslationFile(const std::string& folder, const InterfaceLanguage& language);
// Polish first, then each known language whose translation file is in
// `folder`, in the order of LanguageById's table.
std::vector<InterfaceLanguage> AvailableLanguages(const std::string& folder);
