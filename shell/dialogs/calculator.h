#pragma once
// The pocket calculator behind the calculator window: a chain of operations
// worked left to right, results rounded to a fixed number of decimals, one
// memory, and a count of the items (operands) of the running calculation.
#include <string>

namespace kavro::calc {

enum class Op { None, Add, Subtract, Multiply, Divide };

class Calculator {
public:
    explicit Calculator(int decimals = 5);

    void Digit(int digit);  // 0..9
    void Point();
    void Backspace();
    void ChangeSign();
    void Operator(Op op);
    void Equals();
    // The entry as a percentage: of the first operand when adding or
    // subtracting, else of one.
    void Percent();
    void Clear();       // everything but the memory
    void ClearEntry();  // the entry being typed (and an error)

    void MemoryClear();
    void MemoryRecall();
    void MemoryStore();
    void MemoryAdd();

    // What the display shows: the entry while it is typed, else the last
    // result with at most `decimals` decimals; "Błąd" after an error.
    std::string Display() const;
    double DisplayValue() const;
    bool Error() const { return error_; }
    bool HasMemory() const { return hasMemory_; }
    double Memory() const { return memory_; }
    int ItemCount() const { return items_; }
    Op Pending() const { return op_; }

    // The value rounded to the calculator's decimals and written with '.'
    // and without trailing zeros.
    std::string Format(double v) const;

private:
    double round(double v) const;
    void startEntry();
    void setResult(double v);
    bool fail();

    int decimals_;
    std::string entry_;       // being typed; empty when the display shows shown_
    double shown_ = 0;
    double accumulator_ = 0;
    Op op_ = Op::None;
    bool finished_ = false;   // the display shows the result of "="
    bool error_ = false;
    int items_ = 0;
    double memory_ = 0;
    bool hasMemory_ = false;
};

}  // namespace kavro::calc
