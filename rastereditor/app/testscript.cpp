#include "rastereditor/app/testscript.h"

#include <QAbstractButton>
#include <QAction>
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

namespace kavro::gridell::testing {

namespace testscript_detail {

// To KAVRO_GRIDELL_TEST_OUTPUT when set (a program started by another has
// no stdout of the test's), else stdout.
void say(const std::string& line) {
    static FILE* out = [] {
        const char* file = std::getenv("KAVRO_GRIDELL_TEST_OUTPUT");
        FILE* f = file && *file ? std::fopen(file, "w") : nullptr;
        return f ? f : stdout;
    }();
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// Answers the modal windows that show: file dialogs with `file`, message
// boxes with the button of role `button`; each message box's text is printed.
struct Answers {
    std::string file;
    QMessageBox::ButtonRole button = QMessageBox::AcceptRole;
    QPointer<QWidget> answered;  // each window is answered once
};

void poll(const std::shared_ptr<Answers>& a) {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w == a->answered) w = nullptr;
    if (w) a->answered = w;
    if (auto* d = qobject_cast<QFileDialog*>(w)) {
        // The path typed into the name box, as a user types it.
        d->selectFile(QString::fromStdString(a->file));
        if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) name->setText(QString::fromStdString(a->file));
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    } else if (auto* m = qobject_cast<QMessageBox*>(w)) {
        say("question " + m->text().toStdString());
        for (QAbstractButton* b : m->buttons())
            if (m->buttonRole(b) == a->button) {
                b->click();
                break;
            }
    }
    QTimer::singleShot(20, [a] { poll(a); });
}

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
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (what == "open") {
        a->file = rest;
        f.Action(CommandId::Open1)->trigger();
    } else if (what == "save") {
        a->file = rest;
        a->button = QMessageBox::AcceptRole;
        f.Action(CommandId::SaveAs1)->trigger();
    } else if (what == "point") {
        int c = 0, r = 0;
        std::istringstream(rest) >> c >> r;
        const gdi::Point p = f.Box().Transformer.WorldToDevice(rdraw::TSGPoint{c + 0.5, r + 0.5});
        QMouseEvent move(QEvent::MouseMove, QPointF(p.x, p.y), QPointF(p.x, p.y), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.BoxWidget(), &move);
        say("status " + f.Panel(0)->text().toStdString());
    } else if (what == "flip") {
        f.Action(CommandId::FlipH1)->trigger();
    } else if (what == "close") {
        a->button = rest == "yes" ? QMessageBox::YesRole : QMessageBox::NoRole;
        f.Action(CommandId::Exit1)->trigger();
        QApplication::processEvents();
        say(f.isVisible() ? "open" : "closed");
    } else if (what == "print") {
        const auto& g = f.Georef;
        say("title " + f.windowTitle().toStdString());
        say("size " + std::to_string(f.Box().Raster.width()) + "x" + std::to_string(f.Box().Raster.height()));
        say("georef " + rastereditor::FormatFixed(g.PixelSizeX, 9) + " " + rastereditor::FormatFixed(g.PixelSizeY, 9) +
            " " + rastereditor::FormatFixed(g.InsertX, 6) + " " + rastereditor::FormatFixed(g.InsertY, 6));
        say("elements " + std::to_string(f.Box().Elements.Count()));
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
    QTimer::singleShot(100, f, [f, lines, answers] {
        poll(answers);
        for (const std::string& l : *lines) {
            step(*f, answers, l);
            QApplication::processEvents();
            if (!f->isVisible()) break;
        }
        // A script that leaves the window open ends the run all the same.
        if (f->isVisible()) QCoreApplication::exit(3);
    });
}

}  // namespace kavro::gridell::testing
