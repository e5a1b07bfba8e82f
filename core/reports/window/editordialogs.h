/*
 * Declares modal forms that share one pattern: the constructor takes the current settings, public
 * widget pointers hold them while the user edits, and value() collects the result. Callers go
 * through the functions in EditorDialogs, so they depend on settings values and not on the dialog
 * classes. The widgets belong to their dialog through Qt's parent ownership, and the pointers are
 * valid only as long as it lives.
 */
#pragma once
// The report editor's dialogs: symbol, table, page range, font, paragraph,
// borders, tabs, bullets and page layout. Each is a small form over the
// values of editorformat.h; the editor reaches them through
// ReportEditorDialogs(), which tests replace.
#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/reports/window/editorformat.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace kavro::reports {

// An empty optional means the user gave no result and the caller's settings stand. Calling an
// empty std::function throws std::bad_function_call, so a replacement table must fill the entries
// that will be used.
struct EditorDialogs {
    std::function<std::optional<char32_t>(QWidget*)> symbol;
    std::function<std::optional<TableSettings>(QWidget*, const TableSettings&)> table;
    // From and to page of `count`.
    std::function<std::optional<std::pair<int, int>>(QWidget*, int count)> pageRange;
    std::function<std::optional<FontSettings>(QWidget*, const FontSettings&)> font;
    std::function<std::optional<ParagraphSettings>(QWidget*, const ParagraphSettings&)> paragraph;
    std::function<std::optional<BorderSettings>(QWidget*, const BorderSettings&)> borders;
    // An empty vector is a real answer, that all stops were removed, and differs from nullopt.
    std::function<std::optional<std::vector<TabStopSetting>>(QWidget*, const std::vector<TabStopSetting>&)> tabs;
    std::function<std::optional<BulletStyle>(QWidget*, BulletStyle)> bullets;
    std::function<std::optional<PageSettings>(QWidget*, const PageSettings&)> page;
};
// The dialogs below, run modally.
EditorDialogs& ReportEditorDialogs();

class SymbolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SymbolDialog(QWidget* parent = nullptr);
    // Empty when the current cell holds no character.
    std::optional<char32_t> value() const;
    QTableWidget* grid = nullptr;  // the characters of the chosen range
    QComboBox* range = nullptr;
    // Runs on a change of range and makes the first character current again, dropping the earlier
    // choice.
    void showRange(int index);
};

class TableDialog : public QDialog {
    Q_OBJECT
public:
    TableDialog(const TableSettings& s, QWidget* parent = nullptr);
    TableSettings value() const;
    QSpinBox* rows = nullptr;
    QSpinBox* columns = nullptr;
    QCheckBox* borders = nullptr;
};

// Both boxes are limited to 1..count, with count raised to at least 1.
class PageRangeDialog : public QDialog {
    Q_OBJECT
public:
    PageRangeDialog(int count, QWidget* parent = nullptr);
    std::pair<int, int> value() const;
    QSpinBox* from = nullptr;
    QSpinBox* to = nullptr;
};

class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(const FontSettings& s, QWidget* parent = nullptr);
    FontSettings value() const;
    // Free text is accepted; value() trims it but does not check that such a font exists.
    QComboBox* family = nullptr;
    QDoubleSpinBox* size = nullptr;
    QCheckBox *bold = nullptr, *italic = nullptr, *underline = nullptr, *strikeOut = nullptr;
};

class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    ParagraphDialog(const ParagraphSettings& s, QWidget* parent = nullptr);
    ParagraphSettings value() const;
    // The index is the ParagraphAlign value.
    QComboBox* align = nullptr;
    QDoubleSpinBox *left = nullptr, *right = nullptr, *firstLine = nullptr, *before = nullptr, *after = nullptr;
};

class BorderDialog : public QDialog {
    Q_OBJECT
public:
    BorderDialog(const BorderSettings& s, QWidget* parent = nullptr);
    BorderSettings value() const;
    QCheckBox *top = nullptr, *bottom = nullptr, *left = nullptr, *right = nullptr;
    QDoubleSpinBox* width = nullptr;
};

class TabDialog : public QDialog {
    Q_OBJECT
public:
    TabDialog(const std::vector<TabStopSetting>& s, QWidget* parent = nullptr);
    std::vector<TabStopSetting> value() const;
    // Appends a row at the end, whatever the position of the stop.
    void addStop(const TabStopSetting& s);
    QTableWidget* stops = nullptr;  // position in cm, kind
};

class BulletDialog : public QDialog {
    Q_OBJECT
public:
    BulletDialog(BulletStyle s, QWidget* parent = nullptr);
    BulletStyle value() const;
    // The index is the BulletStyle value.
    QComboBox* style = nullptr;
};

class PageDialog : public QDialog {
    Q_OBJECT
public:
    PageDialog(const PageSettings& s, QWidget* parent = nullptr);
    PageSettings value() const;
    QDoubleSpinBox *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
    // Index 1 is landscape, 0 portrait.
    QComboBox* orientation = nullptr;
};

}  // namespace kavro::reports
