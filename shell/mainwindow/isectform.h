#pragma once
// The intersections window "Wcięcia" as a document window of the main
// window (kind 9), opened from "&Wcięcia" of the "&Obliczenia" menu.
#include <string>

#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class Twciecia_frm;

namespace kavro::mainwindow {

class TIsectForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TIsectForm(QWidget* parent = nullptr);
    ~TIsectForm() override;
    Twciecia_frm* Content() const { return content_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Twciecia_frm* content_ = nullptr;
};

// A new window bound to the point tables of the options, with the task at
// `taskFile` when one is given.
TIsectForm* OpenIsectWindow(TMainForm& main, const std::string& taskFile = {});

void RegisterIsectWindow();
void UnregisterIsectWindow();

}  // namespace kavro::mainwindow
