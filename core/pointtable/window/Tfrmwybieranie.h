#pragma once
// "Wybieranie punktów": marks points by rows ("l"), numbers ("n") or a
// number mask ("w"), then says how many it marked.
#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class Ttabele;

// Compiles a mask once into a matcher of point numbers.
using MaskMatcherFactory = std::function<std::function<bool(std::string_view)>(const std::string& mask)>;

class Tfrmwybieranie : public QDialog {
    Q_OBJECT
public:
    // `masks` is needed for mode "w" only.
    Tfrmwybieranie(QWidget* parent, Ttabele& table, char mode, MaskMatcherFactory masks = {});

    QLineEdit* Edit() const { return edit_; }
    QString LabelText() const;
    // Marks, reports the count and closes.
    void OKBtnClick();

private:
    Ttabele& table_;
    char mode_;
    MaskMatcherFactory masks_;
    QLabel* label_;
    QLineEdit* edit_;
};
