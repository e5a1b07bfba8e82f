#include "shell/startup/language.h"

#include "platform/registry/registry.h"

namespace {
int g_languageId = PolishLanguageId;
}

void StartLanguagePack(const std::string& registryFile) {
    const kavro::registry::Registry reg(registryFile);
    const std::int64_t id =
        reg.readInteger(kavro::registry::Hive::CurrentUser, LanguagePackKey, LanguagePackValue, PolishLanguageId);
    SetCurrentLanguageId(id > 0 && id <= 0xFFFF ? static_cast<int>(id) : PolishLanguageId);
}

int CurrentLanguageId() { return g_languageId; }

void SetCurrentLanguageId(int id) { g_languageId = id; }
