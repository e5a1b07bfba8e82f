#pragma once
// The floating window "Kreator obiektów" (fw_kre): the list field
// ed_kreator and the three kind toggles over CreatorInput.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kavro::mapwindow {

class CreatorInput;

class Tfw_kre : public QWidget {
    Q_OBJECT
public:
    Tfw_kre(CreatorInput& input, QWidget* parent = nullptr);
    QLineEdit* List() const { return list_; }
    QToolButton* Toggle(char kind) const;

signals:
    // An object was made (the map was drawn anew).
    void objectMade();

private:
    void enter();

    CreatorInput& input_;
    QLineEdit* list_ = nullptr;
    QToolButton *closed_ = nullptr, *open_ = nullptr, *curve_ = nullptr;
};

}  // namespace kavro::mapwindow
