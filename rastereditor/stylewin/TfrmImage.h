#pragma once
// The image window "Image": an image element's transparency, rotation and
// picture.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <string>

#include "rastereditor/drawing/shapes.h"

namespace kavro::stylewin {

class TfrmImage : public QWidget {
    Q_OBJECT
public:
    // `programDir`: where "&Define image..." starts.
    TfrmImage(QWidget* opener, std::string programDir);
    ~TfrmImage() override;

    void ShowOn(QWidget* opener, rdraw::TSGImage* image);
    rdraw::TSGImage* Image() const { return image_; }
    // The element's picture from a raster file; false, with a message, when
    // it cannot be read.
    bool LoadPicture(const std::string& path);

    QSpinBox* Transparency;
    QCheckBox* Transparent;
    QLineEdit* Angle;
    QPushButton* DefineButton;

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void Refresh();
    void AngleTyped();

    QPointer<QWidget> opener_;
    std::string programDir_;
    rdraw::TSGImage* image_ = nullptr;
    bool loading_ = false;
};

}  // namespace kavro::stylewin
