#pragma once
// The raster text tool with its text window, and the block-insert window.
#include <QActionGroup>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/shapes.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/surface/rasterbox.h"
#include "rastereditor/surface/tools.h"

namespace kavro::rsurface {

class TfrmTextEditor;

// Each click stamps the text into the raster, one undo step a click.
class TDrawTextAction : public TSGBaseAction, public TRasterFeedback {
public:
    // The glyph outlines of the text at Position, inverted, while the pointer moves.
    bool PreviewShown = false;
    void DrawFeedback(gdi::Canvas&) const override {}
    void DrawFeedbackImage(QImage& view) const override;
    explicit TDrawTextAction(TSGDrawBox* box);
    ~TDrawTextAction() override;
    rdraw::TSGFont Font;
    std::string Text = "Type your text here";
    QPoint Position;
    TfrmTextEditor* Editor = nullptr;
    void MouseDown(Button, std::uint8_t, int x, int y) override;
    void MouseMove(std::uint8_t, int x, int y) override;
    void KeyPress(char& key) override;
    // Draws Text in Font with its top-left at p.
    void Stamp(QPoint p);

private:
    TSGDrawBox* box_;
};

class TfrmTextEditor : public QWidget {
    Q_OBJECT
public:
    // palIni: the colour dialog's store.
    TfrmTextEditor(std::string palIni, QWidget* parent = nullptr);
    ~TfrmTextEditor() override;
    void Attach(TDrawTextAction* tool);
    void Detach() { tool_ = nullptr; }
    void ApplyText();

protected:
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TDrawTextAction* tool_ = nullptr;
    std::string palIni_;
    bool updating_ = false;
    std::uint32_t colour_ = 0;
    QComboBox* font_;
    QComboBox* size_;
    QToolButton *bold_, *ital_, *under_;
    QLabel* swatch_;
    QPlainTextEdit* memo_;
};

// What the vector text window prepares texts for: the vector text tool
// keeps the waiting text and places it where the user clicks.
class TVectTextHost {
public:
    virtual ~TVectTextHost() = default;
    std::unique_ptr<rdraw::TSGText> WaitingText;
    // Converts the window's sizes to world units.
    virtual const rdraw::TSGGraphicsTransformer& TextTransformer() const = 0;
    // The waiting text changed: the box shows it again.
    virtual void TextChanged() {}
    // The window closed: the tool forgets it and finishes.
    virtual void EditorClosed() {}
};

// The vector text window: font, size, style, colour, alignment and the
// lines of the text the vector text tool places.
class TfrmVectTextEditor : public QWidget {
    Q_OBJECT
public:
    // families: the font list; empty takes the scalable families installed.
    explicit TfrmVectTextEditor(std::string palIni, QStringList families = {}, QWidget* parent = nullptr);
    ~TfrmVectTextEditor() override;
    // Fills the window from the drawing preferences and prepares a text at the world origin.
    void Attach(TVectTextHost* host);
    void Detach() { host_ = nullptr; }
    // A new waiting text at p from the window's settings.
    void PrepareText(const rdraw::TSGPoint& p);
    // The waiting text takes the window's settings.
    void UpdateText();
    // The memo's text without its trailing line breaks.
    std::string TextOfMemo() const;
    // Width and height of the text in world units.
    std::pair<double, double> Measure(const std::string& text) const;
    QFont ChosenFont() const;
    // 8 when the size is not a whole number.
    int ChosenSize() const;
    QMenu* AlignMenu() const { return menu_; }

protected:
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TVectTextHost* host_ = nullptr;
    std::string palIni_;
    bool updating_ = false;
    std::uint32_t colour_ = 0;
    QComboBox* font_;
    QComboBox* size_;
    QToolButton *bold_, *ital_, *under_, *align_;
    QLabel* swatch_;
    QPlainTextEdit* memo_;
    QMenu* menu_;
    QAction *left_, *hcentre_, *right_, *top_, *vcentre_, *bottom_;
};

class TfrmBlockInsert : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBlockInsert(QWidget* parent = nullptr);
    // refreshView runs after every change; closed when the window closes.
    void Execute(rdraw::TSGBlockInsert* element, std::function<void()> refreshView, std::function<void()> closed);

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void ScaleEdited(QLineEdit* edit, bool x);
    rdraw::TSGBlockInsert* element_ = nullptr;
    std::function<void()> refresh_, closed_;
    bool updating_ = false;
    QComboBox* blocks_;
    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QLabel* why_;
};

}  // namespace kavro::rsurface
