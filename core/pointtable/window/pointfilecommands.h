#pragma once
// The point-table window's commands for point files and for duplicate and
// near points, on the window's table. The window refreshes its view after
// each.
#include <QString>
#include <functional>

#include "core/pointtable/pointfiles.h"

class QWidget;
class Ttabele;
struct PointStoreHooks;

namespace kavro::pointtable {

// Reads P89 or DOS-edition files chosen in Tfrmopentvo into the table;
// `mapHooks` bring the map along (of the imports and of deleted points).
void ImportPointFilesCommand(QWidget* parent, Ttabele& table, PointFileFormat format, const PointStoreHooks& mapHooks);
// Writes the marked points to a file chosen in the save dialog.
void ExportPointFileCommand(QWidget* parent, Ttabele& table, PointFileFormat format);
// "o takim samym numerze" and "położone blisko siebie".
void CheckDuplicateNumbersCommand(QWidget* parent, Ttabele& table, const PointStoreHooks& mapHooks);
void CheckNearPointsCommand(QWidget* parent, Ttabele& table, const PointStoreHooks& mapHooks);

// The save dialog (caption, filter, default extension); an empty name when
// cancelled. Replaced by tests.
using SaveFileDialog = std::function<QString(QWidget*, const QString& filter, const QString& suffix)>;
SaveFileDialog& PointFileSaveDialog();

}  // namespace kavro::pointtable
