#pragma once
// The point-table window as a document window of the main window: window
// kind 1, the content Tfrmbaza, and the table commands of the menus and the
// table toolbar routed to it. Registers the opener of the table windows
// that the project tree and the reopening at start use.
#include "shell/mainwindow/TFormKavroMDI.h"

class Tfrmbaza;

namespace kavro::mainwindow {

class TPointTableForm : public TFormKavroMDI {
    Q_OBJECT
public:
    // The window of table `name` in `folder`; Content() is null when the
    // table cannot be found, opened or modified.
    TPointTableForm(const std::string& folder, const std::string& name, QWidget* parent = nullptr);
    ~TPointTableForm() override;

    Tfrmbaza* Content() const { return content_; }
    bool RunMainCommand(CommandId id, int arg) override;
    bool RoutesMainCommand(CommandId id) const override;
    std::string GetSortField() const override;
    std::string TableFolder() const override { return folder_; }
    std::string TableName() const override { return name_; }
    // The program's options again (decimals, numbering, code display), then
    // the view refreshed.
    void ApplyOptions();

protected:
    void changeEvent(QEvent* e) override;

private:
    std::string folder_;
    std::string name_;
    Tfrmbaza* content_ = nullptr;
};

// Registers the opener of LayoutKind::Table.
void RegisterPointTableWindow();

}  // namespace kavro::mainwindow
