#pragma once
// Tinformacja_o_obiekcie, "Informacja": the modal list of what the map
// knows about one element (a point, an object or a segment).
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "core/edits/objectinfo.h"

class QPlainTextEdit;
class Ttabele;

namespace kavro::mapwindow {

class Tinformacja_o_obiekcie : public QDialog {
    Q_OBJECT
public:
    Tinformacja_o_obiekcie(QWidget* owner, Ttabele& table, std::int32_t id, char kind,
                           const kavro::edits::ElementInfoOptions& options);
    const std::vector<std::string>& Lines() const { return lines_; }
    QPlainTextEdit* Memo() const { return memo_; }

private:
    std::vector<std::string> lines_;
    QPlainTextEdit* memo_ = nullptr;
};

// Shows the window modally when the element was found; false when not.
bool ShowObjectInfo(QWidget* owner, char kind, std::int32_t id, Ttabele& table,
                    const kavro::edits::ElementInfoOptions& options);

}  // namespace kavro::mapwindow
