#pragma once
// The symbol editor window: one symbol number at a time, a large editing
// view of the current scale, four thumbnails, the drawing tools, navigation,
// saving, and the maintenance panel shown by a double click.
#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "tools/symbolarz/symboldrawing.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace kavro::symbolarz {

class TEdytor_sym;

// The editing view.
class SymbolEditView : public QWidget {
    Q_OBJECT
public:
    explicit SymbolEditView(TEdytor_sym& owner, QWidget* parent);
    QPoint Centre() const { return {width() / 2, height() / 2}; }
    QImage Picture;  // the last drawn view without the rubber band

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    TEdytor_sym& owner_;
};

// A thumbnail of one scale; the current scale's may be dragged onto another.
class ScaleThumb : public QWidget {
    Q_OBJECT
public:
    ScaleThumb(TEdytor_sym& owner, int scale, QWidget* parent);
    TEdytor_sym& Owner() const { return owner_; }
    int Scale() const { return scale_; }
    QImage Picture;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    bool accepts(const QObject* source) const;
    TEdytor_sym& owner_;
    int scale_;
};

class TEdytor_sym : public QWidget {
    Q_OBJECT
public:
    // The window on a library folder; nullptr, with a message shown, when
    // the folder's libraries are incomplete or cannot be read.
    static TEdytor_sym* Open(const std::string& folder);

    TEdytor_sym(SymbolEditor editor, QWidget* parent = nullptr);
    ~TEdytor_sym() override;

    SymbolEditor& Editor() { return ed_; }
    int CurrentScale() const { return scale_; }
    int ToolState() const { return state_; }
    QString Prompt() const;

    // Handlers, as the controls call them.
    void ImMouseDown(QPoint pixel, Qt::MouseButton button);
    void ImMouseMove(QPoint pixel);
    void ImClick(int scale);
    void Im_DragDrop(TEdytor_sym& source, int sourceScale, int targetScale);
    void Button1Click();  // Linia
    void Button2Click();  // Okrąg
    void Button3Click();  // Łuk
    void Button5Click();  // Punkt wstawienia
    void Button6Click();  // Czyść symbol
    void Button8Click();  // Zapisz symbol
    void Button9Click();  // Wczytaj symbol
    void Button7Click();  // Następny symbol
    void Button12Click(); // Poprzedni symbol
    void SpeedButton5Click();  // Lista
    // Zachowaj zmiany; true when the libraries were written.
    bool BitBtn1Click();
    void FormDblClick();
    // Maintenance panel.
    void SpeedButton1Click();  // import
    void SpeedButton1Import(const std::string& path);
    void SpeedButton2Click();  // 13-18
    void SpeedButton3Click();  // 0,2-0,4
    void SpeedButton4Click();  // s
    void BitBtn3Click();       // zamien
    void Button4Click();       // export
    void Button4Export(const std::string& path);

    void RedrawViews();

    // Controls.
    SymbolEditView* Im = nullptr;
    std::array<ScaleThumb*, ScaleCount> Thumbs {};
    QToolButton* Button1 = nullptr;
    QToolButton* Button2 = nullptr;
    QToolButton* Button3 = nullptr;
    QToolButton* Button5 = nullptr;
    QToolButton* Button6 = nullptr;
    QToolButton* Button8 = nullptr;
    QToolButton* Button9 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QLineEdit* Numer = nullptr;
    QButtonGroup* typ_lo = nullptr;
    QButtonGroup* kol_lo = nullptr;
    QButtonGroup* szer = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* do_siat = nullptr;
    QLabel* PromptLabel = nullptr;
    QLabel* XLabel = nullptr;
    QLabel* YLabel = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QStackedWidget* TopRight = nullptr;
    QWidget* Panel6 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton4 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* Button4 = nullptr;

    // The rubber band's figure from the last mouse position, for the view.
    void DrawRubberBand(QPainter& p) const;

protected:
    void closeEvent(QCloseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    void setTool(int state, const QString& prompt);
    void setPrompt(const QString& prompt);
    // The number typed in Numer changed.
    void numerEdited(const QString& text);
    // Asks what to do with changed drawings before they are left; false
    // when the user stays.
    bool leaveDrawings();
    void readShown(int number);
    void nasPop(int step);
    void showSettings();
    SymbolDrawing& current() { return ed_.Drawings[static_cast<std::size_t>(scale_)]; }
    bool editable();

    SymbolEditor ed_;
    int scale_ = 0;
    int state_ = 0;
    int shown_ = 0;  // the number whose drawings are shown
    QString numerText_;
    std::vector<Unit> line_;
    std::array<Unit, 3> arc_ {};
    Unit mouse_ {};
    bool mouseKnown_ = false;
    QImage grid_;
    bool updatingControls_ = false;
};

}  // namespace kavro::symbolarz
