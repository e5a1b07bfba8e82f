#pragma once
// The document windows that the layout file c.INI records, and the openers
// through which the windows of each kind are made again at start. A window
// class registers the opener of its kind; an entry of a kind without an
// opener is skipped.
#include <functional>
#include <optional>
#include <string>

class TFormKavroMDI;

// Kinds of recorded windows, by their section names in c.INI: "mapa",
// "baza", "formularz", "ortogonalne", "biegunowe", "poligon".
enum class LayoutKind { Map, Table, FormSheet, Orthogonal, Polar, Traverse };

const char* LayoutSectionName(LayoutKind kind);
// The recorded kind of a window kind (0 map, 1 table, 6 form sheet, 13
// orthogonal, 14 polar, 17 traverse); nullopt for a kind that is not recorded.
std::optional<LayoutKind> LayoutKindOf(int moduleKind);

// One recorded window.
struct LayoutEntry {
    std::string TableFolder;  // map and table windows: key baza
    std::string TableName;    // key tabela
    std::string FormFile;     // form sheets: the file name
    int Top = 0, Left = 0, Width = 0, Height = 0;
    std::string State;        // "wsmaximized", "wsminimized" or empty
    bool StayOnTop = false;   // table windows: key styl
};

// Makes the window of an entry, not yet shown; the reopening adds it to the
// main window. nullptr: nothing is opened for the entry.
using WindowOpener = std::function<TFormKavroMDI*(const LayoutEntry&)>;

// Registers the opener of a kind, replacing the one before; an empty
// function removes it.
void RegisterWindowOpener(LayoutKind kind, WindowOpener opener);
// The registered opener; nullptr when the kind has none.
const WindowOpener* FindWindowOpener(LayoutKind kind);
