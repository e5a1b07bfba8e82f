#pragma once
// The text window "Tekst": a text element's font, size, style, colour,
// alignment and text, applied at each change.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "rastereditor/drawing/shapes.h"

namespace kavro::rdraw {
class TSGGraphicsTransformer;
}

namespace kavro::stylewin {

class TfrmTextEdit : public QWidget {
    Q_OBJECT
public:
    TfrmTextEdit(QWidget* opener, std::string palIni);
    ~TfrmTextEdit() override;

    // `t` converts points to world units: the opener's draw box's.
    void ShowOn(QWidget* opener, rdraw::TSGText* text, const rdraw::TSGGraphicsTransformer* t);
    rdraw::TSGText* Text() const { return text_; }
    // All controls into the element; the view repainted.
    void Apply();

    QComboBox* FontName;
    QComboBox* Size;
    QToolButton* Bold;
    QToolButton* Italic;
    QToolButton* Underline;
    QLabel* Swatch;
    QToolButton* AlignButton;
    QMenu* AlignMenu;
    QAction* Left;
    QAction* HCentre;
    QAction* Right;
    QAction* Top;
    QAction* VCentre;
    QAction* Bottom;
    QPlainTextEdit* Memo;

protected:
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void SizeTyped();

    QPointer<QWidget> opener_;
    std::string palIni_;
    rdraw::TSGText* text_ = nullptr;
    const rdraw::TSGGraphicsTransformer* t_ = nullptr;
    std::uint32_t colour_ = 0;
    bool loading_ = false;
};

}  // namespace kavro::stylewin
