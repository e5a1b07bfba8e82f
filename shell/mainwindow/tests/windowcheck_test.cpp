// Opens every window that the menus and toolbars reach, in the program as it
// starts on the sample project with the shipped settings, on a screen of
// 1366x768 and on one of 1600x1000, and checks each: it fits the screen and
// opens over the main window, every toolbar button can be reached, no
// caption is cut, every field holds its longest value, and its menus are
// Polish. Each fault is one failure line naming the window.
//
// The screen is fixed when the process starts, so each screen's cases run in
// a process of their own (main() below starts them).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "compute/basic/window/Tobliczfrm.h"
#include "core/store/Tlisttabele.h"
#include "platform/db/table.h"
#include "settings/options.h"
#include "settings/paths.h"
#include "shell/dialogs/ShellUi.h"
#include "shell/mainwindow/TMainForm.h"
#include "shell/mainwindow/commands.h"
#include "shell/mainwindow/commandswidgets.h"
#include "shell/mainwindow/datasetpanel.h"
#include "shell/mainwindow/mapform.h"
#include "shell/mainwindow/reportforms.h"
#include "shell/mainwindow/routing.h"
#include "shell/session/session.h"
#include "shell/startup/language.h"
#include "shell/startup/qttranslations.h"
#include "shell/startup/startup.h"
#include "shell/startup/tests/scratch.h"
#include "tools/sampleproject/sampleproject.h"

extern char** environ;

