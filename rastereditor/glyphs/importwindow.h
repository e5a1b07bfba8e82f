#pragma once
// The window that imports characters of a TrueType font as symbol blocks.
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

#include "rastereditor/glyphs/glyphimport.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace kavro::glyphs {

class TFmImportTT : public QDialog {
    Q_OBJECT
public:
    explicit TFmImportTT(QWidget* parent = nullptr);

    // Shows the window modally. With `toBlocks` every character becomes a new
    // block of SGBlocks, otherwise its polygons are appended to `elements`.
    int Execute(rdraw::TSGElementList* elements, bool toBlocks);
    // Sets everything Execute sets without showing the window.
    void Prepare(rdraw::TSGElementList* elements, bool toBlocks);

    // Asks for a font (the font dialog by default); nullopt when cancelled.
    std::function<std::optional<QFont>(const QFont&)> ChooseFont;
    // Tells the user something (a message box by default).
    std::function<void(const QString&)> ShowMessage;

    TGlyphImporter& Importer() { return importer_; }
    QListWidget* CharacterList() const { return list_; }
    QWidget* Preview() const { return preview_; }
    QPushButton* SelectFontButton() const { return selectFont_; }
    QPushButton* ImportButton() const { return import_; }
    QPushButton* SelectAllButton() const { return selectAll_; }
    QPushButton* UnselectAllButton() const { return unselectAll_; }
    QPushButton* CloseButton() const { return close_; }
    bool Importing() const { return importing_; }

private:
    void FillList();
    void SelectFont();
    void ImportAll();
    void TickAll(bool ticked);
    void SyncTicks();

    TGlyphImporter importer_;
    rdraw::TSGElementList* elements_ = nullptr;
    bool toBlocks_ = true;
    bool importing_ = false;
    QListWidget* list_ = nullptr;
    QWidget* preview_ = nullptr;
    QCheckBox* flattened_ = nullptr;
    QPushButton* selectFont_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* unselectAll_ = nullptr;
    QPushButton* close_ = nullptr;
};

// The gdi font of a Qt font, as the importer takes it.
gdi::Font GdiFontOf(const QFont& font);

}  // namespace kavro::glyphs
