/*
 * Shows the text lines about one element in a modal, read-only box. The constructor fetches the
 * lines into the window's own list before it builds the widgets, so ShowObjectInfo can look at
 * them before it opens anything.
 */
#include "map/window/objectinfowindow.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kavro::mapwindow {

Tinformacja_o_obiekcie::Tinformacja_o_obiekcie(QWidget* owner, Ttabele& table, std::int32_t id, char kind,
                                               const kavro::edits::ElementInfoOptions& options)
    : QDialog(owner), lines_(kavro::edits::ElementInfoLines(table, kind, id, options)) {
    setWindowTitle("Informacja");
    setObjectName("informacja_o_obiekcie");
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo1");
    memo_->setReadOnly(true);
    for (const std::string& l : lines_) memo_->appendPlainText(QString::fromStdString(l));
    layout->addWidget(memo_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(380, 360);
}

bool ShowObjectInfo(QWidget* owner, char kind, std::int32_t id, Ttabele& table,
                    const kavro::edits::ElementInfoOptions& options) {
    Tinformacja_o_obiekcie w(owner, table, id, kind, options);
    // An empty list stands for an element that was not found: the window is destroyed without
    // having been shown and the caller gets false.
    if (w.Lines().empty()) return false;
    w.exec();
    return true;
}

}  // namespace kavro::mapwindow