namespace windowcheck_test {

using kavro::mainwindow::CommandEntry;
using kavro::mainwindow::ItemKind;
using kavro::mainwindow::MainCommandTable;
using kavro::mainwindow::Rule;

struct Screen {
    const char* name;
    int width, height;
};
constexpr Screen kScreens[] = {{"1366x768", 1366, 768}, {"1600x1000", 1600, 1000}};

// One case: a command of the table run on one screen; no command: the main
// window itself, with no document window, with the map or with the table.
struct Case {
    int screen = 0;
    const CommandEntry* command = nullptr;
    // DataSet: the "Baza danych" panel of the parcel layer, as the data sets
    // window's "Otwórz" opens it; ReportEditor: the report editor, as a
    // computation's "Drukuj wyniki" opens it.
    enum Context { None, Map, Table, DataSet, ReportEditor } context = None;
};

std::vector<Case> casesFor(int screen) {
    std::vector<Case> out;
    for (auto context : {Case::None, Case::Map, Case::Table}) out.push_back({screen, nullptr, context});
    for (const CommandEntry& e : MainCommandTable()) {
        if (e.Container() || e.missing || !e.run) continue;
        if (e.kind == ItemKind::WindowList || e.kind == ItemKind::Palette) continue;
        // It ends the program.
        if (e.run == &kavro::mainwindow::ExitProgram) continue;
        Case c{screen, &e, Case::None};
        switch (e.rule) {
            case Rule::Table:
            case Rule::TableThenMap: c.context = Case::Table; break;
            default: c.context = Case::Map; break;
        }
        out.push_back(c);
    }
    out.push_back({screen, nullptr, Case::ReportEditor});
    out.push_back({screen, nullptr, Case::DataSet});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    if (info.param.command) return info.param.command->name;
    switch (info.param.context) {
        case Case::None: return "MainWindowAlone";
        case Case::Map: return "MainWindowWithTheMap";
        case Case::Table: return "MainWindowWithTheTable";
        case Case::DataSet: return "DataSetPanel";
        case Case::ReportEditor: return "ReportEditor";
    }
    return "MainWindow";
}

// The caption as shown: without the accelerator marks.
QString shownText(QString text) {
    text.replace("&&", QString(QChar(0x1)));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// A text as a user's install shows it: the test's program folder stands for
// one of usual length, so that no result depends on where the test runs.
QString asInstalled(QString text) {
    if (!ProgramDir.empty()) text.replace(QString::fromStdString(ProgramDir), "/home/geodeta/kavro7");
    return text;
}

QString quoted(const QString& s) { return QString::fromUtf8("\u201e") + s + QString::fromUtf8("\u201d"); }

// Words of Qt's own English menus that the Polish interface must not show.
bool isEnglishCaption(QString caption) {
    caption = shownText(caption).trimmed();
    caption.remove("...");
    static const QSet<QString> english = {
        "File", "Edit", "View", "Window", "Windows", "Help", "Tools", "Options", "Settings",
        "Insert", "Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All", "Close", "Exit", "Quit",
        "Save", "Save As", "Open", "New", "Print", "Print Preview", "About", "Zoom In", "Zoom Out", "Find",
        "Replace", "Toolbars", "Status Bar", "Font", "Bold", "Italic", "Underline", "Align Left",
        "Align Right", "Center", "Justify", "Preferences", "Go"};
    return english.contains(caption.trimmed());
}

// Captions of Qt's own English buttons (a dialog's standard buttons) that
// the Polish interface must not show; "OK" is Polish too.
bool isEnglishButton(QString caption) {
    caption = shownText(caption).trimmed();
    static const QSet<QString> english = {"Cancel", "Yes", "No", "Close", "Apply", "Abort", "Retry", "Ignore",
                                          "Discard", "Reset", "Restore Defaults", "Yes to All", "No to All",
                                          "Save All", "Don't Save", "Browse"};
    return english.contains(caption) || isEnglishCaption(caption);
}

// The faults of one window, each a line naming it.
class Inspector {
public:
    Inspector(TMainForm& form, std::vector<std::string>& faults) : form_(form), faults_(faults) {}

    static QString windowName(QWidget* w) {
        QString title = w->windowTitle();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget() && title.isEmpty())
            title = sub->widget()->windowTitle();
        if (title.isEmpty()) title = w->objectName();
        return quoted(title) + " (" + w->metaObject()->className() + ")";
    }

    // Every check of the window `root`: a top-level window, an MDI child or a
    // docked panel of the main window.
    void inspect(QWidget* root) {
        name_ = windowName(root);
        if (qEnvironmentVariableIsSet("KAVRO_WINDOWCHECK_TRACE"))
            std::printf("looked at %s %s\n", name_.toUtf8().constData(), size(root->frameGeometry()).toUtf8().constData());
        // KAVRO_WINDOWCHECK_SHOTS=<folder>: a picture of each window looked at.
        if (const QString shots = qEnvironmentVariable("KAVRO_WINDOWCHECK_SHOTS"); !shots.isEmpty()) {
            static int shot = 0;
            const QString title = root->windowTitle().isEmpty() ? root->objectName() : root->windowTitle();
            root->grab().save(QString("%1/%2-%3.png").arg(shots).arg(++shot, 3, 10, QChar('0')).arg(QString(title).replace('/', '_')));
        }
        placement(root);
        if (root->isWindow() && root != &form_) placement(&form_);
        toolbars(root);
        captions(root);
        menus(root);
        buttons(root);
    }

    // A document window as it opens, then maximised: what the second shows
    // anew is named so.
    void inspectChild(QMdiSubWindow* sub) {
        const std::size_t first = faults_.size();
        inspect(sub);
        if (sub->isMaximized()) return;
        std::vector<std::string> normal(faults_.begin() + first, faults_.end());
        std::vector<std::string> maximised;
        {
            Inspector again(form_, maximised);
            sub->showMaximized();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            again.inspect(sub);
            sub->showNormal();
            QApplication::processEvents();
        }
        const std::string prefix = name_.toStdString() + ": ";
        for (const std::string& f : maximised)
            if (std::find(normal.begin(), normal.end(), f) == normal.end())
                faults_.push_back(prefix + "maximised, " + f.substr(prefix.size()));
    }

    // Only the main window's size, after another window opened.
    void mainWindowFits(const QString& after) {
        name_ = windowName(&form_) + " " + after;
        fits(&form_);
    }

private:
    void fault(const QString& what) { faults_.push_back((name_ + ": " + what).toStdString()); }

    static QString size(const QRect& r) {
        return QString("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    }
    QRect available() const { return form_.screen()->availableGeometry(); }

    void fits(QWidget* w) {
        const QRect screen = available();
        const QRect frame = w->frameGeometry();
        if (!screen.contains(frame))
            fault(QString("its frame %1 reaches past the screen's %2").arg(size(frame)).arg(size(screen)));
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (least.width() > screen.width() || least.height() > screen.height())
            fault(QString("it cannot be made smaller than %1x%2, the screen is %3x%4")
                      .arg(least.width()).arg(least.height()).arg(screen.width()).arg(screen.height()));
    }

    void placement(QWidget* root) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(root)) {
            QWidget* area = sub->mdiArea() ? sub->mdiArea()->viewport() : nullptr;
            if (!area) return;
            if (!area->rect().contains(sub->geometry()))
                fault(QString("it is %1, past the main window's work area %2x%3")
                          .arg(size(sub->geometry())).arg(area->width()).arg(area->height()));
            const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
            if (least.width() > area->width() || least.height() > area->height())
                fault(QString("it cannot be made smaller than %1x%2, the work area is %3x%4")
                          .arg(least.width()).arg(least.height()).arg(area->width()).arg(area->height()));
            return;
        }
        if (auto* dock = qobject_cast<QDockWidget*>(root); dock && !dock->isFloating()) {
            // A docked panel: the main window around it must still fit.
            fits(&form_);
            return;
        }
        if (!root->isWindow()) return;
        fits(root);
        if (root == &form_) return;
        const QRect frame = root->frameGeometry();
        if (!form_.frameGeometry().contains(frame))
            fault(QString("it opens at %1, outside the main window %2").arg(size(frame)).arg(size(form_.frameGeometry())));
        if (frame.topLeft() == form_.frameGeometry().topLeft())
            fault(QString("it opens in the main window's top left corner, over its menus (%1)").arg(size(frame)));
    }

    // The part of a widget that its parents show, in its own coordinates.
    static QRect shownPart(QWidget* w, QWidget* root) {
        QRect r = w->rect();
        QPoint offset(0, 0);
        for (QWidget* p = w; p && p != root && !p->isWindow(); p = p->parentWidget()) {
            offset += p->pos();
            QWidget* parent = p->parentWidget();
            if (!parent) break;
            r &= parent->rect().translated(-offset);
        }
        return r;
    }

    // Inside a grid's cells, which scroll.
    static bool inGrid(QWidget* w, QWidget* root) {
        for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) return true;
        return false;
    }

