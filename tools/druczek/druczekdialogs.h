/*
 * Declares dialogs that are each built from a settings value and hold a private copy of it. The
 * copy is rewritten when OK is accepted, so after the dialog closes the caller reads Settings() or
 * Extent(), and after Cancel gets back the value it passed in. The widgets are public members,
 * which lets the owner reach them directly.
 */
#pragma once
// The form-sheet editor's three dialogs: line parameters, text parameters and
// the sheet size.
#include <QDialog>
#include <array>

#include "tools/druczek/formsheeteditor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The seven colour names, index 1 to 7.
extern const char* const kColourNames[7];

// "Parametry lini"
class TLineParamsDialog : public QDialog {
    Q_OBJECT
public:
    TLineParamsDialog(const kavro::druczek::FormLineSettings& s, QWidget* parent = nullptr);
    kavro::druczek::FormLineSettings Settings() const { return settings_; }

    // The widgets are created in the constructor with a Qt parent, which deletes them; the
    // pointers here do not own anything.
    QComboBox* TypeBox = nullptr;
    QComboBox* ColourBox = nullptr;
    QComboBox* WidthBox = nullptr;

private:
    // Runs on OK and calls accept() only if the width can be read.
    void okClick();
    kavro::druczek::FormLineSettings settings_;
};

// "Parametry napisów"
class TTextParamsDialog : public QDialog {
    Q_OBJECT
public:
    TTextParamsDialog(const kavro::druczek::FormTextSettings& s, QWidget* parent = nullptr);
    kavro::druczek::FormTextSettings Settings() const { return settings_; }

    QComboBox* ColourBox = nullptr;
    QComboBox* HeightBox = nullptr;
    QCheckBox* Italic = nullptr;
    QCheckBox* Bold = nullptr;
    QCheckBox* Underline = nullptr;
    std::array<QRadioButton*, 3> Orientation{};  // "Poziomo", upward, downward
    std::array<QRadioButton*, 9> Alignment{};    // rows top to bottom, columns left to right
    QCheckBox* AskText = nullptr;

private:
    void okClick();
    kavro::druczek::FormTextSettings settings_;
};

// "Rozmiar"
class TSizeDialog : public QDialog {
    Q_OBJECT
public:
    TSizeDialog(const kavro::druczek::SheetExtent& e, QWidget* parent = nullptr);
    kavro::druczek::SheetExtent Extent() const { return extent_; }

    QComboBox* PaperBox = nullptr;
    QRadioButton* Portrait = nullptr;
    QRadioButton* Landscape = nullptr;
    QLineEdit* XMin = nullptr;
    QLineEdit* XMax = nullptr;
    QLineEdit* YMin = nullptr;
    QLineEdit* YMax = nullptr;

private:
    kavro::druczek::SizeBoxes boxes() const;
    void setBoxes(const kavro::druczek::SizeBoxes& b);
    // Reacts to the paper list by refilling the boxes.
    void paperChosen(int index);
    // Derives the paper and the orientation from the boxes.
    void boxEdited();
    void orientationChosen(bool portrait);
    void okClick();
    kavro::druczek::SheetExtent extent_;
    bool updating_ = false;
};
