#pragma once
// The MDI frame of the main program.
#include <QMainWindow>

class QMdiArea;
class TFormKavroMDI;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* MdiArea() const { return mdi_; }
    // The active document window; nullptr when none.
    TFormKavroMDI* ActiveChild() const;

signals:
    // Emitted once, when the window is first shown.
    void FirstShown();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QMdiArea* mdi_ = nullptr;
    bool shownOnce_ = false;
};

// The application title; the updater recognises a running main program by it.
inline constexpr const char* ApplicationTitle = "KAVRO dla Windows";
