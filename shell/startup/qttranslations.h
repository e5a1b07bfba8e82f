#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog) in the
// program's language: Qt's Polish translations while the interface is
// Polish, Qt's English otherwise. With the Polish ones the file dialogs show
// their dates in Polish too, whatever the system's locale.
#include <memory>
#include <string>

class QObject;
class QTranslator;

class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Installs the translations for the language pack's language
    // `languageId`; `englishInterface` (the options' English switch) keeps
    // Qt's English. Replaces what an earlier call installed. Returns the
    // language loaded ("pl"), empty when none is (also when Qt's
    // translations are not installed).
    std::string Apply(int languageId, bool englishInterface);
    // The language installed now, empty for none.
    const std::string& Language() const { return language_; }

private:
    void remove();
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QObject> fileDialogDates_;
    std::string language_;
};
