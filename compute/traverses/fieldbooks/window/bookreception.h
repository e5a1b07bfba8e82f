#pragma once
// The books page of the transfer window for the field-book window: the
// organiser's angle or distance book received on the port, converted into a
// task of the project and opened.
#include <functional>
#include <string>

#include "compute/traverses/fieldbooks/dzitask.h"

namespace kavro::transfer {
class Tfrmpsion;
}

namespace kavro::fieldbook {

struct BookReceptionInputs {
    std::string PortName;       // the recorder's port of the options
    std::string ProjectFolder;  // where the task goes
    DziFormat Format;
    // Asked before a task is written (the open book's changes); false ends
    // with nothing written. Unset: always true.
    std::function<bool()> MayReplace;
    // Opens the task written.
    std::function<void(const std::string& taskPath)> OpenTask;
};

// Starts a reception on the dialog's books page: the instruction in Memo2,
// the port opened with the organiser's settings, the files received until
// the organiser ends or the user stops; then the task name asked, the book
// of the kind checked converted, and the task opened. Returns at once; the
// dialog counts as running until the reception is over.
void StartBookReception(kavro::transfer::Tfrmpsion& dialog, const BookReceptionInputs& inputs);

}  // namespace kavro::fieldbook
