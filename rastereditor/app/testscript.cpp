/*
 * Drives the main form from a script file, one command per line, and prints what the form shows
 * and holds. The form is worked through its actions and through synthesized mouse and key events.
 * step() runs in order from a timer callback, while poll() runs beside it on a repeating timer
 * that also fires inside the nested event loops of dialogs and menus. The two share one Answers
 * object: a step stores the reply there before it triggers what opens the window, because the
 * trigger may not return until poll() has answered. A script therefore names its replies ahead of
 * the command that needs them.
 */
#include "rastereditor/app/testscript.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolBar>
#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rastereditor/app/TMainForm.h"
#include "rastereditor/surface/drawboxwidget.h"
#include "rastereditor/surface/textwindows.h"
#include "rastereditor/vector/drawtools.h"
#include "shell/dialogs/TFloatingWindow.h"

namespace kavro::gridell::testing {

namespace testscript_detail {

// To KAVRO_GRIDELL_TEST_OUTPUT when set (a program started by another has
// no stdout of the test's), else stdout.
void say(const std::string& line) {
    // Opened at the first call and kept for the life of the process; mode "w" empties a file left
    // by an earlier run. A file that can't be opened falls back to stdout.
    static FILE* out = [] {
        const char* file = std::getenv("KAVRO_GRIDELL_TEST_OUTPUT");
        FILE* f = file && *file ? std::fopen(file, "w") : nullptr;
        return f ? f : stdout;
    }();
    std::fprintf(out, "%s\n", line.c_str());
    // Flushed per line, so what was printed is already out if the program ends abruptly.
    std::fflush(out);
}

// Answers the modal windows that show: file dialogs with `file`, message
// boxes with the button of role `button`; each message box's text is printed.
struct Answers {
    std::string file;
    QMessageBox::ButtonRole button = QMessageBox::AcceptRole;
    // A QPointer turns null when the window is destroyed, so a later window at the same address
    // still counts as new.
    QPointer<QWidget> answered;  // each window is answered once
    std::string popup;           // the item to choose in the next pop-up menu
    std::string typed;           // keys for the next other modal window
};

// Keys typed one by one into the focused control of w's window; "<Tab>"
// and "<Enter>" are those keys.
void typeKeys(QWidget* w, const std::string& keys) {
    const QString text = QString::fromStdString(keys);
    // i stands on the first character of a key; a tag advances it to its last character and ++i
    // steps past. In "5<Tab>7" the tag starts at 1, i becomes 5, and the next round reads the 7 at
    // 6.
    for (int i = 0; i < text.size(); ++i) {
        int key = 0;
        QString chars;
        if (text.mid(i, 5) == "<Tab>") {
            key = Qt::Key_Tab;
            i += 4;
        } else if (text.mid(i, 7) == "<Enter>") {
            key = Qt::Key_Return;
            chars = "\r";
            i += 6;
        } else {
            chars = text.mid(i, 1);
            // The key code comes from the upper-case form while the event's text keeps the case as
            // written: "a" sends Key_A with text "a". Other characters go as Key_unknown, apart
            // from the three below, and rely on their text.
            key = chars[0].isLetterOrNumber() ? QKeySequence(chars.toUpper())[0].key() : Qt::Key_unknown;
            if (chars == ".") key = Qt::Key_Period;
            if (chars == " ") key = Qt::Key_Space;
            if (chars == "-") key = Qt::Key_Minus;
        }
        // Looked up again for each key, since a Tab or Enter before it may have moved the focus.
        QWidget* target = w->window()->focusWidget() ? w->window()->focusWidget() : w;
        // The press can destroy its target, for example when Enter closes a window; the release is
        // then skipped.
        QPointer<QWidget> guard = target;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, chars);
        QApplication::sendEvent(target, &press);
        if (!guard) continue;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, chars);
        QApplication::sendEvent(target, &release);
    }
}

QString plain(QString caption) { return caption.remove('&'); }

void poll(const std::shared_ptr<Answers>& a) {
    // The next look first: an answer may open a window of its own.
    QTimer::singleShot(20, [a] { poll(a); });
    QWidget* w = QApplication::activeModalWidget();
    // An answered window can stay modal for several looks 20 ms apart and must not be answered
    // again. A window first seen while `typed` is empty is marked too, so its keys have to be set
    // before it opens.
    if (w && w == a->answered) w = nullptr;
    if (w) a->answered = w;
    if (auto* d = qobject_cast<QFileDialog*>(w)) {
        // The path typed into the name box, as a user types it.
        d->selectFile(QString::fromStdString(a->file));
        if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(a->file));
        // QFileDialog's accept is protected, so it is called by name. Queued, it runs after this
        // look has returned, and a question it raises is met by a later look.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
        say("question " + m->text().toStdString());
        // The role must match exactly: a Yes button has YesRole and is not found by AcceptRole,
        // which is the role of an OK button.
        for (QAbstractButton* b : m->buttons())
            if (m->buttonRole(b) == a->button) {
                b->click();
                break;
            }
    } else if (w && !a->typed.empty()) {
        say("window " + w->windowTitle().toStdString());
        // `typed` is emptied before the first key goes out, because a key may open another window
        // and let poll() run again while this call is still typing.
        typeKeys(w, std::exchange(a->typed, std::string()));
    }
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && !a->popup.empty()) {
        for (QAction* item : menu->actions())
            if (plain(item->text()).toStdString() == a->popup && item->isEnabled()) {
                // Cleared before Enter is sent: the chosen action may run an event loop of its
                // own, and the check after the loop takes a name still set as not found.
                a->popup.clear();
                menu->setActiveAction(item);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(menu, &enter);
                break;
            }
        if (!a->popup.empty()) {
            // Not offered: the menu closes and the script goes on.
            say("popup without " + a->popup);
            a->popup.clear();
            menu->close();
        }
    }
}

