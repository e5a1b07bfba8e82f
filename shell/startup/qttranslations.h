#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog) in the
// program's language: Qt's Polish or German translations while the interface
// is Polish or German, Qt's English otherwise. With the Polish ones the file
// dialogs show their dates in Polish too, whatever the system's locale.
//
// ProgramTranslations holds the program's own translation of its texts.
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
    // language loaded ("pl", "de"), empty when none is (also when Qt's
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

// The program's texts in the interface language: kavro_<code>.qm of the
// translations folder. Polish, the language of the source texts, needs none.
class ProgramTranslations {
public:
    ProgramTranslations();
    ~ProgramTranslations();
    ProgramTranslations(const ProgramTranslations&) = delete;
    ProgramTranslations& operator=(const ProgramTranslations&) = delete;

    // Replaces what an earlier call installed. Returns the language loaded
    // ("en", "de"), empty for Polish and when the file cannot be loaded.
    std::string Apply(const std::string& folder, int languageId);
    const std::string& Language() const { return language_; }

private:
    void remove();
    std::unique_ptr<QTranslator> translator_;
    std::string language_;
};
