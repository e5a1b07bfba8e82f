#pragma once
// What the cadastre module's windows share: the dialogs' row of "OK" (the
// default button, objectName OKBtn) and "Anuluj" (CancelBtn) at the right,
// and the module windows kept once.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

namespace kavro::cadastre {

inline QHBoxLayout* OkCancelRow(QDialog* dialog, std::function<void()> ok, std::function<void()> cancel = {}) {
    auto* okButton = new QPushButton(QStringLiteral("OK"), dialog);
    okButton->setObjectName("OKBtn");
    okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Anuluj"), dialog);
    cancelButton->setObjectName("CancelBtn");
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    QObject::connect(okButton, &QPushButton::clicked, dialog, std::move(ok));
    if (cancel) QObject::connect(cancelButton, &QPushButton::clicked, dialog, std::move(cancel));
    else QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

}  // namespace kavro::cadastre

namespace kavro::cadastre {

// A module window kept once: made by `make` when `current` holds none, sized
// to its contents and shown over the middle of the owner's main window; then
// brought forward.
template <class W, class Make>
W* ShowOnce(QPointer<W>& current, QWidget* owner, Make&& make) {
    if (!current) {
        current = make();
        current->adjustSize();
        if (owner) {
            const QRect main = owner->window()->frameGeometry();
            current->move(main.center() - current->rect().center());
        }
        current->show();
    }
    current->raise();
    current->activateWindow();
    return current;
}

}  // namespace kavro::cadastre
