#pragma once
// The azimuth window "Azymuty i długości" (kind 10) and the intersection
// window "Przecięcia" (kind 8) as document windows of the main window, a new
// one for each click on "&Azymuty, długości, kąty" and "&Przecięcia" of the
// computations menu. Neither is recorded in the layout of the next start.
#include "shell/mainwindow/TFormKavroMDI.h"

class TMainForm;
class Tazd_frm;
class Tprze_frm;

namespace kavro::mainwindow {

class TAzimuthForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TAzimuthForm(QWidget* parent = nullptr);
    ~TAzimuthForm() override;
    Tazd_frm* Content() const { return content_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Tazd_frm* content_ = nullptr;
};

class TIntersectionForm : public TFormKavroMDI {
    Q_OBJECT
public:
    explicit TIntersectionForm(QWidget* parent = nullptr);
    ~TIntersectionForm() override;
    Tprze_frm* Content() const { return content_; }

    bool QueryEnd() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Tprze_frm* content_ = nullptr;
};

TAzimuthForm* OpenAzimuthWindow(TMainForm& main);
TIntersectionForm* OpenIntersectionWindow(TMainForm& main);

// Connects the two menu items.
void RegisterLineWindows();
void UnregisterLineWindows();

}  // namespace kavro::mainwindow
