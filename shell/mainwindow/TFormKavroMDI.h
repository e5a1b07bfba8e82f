#pragma once
// Base of every document window of the main program. ModuleKind tells the
// main window what a child is (0 map, 1 point table, ...); a subclass sets it
// once in its constructor, before the window is shown. The main window's
// commands reach a window through CommandTarget, which map and point-table
// windows override.
#include <QWidget>
#include <cstdint>
#include <string>

#include "shell/mainwindow/commandtarget.h"

class TFormKavroMDI : public QWidget, public kavro::mainwindow::CommandTarget {
    Q_OBJECT
public:
    explicit TFormKavroMDI(QWidget* parent = nullptr);
    ~TFormKavroMDI() override;

    std::uint8_t WindowKind() const override { return ModuleKind; }

    std::uint8_t ModuleKind = 0;

    // What the layout file records of the window: the folder and the name of
    // the point table of a map or table window, the file of a form sheet.
    virtual std::string TableFolder() const { return {}; }
    virtual std::string TableName() const { return {}; }
    virtual std::string FormFileName() const { return {}; }
    // Asked of every window before the program ends (the end frees the
    // windows without closing them): what the window's own close asks about
    // unsaved data; false keeps the program running.
    virtual bool QueryEnd() { return true; }
};