// Hashes the color values row by row, not the stored bytes, so row padding and image format don't
// enter into it. The size isn't hashed either: 2x3 and 3x2 images with the same pixel sequence
// give the same result, which is why "print" gives the size separately.
std::string pixelsHash(const QImage& im) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb p = im.pixel(x, y);
            h.addData(QByteArrayView(reinterpret_cast<const char*>(&p), sizeof p));
        }
    return h.result().toHex().toStdString();
}

void step(TMainForm& f, const std::shared_ptr<Answers>& a, const std::string& line) {
    std::istringstream in(line);
    std::string what;
    in >> what;
    std::string rest;
    std::getline(in, rest);
    // Just the one separating space goes; further spaces belong to the argument.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (what == "open") {
        a->file = rest;
        f.Action(CommandId::Open1)->trigger();
    } else if (what == "save") {
        a->file = rest;
        // Overrides an earlier "answer", so a reply other than accept can't be prepared for
        // "save".
        a->button = QMessageBox::AcceptRole;
        f.Action(CommandId::SaveAs1)->trigger();
    } else if (what == "point") {
        int c = 0, r = 0;
        std::istringstream(rest) >> c >> r;
        // Half a cell is added to aim at the cell's centre: "point 3 4" becomes world 3.5, 4.5,
        // clear of the borders with neighbouring cells.
        const gdi::Point p = f.Box().Transformer.WorldToDevice(rdraw::TSGPoint{c + 0.5, r + 0.5});
        QMouseEvent move(QEvent::MouseMove, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.BoxWidget(), &move);
        say("status " + f.Panel(0)->text().toStdString());
    } else if (what == "command") {
        // A menu item chosen, or a tool bar button clicked.
        for (const CommandEntry& c : Commands())
            if (rest == c.name) {
                QAction* act = f.Action(c.id);
                QWidget* button = f.ButtonFor(act);
                // Clicking the button, where there is one, also exercises its link to the action.
                // A name not in the table does nothing and prints nothing.
                if (auto* b = qobject_cast<QAbstractButton*>(button)) b->click();
                else act->trigger();
            }
    } else if (what == "popup") {
        a->popup = rest;
    } else if (what == "typed") {
        a->typed = rest;
    } else if (what == "answer") {
        // Stays in force for later message boxes until another "answer", "save" or "close" sets
        // it.
        a->button = rest == "yes" ? QMessageBox::YesRole : rest == "no" ? QMessageBox::NoRole : QMessageBox::AcceptRole;
    } else if (what == "click" || what == "rclick" || what == "drag") {
        // Numbers left out stay 0; "click 3 4" never uses the second pair, as `to` is then equal
        // to `from`.
        int c = 0, r = 0, c2 = 0, r2 = 0;
        std::istringstream(rest) >> c >> r >> c2 >> r2;
        const auto at = [&f](int col, int row) {
            const gdi::Point p = f.Box().Transformer.WorldToDevice(rdraw::TSGPoint{col + 0.5, row + 0.5});
            return QPointF(p.x, p.y);
        };
        QWidget* box = f.BoxWidget();
        const Qt::MouseButton b = what == "rclick" ? Qt::RightButton : Qt::LeftButton;
        const QPointF from = at(c, r), to = what == "drag" ? at(c2, r2) : from;
        QMouseEvent hover(QEvent::MouseMove, from, box->mapToGlobal(from), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &hover);
        QMouseEvent press(QEvent::MouseButtonPress, from, box->mapToGlobal(from), b, b, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        if (what == "drag")
            for (int k = 1; k <= 4; ++k) {
                // Four even moves, the last exactly on `to`: from x 10 to 50 they land on 20, 30,
                // 40 and 50.
                const QPointF p = from + (to - from) * k / 4.0;
                QMouseEvent move(QEvent::MouseMove, p, box->mapToGlobal(p), Qt::NoButton, b, Qt::NoModifier);
                QApplication::sendEvent(box, &move);
            }
        QMouseEvent release(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(box, &release);
        if (b == Qt::RightButton) {
            // Qt makes this event from real window-system input; a mouse event sent straight to
            // the widget doesn't bring it about.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, to.toPoint(), box->mapToGlobal(to.toPoint()));
            QApplication::sendEvent(box, &menu);
        }
    } else if (what == "key") {
        const int key = rest == "Enter" ? Qt::Key_Return : rest == "Escape" ? Qt::Key_Escape : Qt::Key_Tab;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, rest == "Enter" ? "\r" : rest == "Escape" ? "\x1b" : "\t");
        QApplication::sendEvent(f.BoxWidget(), &press);
    } else if (what == "text") {
        // Typed into the vector text window.
        if (auto* w = f.TextWindow())
            if (auto* memo = w->findChild<QPlainTextEdit*>("Memo1")) {
                // typeKeys() types into whatever has the focus in the window, so the memo must
                // take it first.
                memo->setFocus();
                typeKeys(memo, rest);
            }
    } else if (what == "eraser") {
        // The size typed into the eraser panel's spin box.
        QWidget* edit = f.EraserSpin()->findChild<QLineEdit*>();
        f.EraserSpin()->setFocus();
        // With the old value selected, the typed digits replace it instead of being added to it;
        // the Enter that follows commits the number before the size is read.
        f.EraserSpin()->selectAll();
        typeKeys(edit ? edit : f.EraserSpin(), rest + "<Enter>");
        say("eraser " + std::to_string(f.EraserSize) + (f.EraserPanel()->isVisible() ? " shown" : " hidden"));
    } else if (what == "measure") {
        if (auto* m = dynamic_cast<const rvector::TSGMeasuresAction*>(f.Box().CurrentAction()))
        {
            std::string pts;
            if (m->Path)
                for (int i = 0; i < m->Path->Points.Count(); ++i)
                    pts += " " + rastereditor::FormatFixed(m->Path->Points[i].X, 2) + "," + rastereditor::FormatFixed(m->Path->Points[i].Y, 2);
            // Length, point count, then the path's points as x,y pairs. Nothing is printed unless
            // the current action is a measuring one.
            say("measure " + rvector::FormatThousands(m->Length(), 2) + " " + std::to_string(m->PointCount) + pts);
        }
    } else if (what == "vertex") {
        int e = 0, i = 0;
        std::istringstream(rest) >> e >> i;
        if (e < f.Box().Elements.Count() && i < f.Box().Elements.Get(e)->Points.Count()) {
            const rdraw::TSGPoint p = f.Box().Elements.Get(e)->Points[i];
            say("vertex " + rastereditor::FormatFixed(p.X, 2) + " " + rastereditor::FormatFixed(p.Y, 2));
        }
    } else if (what == "pixel") {
        int c = 0, r = 0;
        std::istringstream(rest) >> c >> r;
        // Printed as #rrggbb, without alpha; opaque red gives "#ff0000".
        say("pixel " + QColor(f.Box().Raster.pixel(c, r)).name().toStdString());
    } else if (what == "flip") {
        f.Action(CommandId::FlipH1)->trigger();
    } else if (what == "close") {
        a->button = rest == "yes" ? QMessageBox::YesRole : QMessageBox::NoRole;
        f.Action(CommandId::Exit1)->trigger();
        // Lets pending events run before visibility decides between "open" and "closed".
        QApplication::processEvents();
        say(f.isVisible() ? "open" : "closed");
    } else if (what == "print") {
        const auto& g = f.Georef;
        say("title " + f.windowTitle().toStdString());
        say("size " + std::to_string(f.Box().Raster.width()) + "x" + std::to_string(f.Box().Raster.height()));
        say("georef " + rastereditor::FormatFixed(g.PixelSizeX, 9) + " " + rastereditor::FormatFixed(g.PixelSizeY, 9) +
            " " + rastereditor::FormatFixed(g.InsertX, 6) + " " + rastereditor::FormatFixed(g.InsertY, 6));
        say("elements " + std::to_string(f.Box().Elements.Count()));
        std::string types;
        for (int i = 0; i < f.Box().Elements.Count(); ++i)
            types += (i ? " " : "") + std::to_string(f.Box().Elements.Get(i)->ElementType());
        say("types " + types);
        say("selected " + std::to_string(f.Box().Selection.Count()));
        say("pixels " + pixelsHash(f.Box().Raster));
    } else if (!what.empty()) {
        say("unknown " + what);
    }
}

}  // namespace testscript_detail

using namespace testscript_detail;

void RunScriptFromEnvironment(TMainForm& form) {
    const char* file = std::getenv("KAVRO_GRIDELL_TEST_SCRIPT");
    if (!file || !*file) return;
    auto lines = std::make_shared<std::vector<std::string>>();
    std::ifstream in(file);
    for (std::string l; std::getline(in, l);) lines->push_back(l);
    auto answers = std::make_shared<Answers>();
    TMainForm* f = &form;
    // The delay lets the event loop start first. With the form as context, the callback is dropped
    // if the form is destroyed before then.
    QTimer::singleShot(100, f, [f, lines, answers] {
        // Must come before the first step, so that a look is already scheduled when a step blocks
        // in a modal window.
        poll(answers);
        for (const std::string& l : *lines) {
            step(*f, answers, l);
            QApplication::processEvents();
            // Once the window is closed, the remaining lines are skipped.
            if (!f->isVisible()) break;
        }
        // A script that leaves the window open ends the run all the same.
        if (f->isVisible()) QCoreApplication::exit(3);
    });
}

}  // namespace kavro::gridell::testing
