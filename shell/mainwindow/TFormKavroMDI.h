#pragma once
// Base of every document window of the main program. ModuleKind tells the
// main window what a child is (0 map, 1 point table, ...); a subclass sets it
// once in its constructor, before the window is shown.
#include <QWidget>
#include <cstdint>

class TFormKavroMDI : public QWidget {
    Q_OBJECT
public:
    explicit TFormKavroMDI(QWidget* parent = nullptr);
    ~TFormKavroMDI() override;

    std::uint8_t ModuleKind = 0;
};
