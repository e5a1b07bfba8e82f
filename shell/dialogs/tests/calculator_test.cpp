#include <gtest/gtest.h>

#include <string>

#include "shell/dialogs/calculator.h"

namespace {

using kavro::calc::Calculator;
using kavro::calc::Op;

// Types keys: digits, '.', + - * /, '=', '%', 'n' (sign), 'b' (backspace),
// 'C', 'E' (clear entry), 'S' 'R' 'A' 'Z' (memory store, recall, add, clear).
void type(Calculator& c, const std::string& keys) {
    for (char k : keys) {
        switch (k) {
        case '+': c.Operator(Op::Add); break;
        case '-': c.Operator(Op::Subtract); break;
        case '*': c.Operator(Op::Multiply); break;
        case '/': c.Operator(Op::Divide); break;
        case '=': c.Equals(); break;
        case '.': c.Point(); break;
        case '%': c.Percent(); break;
        case 'n': c.ChangeSign(); break;
        case 'b': c.Backspace(); break;
        case 'C': c.Clear(); break;
        case 'E': c.ClearEntry(); break;
        case 'S': c.MemoryStore(); break;
        case 'R': c.MemoryRecall(); break;
        case 'A': c.MemoryAdd(); break;
        case 'Z': c.MemoryClear(); break;
        case ' ': break;
        default: c.Digit(k - '0'); break;
        }
    }
}

struct Case {
    const char* keys;
    const char* display;
    int items;
};

TEST(Calculator, WorksTheChainLeftToRightWithFiveDecimals) {
    const Case cases[] = {
        {"2*3=", "6", 2},
        {"1/3=", "0.33333", 2},
        {"2/3=", "0.66667", 2},
        {"2+3*4=", "20", 3},
        {"1+2+3+4=", "10", 4},
        {"0.123456+0=", "0.12346", 2},
        {"10-12.5=", "-2.5", 2},
        {"5+*2=", "10", 2},        // a second operator replaces the first
        {"200+10%=", "220", 2},    // percent of the first operand
        {"50*10%=", "5", 2},
        {"123b4=", "124", 1},
        {"5n+2=", "-3", 2},
        {"1+2=+4=", "7", 2},      // going on from a result
        {"1+2=4", "4", 0},        // a number after "=" starts anew
        {"5+3E4=", "9", 2},
        {"1..5+1=", "2.5", 2},
        {"0.1+0.2=", "0.3", 2},
    };
    for (const Case& k : cases) {
        Calculator c;
        type(c, k.keys);
        EXPECT_EQ(c.Display(), k.display) << k.keys;
        EXPECT_EQ(c.ItemCount(), k.items) << k.keys;
        EXPECT_FALSE(c.Error()) << k.keys;
    }
}

TEST(Calculator, ShowsTheEntryAsItIsTyped) {
    Calculator c;
    type(c, "0007.50");
    EXPECT_EQ(c.Display(), "7.50");
    type(c, "+");
    EXPECT_EQ(c.Display(), "7.5");
    EXPECT_EQ(c.Pending(), Op::Add);
    type(c, "bbb");  // nothing typed yet: nothing to take back
    EXPECT_EQ(c.Display(), "7.5");
}

TEST(Calculator, TakesAtMostFifteenDigits) {
    Calculator c;
    type(c, "12345678901234567");
    EXPECT_EQ(c.Display(), "123456789012345");
}

TEST(Calculator, DivisionByZeroIsAnErrorUntilCleared) {
    Calculator c;
    type(c, "5/0=");
    EXPECT_TRUE(c.Error());
    EXPECT_EQ(c.Display(), "Błąd");
    type(c, "7+1=");
    EXPECT_EQ(c.Display(), "Błąd");
    type(c, "C7+1=");
    EXPECT_EQ(c.Display(), "8");
    // Also when the zero divides in the middle of a chain.
    type(c, "C6/0+1=");
    EXPECT_TRUE(c.Error());
    type(c, "E");
    EXPECT_FALSE(c.Error());
    EXPECT_EQ(c.Display(), "0");
}

TEST(Calculator, TooLargeResultsAreErrorsNotGarbage) {
    Calculator c;
    type(c, "999999999999999*999999999999999=");
    EXPECT_TRUE(c.Error());
}

TEST(Calculator, MemoryKeepsAValueThroughClear) {
    Calculator c;
    type(c, "5S");
    EXPECT_TRUE(c.HasMemory());
    type(c, "C3+R=");
    EXPECT_EQ(c.Display(), "8");
    type(c, "A");  // memory 5 + 8
    EXPECT_DOUBLE_EQ(c.Memory(), 13);
    type(c, "C2*R=");
    EXPECT_EQ(c.Display(), "26");
    type(c, "Z");
    EXPECT_FALSE(c.HasMemory());
    type(c, "C4R");  // an empty memory recalls nothing
    EXPECT_EQ(c.Display(), "4");
    // The memory holds what the display shows, rounded.
    type(c, "C1/3=S");
    EXPECT_DOUBLE_EQ(c.Memory(), 0.33333);
}

TEST(Calculator, FormatWritesAPointAndNoTrailingZeros) {
    Calculator c;
    EXPECT_EQ(c.Format(2.0), "2");
    EXPECT_EQ(c.Format(-0.000001), "0");
    EXPECT_EQ(c.Format(1234.567891), "1234.56789");
    EXPECT_EQ(c.Format(0.5), "0.5");
}

}  // namespace
