#include "shell/startup/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/startup/language.h"

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() { remove(); }

void QtTranslations::remove() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    language_.clear();
}

std::string QtTranslations::Apply(int languageId, bool englishInterface) {
    const std::string wanted = languageId == PolishLanguageId && !englishInterface ? "pl" : "";
    if (wanted == language_) return language_;
    remove();
    if (wanted.empty()) return language_;
    auto translator = std::make_unique<QTranslator>();
    // qtbase_pl holds the widgets' and dialogs' texts.
    if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return language_;
    if (!QCoreApplication::installTranslator(translator.get())) return language_;
    translator_ = std::move(translator);
    language_ = wanted;
    return language_;
}
