#pragma once
// Styl_Panel of the map window's bar: the line-style sample Styl_Image and
// the button Styl_Button that restyles the highlighted object.
#include <QWidget>

class QImage;
class QLabel;
class QToolButton;

namespace kavro::mapwindow {

class LineStylePanel : public QWidget {
    Q_OBJECT
public:
    explicit LineStylePanel(QWidget* parent = nullptr);
    // Shows the sample as drawn.
    void ShowSample(const QImage& sample);
    QLabel* StylImage() const { return image_; }
    QToolButton* StylButton() const { return button_; }

signals:
    void restyleRequested();

private:
    QLabel* image_ = nullptr;
    QToolButton* button_ = nullptr;
};

}  // namespace kavro::mapwindow
