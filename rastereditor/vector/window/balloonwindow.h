#pragma once
// The balloon window: frameless, on top of every window, shown without
// taking the focus, shaped by a mask, closing itself when its time is up.
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "rastereditor/vector/balloon.h"

namespace kavro::rvector {

class TSGBalloon : public QWidget {
    Q_OBJECT
public:
    TSGBalloon();
    void ShowAt(int x, int y, bool showArrow, TSGBalloonPosition pos, int duration, TSGBalloonType type,
                const QString& text, const QString& title);
    const BalloonLayout& Layout() const { return layout_; }
    QLabel* TitleLabel() const { return title_; }
    QLabel* TextLabel() const { return text_; }
    QLabel* IconLabel() const { return icon_; }
    QTimer& Timer() { return timer_; }
    // The icon drawn by us: a blue "i", a red cross or a yellow "!".
    static QPixmap Icon(TSGBalloonType type);

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    BalloonLayout layout_;
    QLabel* title_;
    QLabel* text_;
    QLabel* icon_;
    QTimer timer_;
};

// Balloons of the program are TSGBalloon windows from now on.
void InstallBalloonWindows();

}  // namespace kavro::rvector
