#pragma once
// A row of widgets that goes on in a new row where the width ends: tool rows
// and status bars that keep every button and caption whole in a narrow
// window. Stretches and hidden items take no place. All inline: the windows
// that use it sit in libraries that do not all link the shared dialogs.
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMargins>
#include <QRect>
#include <algorithm>
#include <utility>
#include <vector>

class WrappingRowLayout : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& r) override;

private:
    // The height the items take in the rectangle's width; apply: moves them.
    int place(const QRect& r, bool apply) const;
};

inline int WrappingRowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

inline QSize WrappingRowLayout::minimumSize() const {
    QSize s;
    for (int i = 0; i < count(); ++i)
        if (QLayoutItem* it = itemAt(i); !it->isEmpty() && !it->spacerItem()) s = s.expandedTo(it->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

inline QSize WrappingRowLayout::sizeHint() const {
    int w = 0, h = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* it = itemAt(i);
        if (it->isEmpty() || it->spacerItem()) continue;
        w += (w ? spacing() : 0) + it->sizeHint().width();
        h = std::max(h, it->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

inline void WrappingRowLayout::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    place(r, true);
}

inline int WrappingRowLayout::place(const QRect& r, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = r.marginsRemoved(m);
    const int gap = std::max(spacing(), 0);
    int x = area.x(), y = area.y(), rowHeight = 0;
    // The items of the row being filled, placed once its height is known:
    // each is centred in it.
    std::vector<std::pair<QLayoutItem*, QRect>> row;
    const auto endRow = [&] {
        if (apply)
            for (auto& [it, g] : row) it->setGeometry(g.translated(0, (rowHeight - g.height()) / 2));
        row.clear();
    };
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* it = itemAt(i);
        if (it->isEmpty() || it->spacerItem()) continue;
        const QSize hint = it->sizeHint().expandedTo(it->minimumSize());
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            endRow();
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        row.emplace_back(it, QRect(QPoint(x, y), hint));
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    endRow();
    return y + rowHeight - r.y() + m.bottom();
}
