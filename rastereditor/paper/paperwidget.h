#pragma once
// The paper box on the screen and its two rulers: thin widgets over
// TSGStylishDrawBox that hand over mouse and key events and show the back
// buffer with the current tool's feedback.
#include <QWidget>
#include <functional>

#include "rastereditor/paper/paperbox.h"

namespace kavro::rpaper {

class TSGRuler;

class TSGStylishDrawBoxWidget : public QWidget {
    Q_OBJECT
public:
    explicit TSGStylishDrawBoxWidget(QWidget* parent = nullptr);
    TSGStylishDrawBox& Box() { return box_; }
    void SetRulers(TSGRuler* horizontal, TSGRuler* vertical);
    // The wheel turned: negative down, positive up; true when handled.
    std::function<bool(int delta)> OnWheel;
    // The pointer moved to this world point.
    std::function<void(const TSGPoint&)> OnPointer;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    TSGStylishDrawBox box_;
    TSGRuler* hruler_ = nullptr;
    TSGRuler* vruler_ = nullptr;
};

// TSGHRuler and TSGVRuler: the scale of the box beside it and a dotted
// rubber line where the pointer is.
class TSGRuler : public QWidget {
    Q_OBJECT
public:
    TSGRuler(bool horizontal, QWidget* parent = nullptr);
    bool Horizontal() const { return horizontal_; }
    gdi::Colour RubberPenColor = 0xFFFF00;  // aqua
    gdi::Colour MarksColor = 0x808000;      // teal
    int NumOfDivisions = 5;
    // The rubber line, ruler pixels; -1000 when hidden.
    int RubberPos() const { return rubber_; }
    void DrawScale(TSGStylishDrawBoxWidget& box);
    void MoveRubberLine(TSGStylishDrawBoxWidget& box, const TSGPoint& world);
    const QImage& Buffer() const { return buffer_; }
    const std::vector<RulerTick>& Ticks() const { return ticks_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool horizontal_;
    int rubber_ = -1000;
    QImage buffer_;
    std::vector<RulerTick> ticks_;
};

}  // namespace kavro::rpaper