    bool belongs(QWidget* w, QWidget* root) const {
        if (!w->isVisible()) return false;
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (p == root) return true;
            if (p->isWindow()) return false;
        }
        return false;
    }

    void toolbars(QWidget* root) {
        for (QToolBar* bar : root->findChildren<QToolBar*>()) {
            if (!belongs(bar, root)) continue;
            // A main window's toolbars are checked with the main window.
            if (root != &form_ && bar->parentWidget() == &form_) continue;
            QStringList hidden;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                QWidget* button = bar->widgetForAction(a);
                const QString caption = shownText(a->text().isEmpty() ? a->toolTip() : a->text());
                if (!button || !button->isVisible()) {
                    hidden << quoted(caption);
                    continue;
                }
                const QRect part = shownPart(button, root);
                if (part != button->rect())
                    fault(QString("tool row %1: the button %2 is cut off (%3 of %4 px shown)")
                              .arg(quoted(bar->windowTitle()), quoted(caption))
                              .arg(part.width()).arg(button->width()));
            }
            if (hidden.isEmpty()) continue;
            auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
            if (!more || !more->isVisible() || shownPart(more, root) != more->rect())
                fault(QString("tool row %1 hides %2 with no \u00bb button").arg(quoted(bar->windowTitle()), hidden.join(", ")));
        }
    }

    void tooNarrow(const QString& what, const QString& text, int shown, int needed) {
        fault(QString("%1 %2 is cut: %3 px wide, its text needs %4").arg(what, quoted(text)).arg(shown).arg(needed));
    }

    void captions(QWidget* root) {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            if (!belongs(w, root)) continue;
            // Cell editors come and go with the grid's editing.
            if (qobject_cast<QLineEdit*>(w) && inGrid(w, root)) continue;
            const QFontMetrics fm = w->fontMetrics();
            QStyle* style = w->style();
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                QWidget* content = area->widget();
                const QSize view = area->viewport()->size();
                if (content && (content->width() > view.width() || content->height() > view.height()))
                    fault(QString("its %1 (%2x%3) is larger than the %4x%5 that shows it: it must be scrolled")
                              .arg(content->objectName().isEmpty() ? QString("content") : quoted(content->objectName()))
                              .arg(content->width()).arg(content->height()).arg(view.width()).arg(view.height()));
            } else if (auto* label = qobject_cast<QLabel*>(w)) {
                if (label->text().isEmpty() || label->pixmap().cacheKey() != QPixmap().cacheKey()) continue;
                QString text = label->text();
                if (label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                    text = QTextDocumentFragment::fromHtml(text).toPlainText();
                if (label->buddy()) text = shownText(text);
                text = asInstalled(text);
                const int margin = 2 * label->margin() + std::max(label->indent(), 0);
                const int room = label->contentsRect().width() - margin;
                if (label->wordWrap()) {
                    const int needed = label->heightForWidth(label->width());
                    if (needed > label->height())
                        fault(QString("label %1 is cut: %2 px high, its text needs %3").arg(quoted(text)).arg(label->height()).arg(needed));
                    continue;
                }
                for (const QString& line : text.split('\n')) {
                    const int needed = fm.horizontalAdvance(line);
                    if (needed > room) tooNarrow("label", line, room, needed);
                }
                if (fm.height() * (text.count('\n') + 1) > label->contentsRect().height() + 2)
                    fault(QString("label %1 is cut: %2 px high, its lines need %3")
                              .arg(quoted(text)).arg(label->contentsRect().height()).arg(fm.height() * (text.count('\n') + 1)));
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                const QString text = asInstalled(shownText(button->text()));
                if (!inGrid(button, root)) {
                    const QRect part = shownPart(button, root);
                    if (part != button->rect()) {
                        const QString caption = text.isEmpty() ? shownText(button->toolTip()) : text;
                        fault(QString("button %1 is cut off: %2 of its %3 px shown")
                                  .arg(quoted(caption)).arg(std::max(part.width(), 0)).arg(button->width()));
                        continue;
                    }
                }
                if (text.isEmpty()) continue;
                int needed = 0;
                if (auto* tool = qobject_cast<QToolButton*>(button)) {
                    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) continue;
                    if (tool->objectName() == "qt_toolbar_ext_button") continue;
                    needed = tool->sizeHint().width();
                } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
                    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
                    needed = fm.horizontalAdvance(text) +
                             style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                             style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
                } else {
                    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                    needed = fm.horizontalAdvance(text) + icon +
                             2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) / 2 +
                                  style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w));
                }
                if (needed > button->width()) tooNarrow("button", text, button->width(), needed);
            } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (!tabs->isTabVisible(i)) continue;
                    const QString text = shownText(tabs->tabText(i));
                    const QRect r = tabs->tabRect(i);
                    const int needed = fm.horizontalAdvance(text) + style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, w);
                    if (r.width() < needed) tooNarrow("tab", text, r.width(), needed);
                    else if (!tabs->rect().contains(r))
                        fault(QString("tab %1 lies past the tab row").arg(quoted(text)));
                }
            } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
                const QString text = shownText(group->title());
                if (text.isEmpty()) continue;
                const int needed = fm.horizontalAdvance(text) + 16 +
                                   (group->isCheckable() ? style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) + 4 : 0);
                if (needed > group->width()) tooNarrow("group", text, group->width(), needed);
            } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
                if (header->orientation() != Qt::Horizontal || !header->model()) continue;
                const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, w);
                for (int i = 0; i < header->count(); ++i) {
                    if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
                    const QString text = header->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
                    if (text.isEmpty()) continue;
                    const QStringList lines = text.split('\n');
                    int needed = 0;
                    for (const QString& line : lines) needed = std::max(needed, fm.horizontalAdvance(line));
                    needed += margin;
                    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == i)
                        needed += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, w);
                    if (header->sectionSize(i) < needed) tooNarrow("column header", text, header->sectionSize(i), needed);
                    if (fm.height() * lines.size() > header->height())
                        fault(QString("column header %1 is cut: %2 px high, its lines need %3")
                                  .arg(quoted(text)).arg(header->height()).arg(fm.height() * lines.size()));
                }
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget())) continue;
                const int longest = longestValue(*edit);
                if (longest == 0) continue;
                const int frame = edit->hasFrame() ? 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) : 0;
                const QMargins m = edit->textMargins();
                const int room = edit->width() - frame - 4 - m.left() - m.right();
                const int needed = fm.horizontalAdvance(QString(longest, '0'));
                if (needed > room)
                    fault(QString("field %1 takes %2 characters (%3 px) and shows %4 px")
                              .arg(quoted(fieldName(*edit))).arg(longest).arg(needed).arg(room));
            }
        }
    }

    // The characters of the longest value a field takes: its length limit,
    // or what its number validator lets through; 0 when unbounded.
    static int longestValue(const QLineEdit& edit) {
        if (edit.maxLength() <= 40) return edit.maxLength();
        if (auto* v = qobject_cast<const QDoubleValidator*>(edit.validator())) {
            if (std::abs(v->top()) > 1e15 || std::abs(v->bottom()) > 1e15) return 0;
            const int decimals = std::min(v->decimals(), 10);
            int n = 0;
            for (double d : {v->bottom(), v->top()})
                n = std::max<int>(n, QString::number(d, 'f', decimals).size());
            return n;
        }
        if (auto* v = qobject_cast<const QIntValidator*>(edit.validator()))
            return std::max(QString::number(v->bottom()).size(), QString::number(v->top()).size());
        return 0;
    }

    // A field by the label that names it, or its object name.
    static QString fieldName(const QLineEdit& edit) {
        for (QLabel* l : edit.window()->findChildren<QLabel*>())
            if (l->buddy() == &edit) return shownText(l->text());
        return edit.objectName().isEmpty() ? edit.metaObject()->className() : edit.objectName();
    }

    void buttons(QWidget* root) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            if (!belongs(b, root) || b->text().isEmpty()) continue;
            if (isEnglishButton(b->text())) fault(QString("its button shows the English %1").arg(quoted(shownText(b->text()))));
        }
    }

    void menus(QWidget* root) {
        for (QMenuBar* bar : root->findChildren<QMenuBar*>()) {
            if (!belongs(bar, root)) continue;
            if (root != &form_ && bar->parentWidget() == &form_) continue;
            std::vector<QMenu*> open;
            for (QAction* a : bar->actions()) {
                if (a->isSeparator() || !a->isVisible()) continue;
                if (isEnglishCaption(a->text())) fault(QString("its menu bar shows the English %1").arg(quoted(shownText(a->text()))));
                if (a->menu()) open.push_back(a->menu());
            }
            while (!open.empty()) {
                QMenu* menu = open.back();
                open.pop_back();
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator() || !a->isVisible()) continue;
                    if (isEnglishCaption(a->text()))
                        fault(QString("its menu %1 shows the English %2").arg(quoted(shownText(menu->title())), quoted(shownText(a->text()))));
                    if (a->menu() && a->menu() != menu) open.push_back(a->menu());
                }
            }
        }
    }

    TMainForm& form_;
    std::vector<std::string>& faults_;
    QString name_;
};

