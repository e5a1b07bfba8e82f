#pragma once
// The small layer dialogs of the map window: the pop-up list of target
// layers of "Przenieś na", the single choice "Wybór warstwy", the copy
// choice "Co kopiowac" and the fill list "Ustawianie stylu".
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/layercommands.h"

class QListWidget;
class QCheckBox;
class QMenu;
class Ttabele;

namespace kavro::mapwindow {

class Tmapa;

// The map window's popup menu with the layer commands: "Ustaw edytowalną",
// "Ustaw warstwę" (with Ctrl+Q, Ctrl+W, Ctrl+K, the hiding and "Pokaż
// ostatnio ukrytą") and "Przenieś na" (Ctrl+M). The shortcuts act in the map
// window; the items' states follow the selection when the menu opens.
QMenu* BuildLayerPopup(Tmapa& map);

// Where a pop-up of `size` opened at `mouse` stands: its top-left corner at
// the mouse, moved left and up as far as needed to stay on `screen`.
QPoint PopupPlace(const QRect& screen, QPoint mouse, QSize size);

// Tna_warstwe: a borderless list at the mouse. Double click or Enter
// chooses, Esc closes without a choice.
class Tna_warstwe : public QDialog {
    Q_OBJECT
public:
    Tna_warstwe(const std::vector<std::string>& names, int preselected, QWidget* parent = nullptr);
    QListWidget* ListBox1() const { return list_; }
    // The chosen row, -1 when none.
    int Chosen() const;

private:
    QListWidget* list_;
};

// The index chosen from `names` (`preselected` selected first when within
// the list), -1 when cancelled; an empty list shows nothing and gives -1.
int ShowMoveToLayer(const std::vector<std::string>& names, int preselected, QWidget* owner);

// Tspis_warstw in its single form "Wybór warstwy": the layers in Nr order,
// `excluded` left off.
class Tspis_warstw : public QDialog {
    Q_OBJECT
public:
    Tspis_warstw(Ttabele& table, std::int32_t excluded, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    // The chosen layer's number, -1 when none is selected.
    std::int32_t ChosenLayer() const;

private:
    QListWidget* list_;
    std::vector<std::int32_t> numbers_;
};

// Tfrmcoko "Co kopiowac".
class Tfrmcoko : public QDialog {
    Q_OBJECT
public:
    Tfrmcoko(bool markedPossible, QWidget* parent = nullptr);
    kavro::layers::LayerCopyChoice Choice() const;
    QCheckBox *Objects, *Points, *Texts, *MarkedOnly;
};

// Tfrmwypel "Ustawianie stylu": the nine fill positions.
class Tfrmwypel : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmwypel(int position, QWidget* parent = nullptr);
    QListWidget* List() const { return list_; }
    int Position() const;

private:
    QListWidget* list_;
};

}  // namespace kavro::mapwindow
