#pragma once
// The sketch window as a document window of the main window: window kind
// 15, caption "Rysunek", the content Trys_frm. One at a time: the
// computations' sketch command makes it or brings it to front.
#include "shell/mainwindow/TFormKavroMDI.h"

class Trys_frm;
class TMainForm;

namespace kavro::mainwindow {

class TSketchForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TSketchForm(QWidget* parent = nullptr);
    ~TSketchForm() override;
    Trys_frm* Content() const { return content_; }
    // The size the sketch opens at inside the document area.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Trys_frm* content_ = nullptr;
};

// The sketch window of the main form, made and added when there is none;
// shown and activated.
TSketchForm* ShowSketchWindow(TMainForm& main);
// Installs the sketch command's hook: the main form among the top-level
// windows gets the sketch window.
void RegisterSketchWindow();

}  // namespace kavro::mainwindow
