#pragma once
// "Definicja obiektów": the template editor over tmp_ob and tmp_el, opened
// modally by the palette's "Definicja obiektów". A thin window over
// TemplateEditor; the record and layer dialogs run through RunModal.
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/templates/templateeditor.h"

class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;
class tkodk;

class Tdef_ob_dlg : public QDialog {
    Q_OBJECT
public:
    // `bin`: the folder of the template tables; `dictionary`: the code
    // dictionary of the symbol elements (may be null).
    Tdef_ob_dlg(QWidget* parent, std::string bin, tkodk* dictionary);
    ~Tdef_ob_dlg() override;

    kavro::templates::TemplateEditor& Model() { return *model_; }
    // A toolbar command by its hint text ("Dodaj obiekt", "Symbol", ...).
    QAction* Command(const QString& hint) const;

    // The open (false) or save (true) dialog for a .dob; nullopt cancelled.
    std::function<std::optional<std::string>(bool save)> ChooseFile;

    QToolBar* Toolbar = nullptr;
    QTableWidget* GridObjects = nullptr;
    QTableWidget* GridElements = nullptr;
    QLineEdit* FindBox = nullptr;

    // The commands.
    void NewDefinition();
    void OpenFile();
    void SaveFile();
    void AddTemplate() { editTemplate(true); }
    void EditTemplate() { editTemplate(false); }
    void DeleteTemplate();
    void AddElement(kavro::templates::ElementKind kind);
    void EditElement();
    void DeleteElement();
    void Find();
    void MergeLayers();
    void MoveTemplate();

private:
    void editTemplate(bool isNew);
    // Runs the element dialog of `kind` on `record`; true when posted.
    bool runElementDialog(kavro::templates::ElementKind kind, const kavro::templates::ElementRecord& record,
                          bool isNew);
    void showTemplates();
    void showElements();
    void guarded(const std::function<void()>& f);

    std::string bin_;
    tkodk* dictionary_;
    std::unique_ptr<kavro::templates::TemplateStore> store_;
    std::unique_ptr<kavro::templates::TemplateEditor> model_;
    bool filling_ = false;
};
