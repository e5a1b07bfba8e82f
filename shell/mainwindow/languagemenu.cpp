/*
 * Builds the language menu and carries a switch through to the command captions. A QObject child
 * of the main window holds the installing callback and is found again by its object name, so no
 * global is needed. A click runs the callback and relabels the commands; a LanguageChange event
 * reaching the window relabels them too.
 */
#include "shell/mainwindow/languagemenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/routing.h"

namespace kavro::mainwindow {
namespace {

constexpr const char* kLanguageMenuName = "Language";

// Owns the switch and follows the translators: Qt sends the window a
// LanguageChange whenever one is installed or removed.
class LanguageWiring final : public QObject {
public:
    LanguageWiring(TMainForm& form, LanguageSwitch s) : QObject(&form), form_(form), switch_(std::move(s)) {
        setObjectName("LanguageWiring");
        form.installEventFilter(this);
    }
    void run(int id) {
        if (switch_) switch_(id);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == &form_ && e->type() == QEvent::LanguageChange)
            if (MainCommands* c = MainCommandsOf(form_)) c->ApplyLanguage(c->LanguageId());
        // False lets the window handle the event itself as well.
        return false;
    }

private:
    TMainForm& form_;
    LanguageSwitch switch_;
};

LanguageWiring* wiringOf(TMainForm& form) { return form.findChild<LanguageWiring*>("LanguageWiring", Qt::FindDirectChildrenOnly); }

}  // namespace

// With languages 5 and 7 listed and 5 current, a system language of 7 gives 7, while 5 (already
// current) or 9 (not listed) gives 0.
int FirstStartLanguage(const std::vector<LanguageItem>& languages, int currentId, int systemId) {
    if (systemId == currentId) return 0;
    for (const LanguageItem& l : languages)
        if (l.Id == systemId) return systemId;
    return 0;
}

void BuildLanguageMenu(TMainForm& form, const std::vector<LanguageItem>& languages, LanguageSwitch switchLanguage) {
    auto* wiring = wiringOf(form);
    // A repeated call keeps the first callback and drops the new one; the menu is not added twice
    // either.
    if (!wiring) wiring = new LanguageWiring(form, std::move(switchLanguage));
    if (languages.empty() || LanguageMenu(form)) return;
    QMenu* menu = form.menuBar()->addMenu(QString::fromLatin1(kLanguageMenuName));
    menu->setObjectName(kLanguageMenuName);
    for (const LanguageItem& l : languages) {
        QAction* item = menu->addAction(QString::fromStdString(l.Caption));
        const int id = l.Id;
        QObject::connect(item, &QAction::triggered, &form, [&form, id] { SwitchLanguage(form, id); });
    }
}

QMenu* LanguageMenu(TMainForm& form) { return form.menuBar()->findChild<QMenu*>(kLanguageMenuName); }

void SwitchLanguage(TMainForm& form, int languageId) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The switch runs before ApplyLanguage because captions are looked up through the translators
    // it installs. Without wiring only the captions are applied.
    if (auto* wiring = wiringOf(form)) wiring->run(languageId);
    if (MainCommands* c = MainCommandsOf(form)) c->ApplyLanguage(languageId);
    QApplication::restoreOverrideCursor();
}

std::string TranslatedText(const char* context, const char* source, const char* key) {
    return QCoreApplication::translate(context, source, key).toStdString();
}

}  // namespace kavro::mainwindow
