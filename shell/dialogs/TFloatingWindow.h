#pragma once
// A tool panel with a title bar of its own that sits inside another window:
// the title bar drags it, the edges resize it, and two small buttons collapse
// it to its title bar and close (hide) it. The panel's controls go into
// Client(), which fills the client area inside the frame and the title bar.
#include <QFrame>
#include <QString>

#include "shell/dialogs/floatinggeometry.h"

class TFloatingWindow : public QFrame {
    Q_OBJECT
public:
    explicit TFloatingWindow(QWidget* parent = nullptr);
    ~TFloatingWindow() override;

    // The widget that holds the panel's controls.
    QWidget* Client() const { return client_; }

    const QString& HeaderCaption() const { return headerCaption_; }
    void SetHeaderCaption(const QString& text);
    // The text of a left title bar.
    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& text);
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    bool BackRefresh() const { return backRefresh_; }
    void SetBackRefresh(bool on);
    bool Sizeable() const { return sizeable_; }
    void SetSizeable(bool on) { sizeable_ = on; }
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool on);
    TTitleBarPosition TitleBarPosition() const { return position_; }
    void SetTitleBarPosition(TTitleBarPosition position);
    bool Ctl3D() const { return ctl3d_; }
    void SetCtl3D(bool on);

    // Showing the panel fires OnShow, also when it was visible already.
    void setVisible(bool visible) override;

    // State that the title bar is drawn from.
    bool Active() const { return active_; }
    bool CloseHovered() const { return closeHover_; }
    bool ExpandHovered() const { return expandHover_; }
    // The button rectangles in client coordinates; empty without buttons.
    PixelRect CloseRect() const { return layout().CloseClient; }
    PixelRect ExpandRect() const { return layout().ExpandClient; }
    // The text the title bar shows: HeaderCaption on a top bar, Caption on a
    // left one.
    const QString& TitleBarText() const;
    // What the pointer at `windowPos` (the panel's own coordinates) is over.
    kavro::floating::Hit HitAt(const QPoint& windowPos) const;

signals:
    void OnExpand();
    void OnHide();
    void OnShow();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    kavro::floating::PanelLayout layout() const;
    void relayout();
    void setHover(bool close, bool expand);
    void updateCursor(kavro::floating::Hit hit);
    void focusChanged(QWidget* now);
    void closeByButton();

    QWidget* client_ = nullptr;
    QString headerCaption_;
    QString caption_;
    bool expanded_ = true;
    bool backRefresh_ = true;
    bool sizeable_ = true;
    bool showButtons_ = true;
    bool ctl3d_ = true;
    TTitleBarPosition position_ = TTitleBarPosition::tbTop;
    int savedSize_ = kavro::floating::CreatedHeight;
    bool active_ = false;
    bool closeHover_ = false;
    bool expandHover_ = false;

    // A drag of the title bar or an edge in progress.
    kavro::floating::Hit dragHit_ = kavro::floating::Hit::Client;
    bool dragging_ = false;
    QPoint pressedInParent_;
    QRect startGeometry_;
};
