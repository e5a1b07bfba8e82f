#pragma once
// The undo list of map edits that every table object carries: a stack of
// steps with a current position. No edit records a step, so the list stays
// empty and an undo changes nothing.
#include <cstdint>
#include <memory>
#include <vector>

class Ttabele;

// The element a step restored.
struct TUndoElement {
    std::int32_t Id = 0;
    char Kind = 0;
};

// One step: knows how to take itself back.
class TUndoItem {
public:
    virtual ~TUndoItem() = default;
    virtual void Apply() {}
    virtual TUndoElement Undo() = 0;
};

class TUndoClass {
public:
    explicit TUndoClass(Ttabele& table) : table_(&table) {}

    // Takes back the step at `index` when there is one.
    void ApplyStep(int index);
    // Takes back the step at the current index, then lowers the index while
    // it is above 0.
    void UndoStep();

    int CurrentIndex() const { return current_; }
    std::size_t StepCount() const { return steps_.size(); }
    Ttabele& Table() const { return *table_; }
    // What the last step taken back reported.
    TUndoElement LastElement;

private:
    std::vector<std::unique_ptr<TUndoItem>> steps_;
    int current_ = -1;
    Ttabele* table_;
};

namespace kavro::mapwindow {

// Every table object made from now on gets its (empty) undo list.
void InstallUndoListHook();

}  // namespace kavro::mapwindow
