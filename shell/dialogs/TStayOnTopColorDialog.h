#pragma once
// The standard colour dialog, kept above its owner's window, also when that
// window stays on top. It is Qt's own dialog, which keeps the custom colours
// that the colour picker stores.
#include <QColorDialog>

class TStayOnTopColorDialog : public QColorDialog {
    Q_OBJECT
public:
    explicit TStayOnTopColorDialog(QWidget* owner = nullptr);
};