// The program as it starts: its folder with the shipped data and the sample
// project, the modules, the language, Qt's translations and the main window
// maximised on the screen. One for all cases of a process.
class Program {
public:
    Program() {
        const std::filesystem::path source = KAVRO_SOURCE_DIR;
        for (const char* folder : {"bin", "font", "formular", "wavy"})
            std::filesystem::copy(source / "data" / folder, folder_ / folder, std::filesystem::copy_options::recursive);
        MakeSampleProject(folder_.path());
        InstallModuleHooks();
        ok_ = InitializeShellGlobals(folder_.path());
        if (!ok_) return;
        modules_ = MainProgramModules();
        if (modules_.Start) modules_.Start();
        StartLanguagePack();
        qtTexts_.Apply(CurrentLanguageId(), false);
        kavro::mainwindow::SetProgramStarter([](const std::string&, const std::vector<std::string>&) {});
        MainFormInputs inputs;
        inputs.LanguageId = CurrentLanguageId();
        form_ = std::make_unique<TMainForm>(inputs);
        QObject::connect(form_.get(), &TMainForm::OptionsLoaded, form_.get(), [this] {
            qtTexts_.Apply(CurrentLanguageId(), GlobalOptions && GlobalOptions->EnglishInterface);
        });
        bool started = false;
        QObject::connect(form_.get(), &TMainForm::StartFinished, [&] { started = true; });
        form_->show();
        QElapsedTimer clock;
        clock.start();
        while (!started && clock.elapsed() < 30000) QApplication::processEvents();
        ok_ = started && form_->Usable();
    }
    ~Program() {
        form_.reset();
        ProjectTableList.reset();
        kavro::mainwindow::SetProgramStarter({});
        if (modules_.Stop) modules_.Stop();
        ReleaseShellGlobals();
    }
    bool ok() const { return ok_; }
    TMainForm& form() { return *form_; }

private:
    ScratchFolder folder_;
    ShellUi shellUi_;
    kavro::ui::ScopedInstall installed_{&shellUi_};
    ProgramModules modules_;
    QtTranslations qtTexts_;
    std::unique_ptr<TMainForm> form_;
    bool ok_ = false;
};

