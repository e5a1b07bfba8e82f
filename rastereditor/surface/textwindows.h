#pragma once
// The raster text tool with its text window, and the block-insert window.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <string>

#include "rastereditor/drawing/blocks.h"
#include "rastereditor/drawing/styles.h"
#include "rastereditor/surface/rasterbox.h"

namespace kavro::rsurface {

class TfrmTextEditor;

// Each click stamps the text into the raster, one undo step a click.
class TDrawTextAction : public TSGBaseAction {
public:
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
