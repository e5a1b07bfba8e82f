#pragma once
// The main window's panel "Dokumenty": the thumbnails of the pictures of the
// element current in the active map or point-table window, with the
// commands to add, delete, save and view one. The view's state is
// DocumentsPanelState; this widget shows it and asks the user.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "core/pointtable/pointdocuments.h"

class QImage;
class QListWidget;
class QToolBar;
class QAction;

namespace kavro::pointtable {

class DocumentsPanel : public QWidget {
public:
    // What the panel asks outside itself; an empty function uses the
    // desktop's file dialogs.
    struct Hooks {
        std::function<std::string()> ChooseImageFile;                        // "" when cancelled
        std::function<std::string(const std::string& name)> ChooseSaveFile;  // "" when cancelled
    };

    explicit DocumentsPanel(QWidget* parent = nullptr, Hooks hooks = {});

    // The active window's table ("" for another kind of window).
    void SetCurrentTable(const std::string& tableFolder, const std::string& tableName);
    // Shows the documents of element (typ, id) of the current table.
    void LoadDocumentThumbnails(int typ, std::int32_t id);

    // The toolbar's commands; each acts on the selected thumbnail.
    void AddFromFile();
    // "Skanuj": the picture of the scanning dialog, stored as "Dodaj" stores a file.
    void AddFromScanner();
    void AddPicture(const QImage& picture);
    void DeleteSelected();
    void SaveSelected();
    void ViewSelected();

    DocumentsPanelState& State() { return state_; }
    QListWidget* Thumbnails() const { return list_; }
    QToolBar* Tools() const { return bar_; }
    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

private:
    void refresh();
    bool checkElement() const;
    std::int32_t selectedId() const;

    DocumentsPanelState state_;
    Hooks hooks_;
    QToolBar* bar_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace kavro::pointtable
