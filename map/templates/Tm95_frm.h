#pragma once
// The object palette "K1": a small tool window over the object templates
// that arms the active map window's drawing tools. One per program run,
// made on the first press of the map window's "Obiekty K1" button.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "map/templates/palettemodel.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class Trysuj;

namespace kavro::gdi {
class Canvas;
}

class Tm95_frm : public QWidget {
    Q_OBJECT
public:
    using MapSource = std::function<kavro::mapwindow::MapController*()>;

    // `bin`: the folder of the template tables; `projectIni`: projekt.INI of
    // the current project ("" none).
    Tm95_frm(std::string bin, kavro::templates::PaletteOptions options, std::string projectIni, MapSource activeMap);
    ~Tm95_frm() override;

    // The palette of this run: made on the first call, shown and raised.
    static Tm95_frm* ShowShared(const std::string& bin, const kavro::templates::PaletteOptions& options,
                                const std::string& projectIni, MapSource activeMap);
    static Tm95_frm* Shared();
    static void FreeShared();

    kavro::templates::ObjectPalette& Model() { return *model_; }
    void SetActiveMap(MapSource source) { activeMap_ = std::move(source); }

    QComboBox* cb_grupy = nullptr;
    QComboBox* tbx_ob2 = nullptr;
    // Symbols, texts, closed outlines, open lines.
    std::array<QToolButton*, 4> ElementButtons{};
    std::array<QMenu*, 4> ElementMenus{};
    QToolButton* itm_last = nullptr;
    std::array<QToolButton*, kavro::templates::RecentCount> RecentCells{};
    QToolButton* itm_last_ob = nullptr;
    QMenu* RecentTemplatesMenu = nullptr;
    QToolButton* itm_def = nullptr;
    QLineEdit* itm_find = nullptr;

    // "Definicja obiektów": the template editor, modally; then the layer and
    // template boxes anew.
    void itm_defClick();
    // Rebuilds the recent templates' menu (as on opening it).
    void itm_last_obClick();
    // Draws the recent-symbol cells again.
    void RefreshRecentSymbols();

private:
    void fillLayers();
    void fillTemplates();
    void fillMenus();
    void showModel();
    kavro::mapwindow::MapController* map() const { return activeMap_ ? activeMap_() : nullptr; }
    template <typename F>
    void pick(F&& f);

    std::string bin_;
    std::string projectIni_;
    MapSource activeMap_;
    std::unique_ptr<kavro::templates::TemplateStore> store_;
    std::unique_ptr<kavro::templates::ObjectPalette> model_;
    QImage thumbnail_;
    std::unique_ptr<kavro::gdi::Canvas> canvas_;
    std::unique_ptr<Trysuj> renderer_;
    bool syncing_ = false;
};
