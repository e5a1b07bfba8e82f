#pragma once
// The frame of the frame mode: a menu with "Nowe okno" that opens further
// editor windows on chosen library folders. It counts the open windows and
// closes, ending the program, when the last one has gone.
#include <QMainWindow>
#include <functional>
#include <string>

class QAction;

namespace kavro::symbolarz {

class TEdytor_sym;

class TEdy_sym_main : public QMainWindow {
    Q_OBJECT
public:
    // `chooseFolder` asks for a library folder, empty when cancelled; Qt's
    // folder chooser unless given.
    explicit TEdy_sym_main(std::string firstFolder, std::function<std::string()> chooseFolder = {},
                           QWidget* parent = nullptr);

    // Opens the first window; the count starts at 1.
    void Start();
    void NoweOknoClick();
    int Count() const { return count_; }

    QAction* NoweOkno = nullptr;

signals:
    void WindowOpened(TEdytor_sym* window);

private:
    void open(const std::string& folder);
    std::string first_;
    std::function<std::string()> choose_;
    int count_ = 0;
};

}  // namespace kavro::symbolarz
