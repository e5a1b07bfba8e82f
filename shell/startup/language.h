#pragma once
// The interface language of the program, as a Windows language identifier
// (1045 Polish, 1031 German, 1033 English), kept under the language pack's key.
#include <string>

inline constexpr const char* LanguagePackKey = "Software\\dravinel\\kavro\\EditorOnFly";
inline constexpr const char* LanguagePackValue = "LocalizerExt";
inline constexpr int PolishLanguageId = 1045;

// Reads the last chosen language; 1045 when none is stored or it is not a
// language identifier. An empty registryFile is the user's registry.
void StartLanguagePack(const std::string& registryFile = {});
int CurrentLanguageId();
void SetCurrentLanguageId(int id);
