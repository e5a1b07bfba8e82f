#pragma once
// The code table window: the grid of the main code dictionary's codes with
// its toolbar and popup (find, sort, print, add, delete, hand the code to
// the linked point table, close). A thin window over CodeTable; the shell
// makes it a document window and gives it the point-table windows.
#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/codes/window/codetable.h"

class QAction;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QToolBar;
class QMenu;
class Trysuj;
class tkodk;

namespace kavro::gdi {
class Canvas;
}

namespace kavro::codes {

// The new-code dialog "Dodanie nowego kodu".
class Tfrmnkod : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmnkod(QWidget* parent = nullptr);
    ~Tfrmnkod() override;
    NewCode Values() const;
    QLineEdit* CharCode() const { return charCode_; }
    QLineEdit* NumericCode() const { return numericCode_; }
    QLineEdit* Description() const { return description_; }
    QComboBox* Group() const { return group_; }

private:
    QLineEdit* charCode_ = nullptr;
    QLineEdit* numericCode_ = nullptr;
    QLineEdit* description_ = nullptr;
    QComboBox* group_ = nullptr;
};

struct CodeTableHooks {
    // Gives the code to the point-table windows of the table; false when none is open.
    std::function<bool(const std::string& table, std::int32_t code, bool marked)> ApplyCode;
    // The results window on the printed file.
    std::function<void()> ShowResults;
    // The symbol chooser from `symbol`; true on OK with `symbol` replaced.
    std::function<bool(std::int32_t& symbol, QWidget* parent)> ChooseSymbol;
    // The new-code dialog; true on OK.
    std::function<bool(Tfrmnkod& dialog)> RunNewCode;
    // The code set of the options.
    std::function<int()> CodeSet;
};

class Tfrmtabkod : public QWidget {
    Q_OBJECT
public:
    Tfrmtabkod(tkodk& dictionary, const std::string& linkedTable, CodeTableHooks hooks, QWidget* parent = nullptr);
    ~Tfrmtabkod() override;

    CodeTable& Model() { return *model_; }
    QTableWidget* Grid() const { return grid_; }
    QAction* Action(const char* name) const;
    void SetLinkedTable(const std::string& table);
    void LoadCodes();

    // The commands.
    void FindCode();
    void SortByColumn();
    void Print();
    void AddCode();
    void DeleteCode();
    void MoveCode(bool marked);
    void ChooseSymbolOfActiveRow();

signals:
    void closeRequested();

protected:
    void changeEvent(QEvent* e) override;

private:
    void fill();
    void enableCommands();
    QImage symbolPicture(std::int32_t code);
    tkodk& dictionary_;
    CodeTableHooks hooks_;
    std::unique_ptr<CodeTable> model_;
    QTableWidget* grid_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QMenu* popup_ = nullptr;
    std::unique_ptr<kavro::gdi::Canvas> bitmap_;
    std::unique_ptr<Trysuj> renderer_;
    bool filling_ = false;
};

}  // namespace kavro::codes
