#pragma once
// "Zmiana kodu punktów": the code to give the marked points; the window
// reads CodeText() after OK.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;
class QMenu;
class TPolStr;

class Tfrmzmkodu : public QDialog {
    Q_OBJECT
public:
    // `recent` (may be null) fills the menu "Ostatnie kody" (Ctrl+O);
    // `codeText` gives the text of a code id.
    Tfrmzmkodu(QWidget* parent, const TPolStr* recent, bool characterCodes,
               std::function<std::string(std::int32_t)> codeText);

    QLineEdit* Edit() const { return edit_; }
    QMenu* RecentMenu() const { return menu_; }
    std::string CodeText() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
    QMenu* menu_;
};
