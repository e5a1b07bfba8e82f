#pragma once
// A grid's cell editor that Enter and Tab leave: the value is stored and
// `next` moves on (to the next cell that takes typing, as the grid decides).
#include <QAbstractItemDelegate>
#include <QEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

namespace kavro::ui {

class EnterDelegate : public QStyledItemDelegate {
public:
    EnterDelegate(QObject* parent, std::function<void()> next) : QStyledItemDelegate(parent), next_(std::move(next)) {}

protected:
    bool eventFilter(QObject* editor, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
                auto* w = static_cast<QWidget*>(editor);
                emit commitData(w);
                emit closeEditor(w, QAbstractItemDelegate::NoHint);
                next_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    std::function<void()> next_;
};

}  // namespace kavro::ui