class WindowCheck : public ::testing::TestWithParam<Case> {
protected:
    static inline Program* program = nullptr;

    static void TearDownTestSuite() {
        delete program;
        program = nullptr;
    }

    void SetUp() override {
        const Screen& s = kScreens[GetParam().screen];
        const QSize here = QGuiApplication::primaryScreen()->geometry().size();
        if (here != QSize(s.width, s.height)) GTEST_SKIP() << "runs in the process of its screen, " << s.name;
        if (!program) program = new Program;
        ASSERT_TRUE(program->ok()) << "the program did not start";
        form = &program->form();
    }

    static std::string sampleFolder() { return ProjectsDir + "/" + SampleProjectName; }

    // The number of the sample map's parcel layer.
    static std::int32_t parcelLayer() {
        const std::string file = sampleFolder() + "/" + SampleTableName + ".map/opis.db";
        kavro::db::Table opis = kavro::db::Table::open(file, kavro::db::OpenMode::ReadOnly);
        for (opis.first(); opis.hasCurrent() && !opis.eof(); opis.next())
            if (opis["Typ_w"].asString() == "d") return static_cast<std::int32_t>(opis["Nr"].asInteger());
        return -1;
    }

    void activate(Case::Context context) {
        if (context == Case::None) return;
        if (context == Case::Map) kavro::mainwindow::OpenMapWindow(*form, sampleFolder(), SampleTableName);
        else kavro::mainwindow::ShowTableWindows(*form, sampleFolder(), SampleTableName);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    struct Snapshot {
        QList<QPointer<QWidget>> windows;
        QList<QPointer<QMdiSubWindow>> children;
        QList<QPointer<QDockWidget>> docks;
        QList<Qt::WindowStates> states;
        QRect mainWindow;
    };
    Snapshot snapshot() const {
        Snapshot s;
        s.mainWindow = form->geometry();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) s.windows << w;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) {
            s.children << sub;
            s.states << sub->windowState();
        }
        for (QDockWidget* d : form->findChildren<QDockWidget*>())
            if (d->isVisible()) s.docks << d;
        return s;
    }

    // Closes what opened after the snapshot, answering what it asks with its
    // escape; the main window's own windows stay.
    void closeNewWindows(const QList<QPointer<QWidget>>& windows, const QList<QPointer<QMdiSubWindow>>& children,
                         const QList<QPointer<QDockWidget>>& docks) {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (QWidget* p = QApplication::activePopupWidget()) p->close();
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(QDialog::Rejected);
            else if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        answer.start(10);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form && w->isVisible() && !windows.contains(w)) w->close();
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (!children.contains(sub)) sub->close();
        for (QDockWidget* d : form->findChildren<QDockWidget*>())
            if (d->isVisible() && !docks.contains(d)) d->close();
        QApplication::processEvents();
        answer.stop();
    }

    // Runs `open`, looks at every window it shows and closes them; the
    // document windows and the main window as they were.
    void openAndInspect(const std::function<void()>& open, Inspector& inspector, const QString& what, bool followComputations) {
        const Snapshot before = snapshot();
        // The windows it opens modally are looked at and closed while they run;
        // a window shown from inside a loop of its own after a while too.
        QSet<QWidget*> seen;
        QElapsedTimer running;
        running.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* p = QApplication::activePopupWidget()) {
                p->close();
                return;
            }
            QWidget* m = QApplication::activeModalWidget();
            if (!m) {
                if (running.elapsed() < 3000) return;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != form && w->isVisible() && !before.windows.contains(w)) {
                        if (!seen.contains(w)) inspector.inspect(w);
                        seen.insert(w);
                        w->close();
                    }
                return;
            }
            // One turn of the loop after it shows, for its layout to settle.
            if (!seen.contains(m)) {
                seen.insert(m);
                m->setProperty("windowcheck_ticks", 0);
                return;
            }
            if (m->property("windowcheck_ticks").toInt() == 0) {
                m->setProperty("windowcheck_ticks", 1);
                inspector.inspect(m);
            }
            if (auto* d = qobject_cast<QDialog*>(m)) d->done(QDialog::Rejected);
            else m->close();
        });
        watch.start(20);
        open();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        watch.stop();

        // The windows it left open: top-level windows, document windows and panels.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != form && w->isVisible() && !before.windows.contains(w) && !seen.contains(w)) inspector.inspect(w);
        std::vector<QPointer<QMdiSubWindow>> opened;
        for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
            if (!before.children.contains(sub) && sub->isVisible()) {
                inspector.inspectChild(sub);
                opened.emplace_back(sub);
            }
        for (QDockWidget* d : form->findChildren<QDockWidget*>())
            if (d->isVisible() && !before.docks.contains(d)) inspector.inspect(d);
        inspector.mainWindowFits(QString("after %1").arg(what));
        // A computation window's own windows: its sketch and what computing an
        // empty task says.
        if (followComputations)
            for (const QPointer<QMdiSubWindow>& sub : opened)
                if (auto* frame = sub ? sub->findChild<Tobliczfrm*>() : nullptr)
                    for (QAction* a : {frame->SketchAction, frame->ComputeAction})
                        if (a->isEnabled())
                            openAndInspect([a] { a->trigger(); }, inspector, QString("%1 > %2").arg(what, quoted(shownText(a->text()))), false);

        // Back as it was: its windows closed.
        closeNewWindows(before.windows, before.children, before.docks);
        // "Zminimalizuj wszystkie" and the like: the document windows as they were.
        for (int i = 0; i < before.children.size(); ++i)
            if (QMdiSubWindow* sub = before.children[i]; sub && sub->windowState() != before.states[i]) {
                sub->setWindowState(before.states[i]);
                sub->show();
            }

        // A panel that widened the main window has gone.
        if (form->geometry() != before.mainWindow) form->setGeometry(before.mainWindow);
    }

    void report(const std::vector<std::string>& faults) {
        const Screen& s = kScreens[GetParam().screen];
        for (const std::string& f : faults) ADD_FAILURE() << s.name << " " << f;
    }

    TMainForm* form = nullptr;
};

