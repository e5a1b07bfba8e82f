#pragma once
// The "Language" menu of the main window: one item per language the program
// has texts for; a click switches the interface language.
#include <functional>
#include <string>
#include <vector>

class QMenu;
class TMainForm;

namespace kavro::mainwindow {

// A language of the menu: its English name and its Windows identifier.
struct LanguageItem {
    std::string Caption;
    int Id = 0;
};

// Installs a language (the translations, the choice kept for the next start).
using LanguageSwitch = std::function<void(int languageId)>;

// The language a first start switches to: the system's when the menu lists
// it and it is not the current one; 0 for none.
int FirstStartLanguage(const std::vector<LanguageItem>& languages, int currentId, int systemId);

// Appends "Language" to the menu bar (nothing when `languages` is empty). A
// language's item, and every later change of the application's translators,
// retranslates the commands' captions.
void BuildLanguageMenu(TMainForm& form, const std::vector<LanguageItem>& languages, LanguageSwitch switchLanguage);
// The menu built; nullptr when there is none.
QMenu* LanguageMenu(TMainForm& form);
// What a click on the language's item does: the hourglass while the switch
// installs the language, then the captions and items in that language.
void SwitchLanguage(TMainForm& form, int languageId);

// The commands' texts through the application's installed translators.
std::string TranslatedText(const char* context, const char* source, const char* key);

}  // namespace kavro::mainwindow
