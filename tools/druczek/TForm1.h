#pragma once
// The form-sheet editor's window "Edytor formularzy": the memo with the
// sheet's text at the left, the picture of the sheet with its rulers and
// scroll bars at the right, and the tool bar above.
#include <QImage>
#include <QMainWindow>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "tools/druczek/formsheeteditor.h"

class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QSplitter;
class QTimer;
class TForm1;

// A tool-bar button that also reports a double click.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The picture of the sheet; mouse events go to the editor.
class SheetView : public QWidget {
    Q_OBJECT
public:
    explicit SheetView(TForm1* form);
    // The sheet drawn anew into the picture.
    void Redraw();
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    TForm1* form_;
    QImage picture_;
};

class Ruler : public QWidget {
    Q_OBJECT
public:
    Ruler(TForm1* form, bool vertical);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TForm1* form_;
    bool vertical_;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `programDir`: the folder whose "formular" the file dialogs start in.
    explicit TForm1(std::string programDir, QWidget* parent = nullptr);
    ~TForm1() override;

    kavro::druczek::FormSheetEditor& Editor() { return editor_; }
    // The folder the file dialogs start in.
    QString FormFolder() const;

    SpeedButton* SpeedButton1 = nullptr;   // open
    SpeedButton* SpeedButton2 = nullptr;   // save
    SpeedButton* SpeedButton7 = nullptr;   // "Rozmiar"
    SpeedButton* SpeedButton10 = nullptr;  // centre the view
    SpeedButton* SpeedButton11 = nullptr;  // zoom to a window
    SpeedButton* SpeedButton12 = nullptr;  // zoom out
    SpeedButton* SpeedButton13 = nullptr;  // whole sheet
    SpeedButton* SpeedButton5 = nullptr;   // "Wybieranie"
    SpeedButton* SpeedButton6 = nullptr;   // "Linia"
    SpeedButton* SpeedButton8 = nullptr;   // "Tekst"
    SpeedButton* SpeedButton9 = nullptr;   // "Pole robocze"
    QLabel* Label1 = nullptr;              // "X :"
    QLabel* Label2 = nullptr;              // "Y :"
    QPlainTextEdit* Memo1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    SheetView* View = nullptr;
    Ruler* VerticalRuler = nullptr;
    Ruler* HorizontalRuler = nullptr;
    QScrollBar* ScrollBarV = nullptr;
    QScrollBar* ScrollBarH = nullptr;

    // Follows an outcome of the editor: the memo, the picture, the bars.
    void Follow(const kavro::druczek::EditOutcome& out);
    // The same for the mouse in the view: a view it changed is kept at resizes.
    void FollowView(const kavro::druczek::EditOutcome& out);
    void UpdateLabels();
    // The view got a new size.
    void ViewResized();
    // Writes the memo to a file; throws on failure.
    void SaveTo(const QString& file);
    void OpenFrom(const QString& file);

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void chooseTool(kavro::druczek::Tool t);
    void openClick();
    bool saveClick();  // false when the dialog was cancelled
    void sizeClick();
    void lineParamsClick();
    void textParamsClick();
    void memoChanged();
    void setScrollBars();
    void selectMemoLine(int line);

    std::string programDir_;
    kavro::druczek::FormSheetEditor editor_;
    QTimer* redrawTimer_ = nullptr;
    bool settingBars_ = false;
    bool autoFit_ = true;  // the whole sheet at every resize until the view is changed
};
