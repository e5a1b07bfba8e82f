#pragma once
// The coordinate transformation window as a document window of the main
// window: window kind 12, made by the menu command "T&ransformacja".
#include <memory>

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class TTransfrm;
class QCloseEvent;

namespace kavro::transform {
class TransformController;
}

namespace kavro::mainwindow {

class TTransformForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TTransformForm(QWidget* parent = nullptr);
    ~TTransformForm() override;
    TTransfrm* Content() const { return content_; }
    kavro::transform::TransformController& Controller() const { return *controller_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<kavro::transform::TransformController> controller_;
    TTransfrm* content_ = nullptr;
};

// A new transformation window in the main form, shown.
TTransformForm* OpenTransformWindow(TMainForm& main);

}  // namespace kavro::mainwindow
