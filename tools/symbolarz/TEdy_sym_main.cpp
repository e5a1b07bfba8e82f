/*
 * Opens editor windows and keeps a count of them, closing the frame when the count falls to zero.
 * Start and NoweOknoClick each take a place in the count before a window exists; open() then
 * either ties that place to the window's destruction or gives it back when no window could be
 * opened.
 */
#include "tools/symbolarz/TEdy_sym_main.h"

#include <QFileDialog>
#include <QMenuBar>

#include "tools/symbolarz/TEdytor_sym.h"
#include "tools/symbolarz/symbolstore.h"

namespace kavro::symbolarz {

TEdy_sym_main::TEdy_sym_main(std::string firstFolder, std::function<std::string()> chooseFolder, QWidget* parent)
    : QMainWindow(parent), first_(std::move(firstFolder)), choose_(std::move(chooseFolder)) {
    setWindowTitle("Edytor Symboli");
    NoweOkno = menuBar()->addAction("Nowe okno");
    connect(NoweOkno, &QAction::triggered, this, [this] { NoweOknoClick(); });
    if (!choose_) {
        choose_ = [this] {
            QFileDialog dialog(this, "Katalog", QString::fromStdString(first_));
            dialog.setFileMode(QFileDialog::Directory);
            // The caption tells whether the folder being looked at holds older library files, so
            // it follows both entering a folder and selecting one.
            dialog.setOption(QFileDialog::ShowDirsOnly);
            auto caption = [&dialog](const QString& folder) {
                dialog.setWindowTitle(LibraryFolderHasOlderFiles(folder.toStdString()) ? "Katalog OK." : "Katalog");
            };
            connect(&dialog, &QFileDialog::directoryEntered, &dialog, caption);
            connect(&dialog, &QFileDialog::currentChanged, &dialog, caption);
            // The signals report changes only, so the starting folder needs its caption set by
            // hand.
            caption(QString::fromStdString(first_));
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
            return dialog.selectedFiles().front().toStdString() + "/";
        };
    }
    setFixedSize(menuBar()->sizeHint().width() + 200, menuBar()->sizeHint().height());
    move(0, 0);
}

void TEdy_sym_main::open(const std::string& folder) {
    if (TEdytor_sym* w = TEdytor_sym::Open(folder)) {
        // Relies on the editor deleting itself when closed; a window merely hidden would stay in
        // the count.
        connect(w, &QObject::destroyed, this, [this] {
            if (--count_ <= 0) close();
        });
        w->show();
        emit WindowOpened(w);
        return;
    }
    if (--count_ <= 0) close();
}

void TEdy_sym_main::Start() {
    count_ = 1;
    open(first_);
}

void TEdy_sym_main::NoweOknoClick() {
    // Counted before the chooser runs: if the only editor is closed meanwhile, the count goes 2 to
    // 1 and the frame stays. Cancelling then brings it to 0 and closes the frame.
    ++count_;
    const std::string folder = choose_();
    if (folder.empty()) {
        if (--count_ <= 0) close();
        return;
    }
    open(folder);
}

}  // namespace kavro::symbolarz
