#pragma once
// "Blocks Editor": the symbol blocks one at a time on a paper box, with the
// vector tools, the block combo and the block file commands.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "rastereditor/blockeditor/blockeditor.h"
#include "rastereditor/paper/paperwidget.h"

class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QToolBar;

namespace kavro::glyphs {
class TFmImportTT;
}

namespace kavro::blockeditor {

class TfrmBlocks : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBlocks(QWidget* parent = nullptr, rdraw::TSGBlocks& blocks = rdraw::SGBlocks());
    ~TfrmBlocks() override;

    TBlockEditor& Editor() { return *editor_; }
    rpaper::TSGStylishDrawBoxWidget* BoxWidget() const { return boxWidget_; }
    QComboBox* BlockCombo() const { return combo_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // A menu item or tool button by its caption ("&Save changes", "Zoom In").
    QAction* Action(const QString& caption) const;
    void RebuildCombo();

    // The glyph import window's modal run; tests replace it.
    std::function<void(glyphs::TFmImportTT&)> RunImport;
    // The picture file "&Image" opens; empty when cancelled.
    std::function<std::string()> ChooseImageFile;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* Add(QMenu* menu, const QString& caption, const QString& key, std::function<void()> run);
    void BuildMenus();
    void BuildToolBar();
    void ReleaseViewTools();
    void ImportTrueType();
    void InsertImage();
    void StartText();
    void EditElement();
    void Order(int how);
    struct TextHost;

    std::unique_ptr<TBlockEditor> editor_;
    rpaper::TSGStylishDrawBoxWidget* boxWidget_ = nullptr;
    QComboBox* combo_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    std::unique_ptr<TextHost> text_;
};

}  // namespace kavro::blockeditor
