#pragma once
// The small windows of the select tool's button column: the floating fill
// window "Wypełnienie" (fw_wypel) and line-style window "Styl linii"
// (fw_styl_linii), and the font dialog "Czcionka" of the label pages.
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <string>

class QPushButton;
class QComboBox;
class QCheckBox;

namespace kavro::mapwindow {

// A preview image that reports a click.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent*) override;
};

// The fill preview: a white frame on the page colour, then a black frame
// filled with the pattern (none, solid, a hatch, white for the masking fill).
QImage FillPreviewImage(int width, int height, std::int32_t fillValue, std::int32_t pageColour);

class Tfw_wypel : public QWidget {
    Q_OBJECT
public:
    explicit Tfw_wypel(QWidget* parent);
    // im12's tag: pattern << 24 | colour.
    void SetFill(std::int32_t fillValue);
    std::int32_t Fill() const { return fill_; }
    ClickableImage* Preview() const { return im12_; }
    QPushButton* ApplyButton() const { return sb12_; }

signals:
    void previewClicked();
    void applyClicked();

private:
    void drawPreview();
    std::int32_t fill_ = 0;
    ClickableImage* im12_ = nullptr;
    QPushButton* sb12_ = nullptr;
};

class Tfw_styl_linii : public QWidget {
    Q_OBJECT
public:
    explicit Tfw_styl_linii(QWidget* parent);
    // im13's tag (the line type) and sb13's tag (the colour, -1 the layer's),
    // drawn with the layer's colour for -1 and the renderer's scale class.
    void SetStyle(std::int32_t lineType, std::int32_t colour, std::int32_t layerColour, int scaleClass);
    std::int32_t LineType() const { return lineType_; }
    std::int32_t Colour() const { return colour_; }
    ClickableImage* Preview() const { return im13_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* ApplyButton() const { return sb13_; }

signals:
    void changeRequested();
    void applyClicked();
    void visibilityChanged(bool shown);

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void drawPreview();
    std::int32_t lineType_ = 0, colour_ = -1, layerColour_ = 0;
    int scaleClass_ = 0;
    ClickableImage* im13_ = nullptr;
    QPushButton *change_ = nullptr, *sb13_ = nullptr;
};

// "Czcionka" of the label pages: a font of the program's list, its size and
// its style; OK needs a font and a positive size.
class TLabelFont : public QDialog {
    Q_OBJECT
public:
    TLabelFont(const std::string& font, char styleLetter, double height, QWidget* parent = nullptr);
    QComboBox* FontBox() const { return font_; }
    QComboBox* SizeBox() const { return size_; }
    QCheckBox* BoldBox() const { return bold_; }
    std::string Font() const;
    char StyleLetter() const;
    double Height() const;
    void accept() override;

private:
    QComboBox *font_ = nullptr, *size_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *doubleUnderline_ = nullptr,
              *masking_ = nullptr;
    double height_ = 2.5;
};

// The dialog run modally: true on OK with the three written.
bool ShowLabelFontDialog(QWidget* owner, std::string& font, char& styleLetter, double& height);

}  // namespace kavro::mapwindow
