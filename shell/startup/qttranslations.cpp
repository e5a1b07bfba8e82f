/*
 * Installs and removes translators for Qt's texts and for the program's own, in two classes built
 * alike. Apply works out the wanted code, returns early if it is already loaded, and otherwise
 * removes the old translator before loading the new one, so a failed load leaves the untranslated
 * texts and an empty language_. A later call then tries again.
 */
#include "shell/startup/qttranslations.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "shell/startup/language.h"

namespace {

// The file system model's dates in Polish; the model itself writes them in
// the system's locale.
class PolishDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // Column 3 of QFileSystemModel is the modification date. Other columns, roles and source
        // models, and invalid dates, pass through unchanged.
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime modified = files->lastModified(mapToSource(index));
                if (modified.isValid())
                    return QLocale(QLocale::Polish, QLocale::Poland).toString(modified, QLocale::ShortFormat);
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives every file dialog of Qt's own widgets the Polish dates as it is
// first shown.
class FileDialogDates final : public QObject {
public:
    // Installed on the application, so it sees the events of its objects. QEvent::Polish is the
    // widget set-up event, not the language. A dialog that already has a proxy model keeps it, and
    // returning false lets the event go on.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Polish)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new PolishDates(dialog));
        return false;
    }
};

}  // namespace

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() { remove(); }

void QtTranslations::remove() {
    // The application holds only a plain pointer to the translator, so it is taken out before it
    // is destroyed.
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    if (fileDialogDates_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(fileDialogDates_.get());
    fileDialogDates_.reset();
    language_.clear();
}

std::string QtTranslations::Apply(int languageId, bool englishInterface) {
    // Stays empty for English and unknown identifiers, which leaves Qt's built-in English.
    std::string wanted;
    if (!englishInterface) {
        if (languageId == PolishLanguageId) wanted = "pl";
        if (languageId == GermanInterfaceId) wanted = "de";
    }
    if (wanted == language_) return language_;
    remove();
    if (wanted.empty()) return language_;
    auto translator = std::make_unique<QTranslator>();
    // qtbase_<code> holds the widgets' and dialogs' texts.
    if (!translator->load("qtbase_" + QString::fromStdString(wanted), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return language_;
    if (!QCoreApplication::installTranslator(translator.get())) return language_;
    translator_ = std::move(translator);
    if (wanted == "pl") {
        fileDialogDates_ = std::make_unique<FileDialogDates>();
        // instance() cannot be null here, because installTranslator() has just succeeded.
        QCoreApplication::instance()->installEventFilter(fileDialogDates_.get());
    }
    language_ = wanted;
    return language_;
}

ProgramTranslations::ProgramTranslations() = default;

ProgramTranslations::~ProgramTranslations() { remove(); }

void ProgramTranslations::remove() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
    language_.clear();
}

std::string ProgramTranslations::Apply(const std::string& folder, int languageId) {
    const InterfaceLanguage* language = LanguageById(languageId);
    // A non-empty code implies that language is not null, which the dereference below relies on.
    // 1031 gives "de" and loads kavro_de.qm; 1045 and unknown identifiers give an empty code and
    // keep the source texts.
    const std::string wanted = language && languageId != PolishLanguageId ? language->Code : "";
    if (wanted == language_) return language_;
    remove();
    if (wanted.empty()) return language_;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromStdString(TranslationFile(folder, *language)))) return language_;
    if (!QCoreApplication::installTranslator(translator.get())) return language_;
    translator_ = std::move(translator);
    language_ = wanted;
    return language_;
}