TEST_P(WindowCheck, EveryWindowFitsAndShowsItsCaptions) {
    const Case& c = GetParam();
    std::vector<std::string> faults;
    Inspector inspector(*form, faults);
    activate(c.context == Case::DataSet ? Case::Map : c.context == Case::ReportEditor ? Case::None : c.context);
    if (!c.command && (c.context == Case::None || c.context == Case::Map || c.context == Case::Table)) {
        if (c.context == Case::None) {
            for (QMdiSubWindow* sub : form->MdiArea()->subWindowList()) sub->close();
            QApplication::processEvents();
        }
        inspector.inspect(form);
        if (qEnvironmentVariableIsSet("KAVRO_WINDOWCHECK_TRACE"))
            for (QMdiSubWindow* sub : form->MdiArea()->subWindowList())
                std::printf("document window %s at (%d, %d) %dx%d, state %d\n", sub->windowTitle().toUtf8().constData(),
                            sub->x(), sub->y(), sub->width(), sub->height(), int(sub->windowState()));
        report(faults);
        return;
    }
    const Snapshot before = snapshot();
    QAction* action = nullptr;
    std::function<void()> open;
    QString what;
    if (c.command) {
        action = kavro::mainwindow::CommandAction(*form, c.command->id);
        ASSERT_NE(action, nullptr);
        // Not offered in this program (a companion program or module missing).
        if (!action->isEnabled() || !action->isVisible()) GTEST_SKIP() << "the item is not offered";
        open = [action] { action->trigger(); };
        what = quoted(shownText(action->text()));
    } else if (c.context == Case::ReportEditor) {
        open = [] { kavro::mainwindow::OpenReportEditorInMainWindow(); };
        what = "the report editor";
    } else {
        const std::int32_t layer = parcelLayer();
        ASSERT_GT(layer, 0) << "the sample has a parcel layer";
        open = [this, layer] { kavro::mainwindow::OpenDataSetPanel(*form, SampleTableName, layer); };
        what = "the parcels' data set";
    }
    const bool wasChecked = action && action->isChecked();
    openAndInspect(open, inspector, what, true);
    if (c.context == Case::DataSet) kavro::mainwindow::FreeDataSetPanel(*form);
    // A panel that widened the main window has gone.
    if (form->geometry() != before.mainWindow) form->setGeometry(before.mainWindow);
    QApplication::processEvents();
    if (action && action->isCheckable() && action->isChecked() != wasChecked && c.command->kind == ItemKind::Check) {
        const Snapshot again = snapshot();
        action->trigger();
        closeNewWindows(again.windows, again.children, again.docks);
    }
    report(faults);
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << kScreens[c.screen].name << " " << caseName(::testing::TestParamInfo<Case>(c, 0));
}

