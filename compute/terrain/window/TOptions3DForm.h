#pragma once
// "Opcje" of the 3-D view: axes, their tick labels, the ranges caption,
// translucency and the background colour. Every change shows at once; OK
// keeps them, Cancel puts the axes, ticks and background back.
#include <QDialog>
#include <QPushButton>

#include <cstdint>

class QCheckBox;
class QColorDialog;
class TGLVisir_frm;

// A button showing a colour swatch; clicking it picks another colour.
class TColorPickButton : public QPushButton {
    Q_OBJECT
public:
    explicit TColorPickButton(QWidget* parent = nullptr);
    std::uint32_t Color() const { return color_; }  // Windows RGB; 3 while not set
    // Does nothing when the button already shows that colour; else redraws,
    // stores it and emits OnChangeColor.
    void SetColor(std::uint32_t rgb);
    QColorDialog* Dialog() const { return dialog_; }

signals:
    void OnChangeColor(std::uint32_t rgb);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void paintSwatch();

    std::uint32_t color_ = 3;
    bool set_ = false;
    QColorDialog* dialog_ = nullptr;
};

class TOptions3DForm : public QDialog {
    Q_OBJECT
public:
    explicit TOptions3DForm(QWidget* parent = nullptr);
    // Takes the view's settings, shows the dialog modally, redraws the view.
    int ShowForView(TGLVisir_frm* view);

    QCheckBox* HalfCheck = nullptr;
    QCheckBox* TicksCheck = nullptr;
    QCheckBox* ShowDiapasonesCheck = nullptr;
    QCheckBox* TranslucentCheck = nullptr;
    TColorPickButton* BackgroundColorBtn = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    void HalfCheckClick();
    void TicksCheckClick();
    void OkBtnClick();
    void CancelBtnClick();

    TGLVisir_frm* view_ = nullptr;
    bool axes_ = true, ticks_ = false, translucent_ = false, ranges_ = false;
    std::uint32_t background_ = 0;
};
