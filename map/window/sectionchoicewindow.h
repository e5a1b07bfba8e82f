#pragma once
// "Wybierz sekcję": the display range chosen as a 1965 sheet, a rectangle on
// the map's overview picture or typed corners, or lifted.
#include <QDialog>
#include <QImage>
#include <array>
#include <memory>

#include "map/window/sectionchoice.h"

class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStackedWidget;
class QTabBar;

namespace kavro::mapwindow {

// The overview picture with its rubber-band rectangle.
class SectionPicture : public QWidget {
    Q_OBJECT
public:
    SectionPicture(int width, int height, QWidget* parent);
    void SetPicture(const QImage& image);
    void SetRectangle(const std::array<int, 4>& r, bool shown);
    std::array<int, 4> Rectangle() const;
    bool HasRectangle() const { return shown_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QImage picture_;
    QPoint from_, to_;
    bool shown_ = false, dragging_ = false;
};

class Twyb_sekc : public QDialog {
    Q_OBJECT
public:
    Twyb_sekc(Ttabele& table, const AreaLimit& area, std::int32_t scale, SectionChoiceInputs inputs,
              QWidget* parent = nullptr);
    ~Twyb_sekc() override;

    SectionChoiceForm& Form() { return *form_; }
    SectionPicture* Picture() const { return picture_; }
    QLabel* Panel(int i) const { return panels_[std::size_t(i)]; }

protected:
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(int page);
    void showSheets();
    void markPanels(int underPointer);
    void loadPicture();
    void chooseRectangle();
    void chooseCorners();

    std::unique_ptr<SectionChoiceForm> form_;
    bool dark_ = false;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QComboBox* scales_ = nullptr;
    QLabel* active_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    std::array<QLabel*, 15> panels_{};
    SectionPicture* picture_ = nullptr;
    std::array<QLineEdit*, 4> corners_{};
};

// Shows the window modally. True when the user chose a sheet, a rectangle,
// typed corners or the whole map; `area` then holds the new range (Limited
// false for the whole map). False leaves `area` as it was.
bool ShowSectionChoice(QWidget* owner, AreaLimit& area, std::int32_t scale, Ttabele& table,
                       const SectionChoiceInputs& inputs);

}  // namespace kavro::mapwindow
