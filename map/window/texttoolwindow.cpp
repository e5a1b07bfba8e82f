/*
 * Runs a small floating window for placing a text quickly: an editable list of recent texts, a
 * height, three style buttons and "Wstaw". Reload fills the list and remembers the row id of each
 * entry; Pick uses that id to fetch the whole record, sets the controls from it and hands it to
 * the TextInput. "Wstaw" passes the controls' current values to the same TextInput, which must
 * outlive the window.
 */
#include "map/window/texttoolwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>

#include "map/control/textdialog.h"
#include "map/control/texttool.h"

namespace kavro::mapwindow {

fw_mini_text::fw_mini_text(TextInput& input, kavro::db::Table* recent, QWidget* parent)
    : QWidget(parent, Qt::Tool), input_(input), recent_(recent) {
    setObjectName("fw_mini_text");
    setWindowTitle("Tekst");
    auto* l = new QVBoxLayout(this);
    text_ = new QComboBox(this);
    text_->setObjectName("rx_txt");
    text_->setEditable(true);
    text_->setMaxVisibleItems(12);
    l->addWidget(text_);
    auto* row = new QHBoxLayout;
    height_ = new QComboBox(this);
    height_->setObjectName("ed_txt_h");
    height_->setEditable(true);
    for (const char* h : {"1.5", "1.8", "2.5", "3.5", "5.0", "7.0", "10.0"}) height_->addItem(h);
    height_->setCurrentText("2.5");
    row->addWidget(height_);
    const auto toggle = [&](const char* name, const char* hint, const char* caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(QString::fromUtf8(hint));
        b->setText(caption);
        b->setCheckable(true);
        row->addWidget(b);
        return b;
    };
    bold_ = toggle("sb_txt_b", "Pogrubienie", "B");
    italic_ = toggle("sb_txt_i", "Kursywa", "I");
    underline_ = toggle("sb_txt_u", "Podkreślenie", "U");
    insert_ = new QPushButton("Wstaw", this);
    insert_->setObjectName("sb_txt_wstaw");
    row->addWidget(insert_);
    l->addLayout(row);
    Reload();
    // activated comes only from a choice by the user, so the index changes made in Reload() don't
    // trigger Pick.
    connect(text_, qOverload<int>(&QComboBox::activated), this, &fw_mini_text::Pick);
    connect(insert_, &QPushButton::clicked, this, [this] {
        input_.InsertQuickText(text_->currentText().toStdString(), height_->currentText().toStdString(),
                               bold_->isChecked(), italic_->isChecked(), underline_->isChecked());
    });
}

void fw_mini_text::Reload() {
    // Clearing the combo box also empties its edit field, so a half-typed text is saved here and
    // put back at the end.
    const QString typed = text_->currentText();
    text_->clear();
    rows_.clear();
    if (recent_) {
        // A second, read-only cursor leaves the position and index of recent_ untouched.
        kavro::db::Table t = recent_->openAnother(kavro::db::OpenMode::ReadOnly);
        t.setIndex("id1");
        for (t.first(); t.hasCurrent() && !t.eof(); t.next()) {
            text_->addItem(QString::fromStdString(t.field("tekst_s").asString()));
            // Added in step with the items, so a list index is also an index into rows_.
            rows_.push_back(t.rowId());
        }
    }
    text_->setCurrentIndex(-1);
    text_->setEditText(typed);
}

void fw_mini_text::Pick(int index) {
    if (!recent_ || index < 0 || index >= static_cast<int>(rows_.size())) return;
    kavro::db::Table t = recent_->openAnother(kavro::db::OpenMode::ReadOnly);
    // The row may have been deleted since the list was filled; the controls then stay as they are.
    if (!t.findRowId(rows_[static_cast<std::size_t>(index)])) return;
    const RecentText r = ReadRecentText(t);
    bold_->setChecked(r.Bold);
    italic_->setChecked(r.Italic);
    underline_->setChecked(r.Underline);
    char h[32];
    // One decimal, as in the preset heights: 3.5 gives "3.5" and 10 gives "10.0", with a dot in
    // any locale.
    const auto end = std::to_chars(h, h + sizeof h, r.Height, std::chars_format::fixed, 1).ptr;
    height_->setCurrentText(QString::fromLatin1(h, static_cast<int>(end - h)));
    input_.PickRecentText(r);
}

}  // namespace kavro::mapwindow
