#pragma once
// fw_mini_text, the quick-text window "Tekst" of a map window: a recent text
// picked from last_txt arms the text tool with all its settings; "Wstaw"
// arms it with the typed text, the height and the three style buttons.
#include <QWidget>

#include <vector>

#include "platform/db/table.h"

class QComboBox;
class QToolButton;
class QPushButton;

namespace kavro::mapwindow {

class TextInput;

class fw_mini_text : public QWidget {
    Q_OBJECT
public:
    fw_mini_text(TextInput& input, kavro::db::Table* recent, QWidget* parent = nullptr);
    QComboBox* TextBox() const { return text_; }       // rx_txt
    QComboBox* HeightBox() const { return height_; }   // ed_txt_h
    QToolButton* BoldButton() const { return bold_; }
    QToolButton* ItalicButton() const { return italic_; }
    QToolButton* UnderlineButton() const { return underline_; }
    QPushButton* InsertButton() const { return insert_; }
    // The recent texts listed again.
    void Reload();
    // rx_txtCloseUp: the row picked from the list.
    void Pick(int index);

private:
    TextInput& input_;
    kavro::db::Table* recent_;
    std::vector<std::int64_t> rows_;
    QComboBox *text_ = nullptr, *height_ = nullptr;
    QToolButton *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr;
    QPushButton* insert_ = nullptr;
};

}  // namespace kavro::mapwindow
