#pragma once
// TNapisy, the dialog "Tekst": the controls of TextDialogModel, the list of
// recent texts over last_txt, and the dialog's run for the text tool.
#include <QDialog>
#include <QToolButton>

#include <string>

#include "map/control/textdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace kavro::mapwindow {

class Tmapa;

// A colour swatch of the dialogs: shows the colour (none: crossed out) and
// offers a few colours and "brak" on a click.
class ColourSwatch : public QToolButton {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    void setColour(std::int32_t colour);
    std::int32_t colour() const { return colour_; }

signals:
    void colourChanged(std::int32_t colour);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::int32_t colour_ = -1;
};

class TNapisy : public QDialog {
    Q_OBJECT
public:
    // `recent`: the main window's last_txt (null: no list); `iniPath`:
    // init.INI of the program's bin folder.
    TNapisy(TextDialogModel& model, kavro::db::Table* recent, std::string iniPath, kavro::db::Date today,
            QWidget* parent = nullptr);

    TextDialogModel& Model() { return model_; }
    QPlainTextEdit* TextBox() const { return text_; }
    QComboBox* HeightBox() const { return height_; }
    QCheckBox* WidthBox() const { return widthSet_; }
    QLineEdit* WidthEntry() const { return width_; }
    QLineEdit* AngleEntry() const { return angle_; }
    QTableWidget* RecentList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QWidget* FocusedOnRefusal() const { return refused_; }
    // "Usuń tekst"
    void DeleteRecent();
    // A click in the list's row and column; a double click.
    void RecentClicked(int row, int column);
    void RecentDoubleClicked(int row);

private:
    void fromModel();
    void drawPreview();
    void toModel();
    void fillRecent();
    void accept() override;

    TextDialogModel& model_;
    kavro::db::Table* recent_;
    std::string iniPath_;
    kavro::db::Date today_;
    std::vector<std::int64_t> rows_;
    bool filling_ = false;
    QWidget* refused_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QComboBox* font_ = nullptr;
    QComboBox* height_ = nullptr;
    QCheckBox* widthSet_ = nullptr;
    QLineEdit* width_ = nullptr;
    ColourSwatch* colour_ = nullptr;
    QCheckBox *italic_ = nullptr, *bold_ = nullptr, *underline_ = nullptr, *masking_ = nullptr, *leader_ = nullptr;
    QRadioButton *single_ = nullptr, *double_ = nullptr;
    QToolButton* leaders_[4] = {};
    QRadioButton *typed_ = nullptr, *alongLine_ = nullptr, *grid_ = nullptr, *frame_ = nullptr;
    QLineEdit* angle_ = nullptr;
    QLabel* preview_ = nullptr;
    QTableWidget* list_ = nullptr;
    QToolButton* quick_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// ShowTextDialog: the dialog run modally on the record.
bool ShowTextDialog(QWidget* owner, TextSettingsRecord& record, bool& quickWindow, kavro::db::Table* recent,
                    const std::string& iniPath, double widthRatio, const kavro::db::Date& today);

// The text tool of the window opens the dialog above, with the main
// window's recent texts.
void InstallTextDialogs(Tmapa& window, kavro::db::Table* recent, const std::string& iniPath, double widthRatio);

}  // namespace kavro::mapwindow
