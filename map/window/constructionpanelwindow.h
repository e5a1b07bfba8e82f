#pragma once
// The widgets of the select tool's constructions: the button column pnl1
// beside the map image and the floating construction panel panel_obl with
// its prompt. Both show and edit a ConstructionPanel.
#include <QWidget>
#include <map>
#include <string>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace kavro::mapwindow {

class ConstructionPanel;

class ConstructionColumn : public QWidget {
    Q_OBJECT
public:
    explicit ConstructionColumn(QWidget* parent = nullptr);
    // The group shown (0 to 2).
    void ShowGroup(int group);
    int Group() const;
    // sb1: folded to its caption (as at start) or unfolded.
    void SetFolded(bool folded);
    bool Folded() const;

signals:
    void jobPressed(const QString& name);

private:
    QWidget* body_ = nullptr;  // pnl2 and note1
    QStackedWidget* note1_ = nullptr;
};

class ConstructionPanelWindow : public QWidget {
    Q_OBJECT
public:
    ConstructionPanelWindow(ConstructionPanel& panel, QWidget* parent);
    // The widgets show the model again (page, size, title, fields, buttons).
    void Refresh();
    // Tmapa.start_hint at the panel's top right corner; empty hides it.
    void ShowPrompt(const std::string& text);
    QLabel* Prompt() const { return hint_; }

signals:
    // "Oblicz".
    void computeRequested();
    // A button of a page ("Wstaw", "Przesuń", "Czcionka" ...).
    void pageButton(const QString& name);
    // A field or button changed by the user.
    void edited(const QString& name);
    void closed();

protected:
    void hideEvent(QHideEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    ConstructionPanel& panel_;
    QWidget* strip_ = nullptr;
    QPushButton* compute_ = nullptr;
    QToolButton* close_ = nullptr;
    QStackedWidget* note_ = nullptr;
    QLabel* hint_ = nullptr;
    bool refreshing_ = false;
};

}  // namespace kavro::mapwindow
