// The calculator edit: its number read and written in its display format,
// and a result of the calculator window taken back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "shell/dialogs/TCalcEdit.h"
#include "shell/dialogs/Tkalk_frm.h"

using kavro::calc::FormatCalcValue;
using kavro::calc::ParseCalcText;

// One decimal separator, dot or comma, and an optional sign are read; spaces between digits are
// skipped, which lets the grouped text of FormatCalcValue be read back. Anything else gives
// nullopt and not the part read so far: "1.2.3" is not 1.2, and an exponent or hex prefix is
// refused too.
TEST(CalcEdit, ReadsDotOrCommaAndRefusesWhatIsNoNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"0.25", 0.25}, {"0,25", 0.25}, {"-3", -3.0}, {"+7.5", 7.5}, {"1 234.5", 1234.5}, {"12", 12.0},
        {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"1e5", std::nullopt}, {"0x10", std::nullopt}, {"-", std::nullopt}, {"2,5,1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCalcText(c.text), c.value) << "'" << c.text << "'";
}

// The leading comma of a format groups thousands with a space, '#' places drop trailing zeros and
// '0' places keep them. 1234567.126 with 2 decimals rounds to "1 234 567.13", and -0.0000001 with
// 5 decimals rounds to "0" without a minus sign.
TEST(CalcEdit, WritesByItsDisplayFormat) {
    struct Case {
        double v;
        int decimals;
        const char* format;
        const char* text;
    } cases[] = {
        {1234.5, 10, ",0.##########", "1 234.5"},
        {0.254, 10, ",0.##########", "0.254"},
        {1234567.126, 2, ",0.##", "1 234 567.13"},
        {-1234.0, 10, ",0.##########", "-1 234"},
        {0.1, 14, "0.00000000000000", "0.10000000000000"},
        {1000, 14, "0.00000000000000", "1000.00000000000000"},
        {-0.0000001, 5, ",0.#####", "0"},
        {123, 10, ",0.##########", "123"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatCalcValue(c.v, c.decimals, c.format), c.text) << c.v;
    // What it writes, it reads back.
    EXPECT_EQ(ParseCalcText(FormatCalcValue(98765.4321, 10, ",0.##########")), 98765.4321);
}

TEST(CalcEdit, TheCalculatorStartsFromTheNumberAndGivesItsResultBack) {
    QWidget top;
    TCalcEdit e(&top);
    e.SetDecimals(10);
    e.SetDisplayFormat(",0.##########");
    e.SetText("12.5");
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    // The click opens the calculator on the edit's text; its result comes back when the window
    // closes, here 12.5 * 4 = 50.
    QTest::mouseClick(e.Button, Qt::LeftButton);
    Tkalk_frm* calc = e.Calculator();
    ASSERT_NE(calc, nullptr);
    EXPECT_EQ(calc->Display->text().toStdString(), "12.5");
    for (const char* k : {"*", "4", "="}) calc->Key(QString::fromUtf8(k))->click();
    calc->close();
    EXPECT_EQ(e.Text().toStdString(), "50");
    EXPECT_EQ(e.Value(), 50.0);
    // A negative number comes in with its sign; an error gives nothing back.
    e.SetText("-2");
    calc = e.OpenCalculator();
    EXPECT_EQ(calc->Display->text().toStdString(), "-2");
    for (const char* k : {"/", "0", "="}) calc->Key(QString::fromUtf8(k))->click();
    // The error must stand before the close, or the unchanged "-2" below would prove nothing.
    ASSERT_TRUE(calc->Calculator().Error());
    calc->close();
    EXPECT_EQ(e.Text().toStdString(), "-2");
}
