#pragma once
// Trtf_dlg, the dialog "Tekst" of rich map texts: the document in the report
// editor's rich-text editor on a page without margins, its menu (page size,
// symbol, picture), and the box it measures on OK.
#include <QDialog>

#include <functional>
#include <string>

#include "core/reports/window/editorformat.h"
#include "map/control/richtextbox.h"

class QMenu;
class QAction;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace kavro::mapwindow {

struct RichTextValues;

class Trtf_dlg : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the document loaded onto an A4 page, all margins 0.
    explicit Trtf_dlg(const std::string& rtf, QWidget* parent = nullptr);

    QTextEdit* Editor() const { return editor_; }  // WPRichText1
    QToolButton* MenuButton() const { return menuButton_; }
    QMenu* Menu() const { return menu_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    const kavro::reports::PageSettings& Page() const { return page_; }
    double PageWidthMm() const;

    // "Rozmiar strony", "Wstaw symbol", "Wstaw rysunek".
    void PageSize();
    void InsertSymbol();
    void InsertPicture();
    // The file "Wstaw rysunek" inserts; unset: the open dialog asks.
    std::function<QString()> ChoosePicture;

    // What OK left: the document as RTF and its box in millimetres.
    const std::string& Document() const { return document_; }
    const RichTextBox& Box() const { return box_; }

private:
    void OKBtnClick();
    void fitEditor();
    double dpi() const;

    QTextEdit* editor_ = nullptr;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    kavro::reports::PageSettings page_;
    std::string document_;
    RichTextBox box_;
};

// ShowRtfTextDialog: the dialog run modally over the values; on OK they hold
// the document and its measured box (the angle passes through), on cancel
// they are left alone.
bool ShowRtfTextDialog(QWidget* owner, RichTextValues& values);

}  // namespace kavro::mapwindow
