#pragma once
// The splash window shown from the login until the main window has started:
// borderless, on top, centred, 472 x 162, one picture. Pixels of the
// picture's transparent colour are cut out of the window.
#include <QImage>
#include <QWidget>

class Tfrmwi : public QWidget {
    Q_OBJECT
public:
    // Creates the window, shows it and lets it paint at once.
    explicit Tfrmwi(QWidget* parent = nullptr);

    static constexpr int PictureWidth = 472;
    static constexpr int PictureHeight = 162;
    // The transparent colour, 7280169 as a Windows colour value (0x00BBGGRR).
    static QColor TransparentColor();
    // The picture: the program's name, version and a surveying motif.
    static QImage Picture();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage picture_;
};