INSTANTIATE_TEST_SUITE_P(Screen1366x768, WindowCheck, ::testing::ValuesIn(casesFor(0)), caseName);
INSTANTIATE_TEST_SUITE_P(Screen1600x1000, WindowCheck, ::testing::ValuesIn(casesFor(1)), caseName);

// Runs the executable again for the screen, with the same arguments.
int runFor(const Screen& s, char** argv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KAVRO_WINDOW_SCREEN=", 0) != 0) env.emplace_back(*e);
    env.push_back(std::string("KAVRO_WINDOW_SCREEN=") + s.name);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return 1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace windowcheck_test

int main(int argc, char** argv) {
    using namespace windowcheck_test;
    std::vector<char*> original(argv, argv + argc);
    original.push_back(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    const Screen* screen = nullptr;
    const char* chosen = std::getenv("KAVRO_WINDOW_SCREEN");
    const std::string filter = ::testing::GTEST_FLAG(filter);
    for (const Screen& s : kScreens)
        if ((chosen && std::string(chosen) == s.name) ||
            (!chosen && filter.find(std::string("Screen") + s.name) != std::string::npos &&
             filter.find(std::string("Screen") + (&s == &kScreens[0] ? kScreens[1] : kScreens[0]).name) == std::string::npos))
            screen = &s;
    if (!screen && !::testing::GTEST_FLAG(list_tests)) {
        // The cases of both screens: each screen in a process of its own.
        int rc = 0;
        for (const Screen& s : kScreens) rc |= runFor(s, original.data());
        return rc;
    }
    if (!screen) screen = &kScreens[0];
    ScratchFolder config;
    const std::string file = config.path() + "/screen.json";
    std::ofstream(file) << "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " << screen->width
                        << ", \"height\": " << screen->height << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray::fromStdString(file));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    QApplication app(argc, argv);
    // Numbers are written with a point, as the program sets it.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
