// The conversions behind every value the window shows and "licz.txt" stores.

#include "numbers/number_text.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

using numbers::lenientParse;
using numbers::numberToText;
using numbers::printNumberLine;
using numbers::strictParse;
using numbers::toInt32;

namespace {

// Checks the conversions with tables of inputs and expected results: lenient and strict reading of
// text into a double, a double back into text or a 32-bit integer, and the byte line that holds a
// number. The loops run under SCOPED_TRACE, so a failing row names its input. The last two tests
// chain the steps: what printNumberLine writes goes through lenientParse, and in one of them on to
// toInt32, so a change to the printed form has to stay readable by the lenient parser.
struct LenientCase {
    const char *text;
    double expected;
};

TEST(LenientParse, TakesTheLeadingNumberAndNeverFails)
{
    // An exponent letter, e or d in either case, counts only when digits follow it. "1d3" is 1000,
    // but "2E+" stays 2 and "3dni" stays 3, because the rest is then plain trailing text. Text
    // with no leading number gives 0, so the result alone can't tell "admin" from "0".
    const LenientCase cases[] = {
        {"20", 20},
        {" 20", 20},
        {"   20   ", 20},
        {"\t20", 20},
        {"020", 20},
        {"20.0", 20},
        {"20 minut", 20},
        {" 45 \r\n", 45},
        {"admin", 0},
        {"", 0},
        {"   ", 0},
        {"minut 20", 0},
        {"-3", -3},
        {"-5 ", -5},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5},
        {"7abc", 7},
        {"1.2.3", 1.2},
        {"-", 0},
        {".", 0},
        {"99999999999", 99999999999.0},
        {"1e3", 1000},
        {"1E3", 1000},
        {"1d3", 1000},
        {"1D3", 1000},
        {"2.5E+2", 250},
        {"25e-1", 2.5},
        {" 1e+20 \r\n", 1e20},
        {"-1.5D2", -150},
        {"2e", 2},
        {"2E+", 2},
        {"3dni", 3},
        {"e3", 0},
        // Beyond any double: the largest one of its sign, so that it stays
        // past any count instead of reading as 0.
        {"1e400", std::numeric_limits<double>::max()},
        {"-1e400", -std::numeric_limits<double>::max()},
        {" 1e999 minut", std::numeric_limits<double>::max()},
        {"1e-400", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
        EXPECT_EQ(lenientParse(QString::fromUtf8(c.text)), c.expected);
    }
    // A number pasted whole, longer than any double can hold.
    EXPECT_EQ(lenientParse(QString(401, u'9')), std::numeric_limits<double>::max());
}

TEST(StrictParse, AcceptsOnlyAWholeNumberText)
{
    // Blanks around the number are accepted, but anything else left over refuses the whole text:
    // "1e" gives no value here, while the lenient parser reads "2e" as 2. The optional keeps a
    // real 0 apart from no number.
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"0", 0.0},
        {"59", 59.0},
        {"60", 60.0},
        {"-5", -5.0},
        {"2.5", 2.5},
        {" 7 ", 7.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Zatrzymane", std::nullopt},
        {"20 minut", std::nullopt},
        {"7abc", std::nullopt},
        {"-", std::nullopt},
        {"1E3", 1000.0},
        {"1e", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("text: \"") + c.text + "\"");
        EXPECT_EQ(strictParse(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(NumberToText, WholeNumbersArePlainDigits)
{
    // Negative zero must lose its sign, and 99999999999 doesn't fit 32 bits, so the text can't be
    // made by way of toInt32.
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {7, "7"},
        {60, "60"},
        {-5, "-5"},
        {1200, "1200"},
        {2147483647, "2147483647"},
        {-2147483648.0, "-2147483648"},
        {99999999999.0, "99999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "value: " << c.value);
        EXPECT_EQ(numberToText(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(ToInt32, RoundsToNearestWithHalvesToEven)
{
    // A half goes to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Rounding comes before
    // the range check: 2147483647.4 lies above the largest integer but rounds to 2147483647 and is
    // kept.
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {0, 0},
        {45, 45},
        {-5, -5},
        {2.5, 2},
        {3.5, 4},
        {0.5, 0},
        {1.5, 2},
        {2.7, 3},
        {2.4999, 2},
        {-2.5, -2},
        {-3.5, -4},
        {-2.7, -3},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {-2147483648.0, std::numeric_limits<std::int32_t>::min()},
        // Rounds to the even -2147483648, which still fits.
        {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto &c : cases) {
        // Seventeen digits tell neighbouring doubles apart. The default six would print 2147483647
        // and 2147483647.4 alike.
        SCOPED_TRACE(testing::Message() << "value: " << std::setprecision(17) << c.value);
        const auto result = toInt32(c.value);
        // Stops here on an empty result, since the next line dereferences it.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(ToInt32, OutsideTheRangeOrNotANumberGivesNoValue)
{
    // The rounded value decides, so -2147483648.5 still fits but -2147483649.5 goes to -2147483650
    // and doesn't. NaN compares false with both limits, so a check that only asks "below or
    // above?" would let it through.
    const double cases[] = {
        2147483648.0,
        2147483647.5, // the even neighbour is 2147483648
        -2147483649.0,
        -2147483649.5,
        99999999999.0,
        -99999999999.0,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases) {
        SCOPED_TRACE(testing::Message() << "value: " << std::setprecision(17) << value);
        EXPECT_EQ(toInt32(value), std::nullopt);
    }
}

TEST(PrintNumberLine, BlankOrMinusBeforeBlankAfterThenCrLf)
{
    // The first column holds the minus or a blank, and negative zero gets the blank. The separator
    // is passed in, so these rows hold under any system locale.
    const struct {
        double value;
        QChar separator;
        QByteArray expected;
    } cases[] = {
        {20, u'.', QByteArray(" 20 \r\n")},   {0, u'.', QByteArray(" 0 \r\n")},
        {-0.0, u'.', QByteArray(" 0 \r\n")},  {-5, u'.', QByteArray("-5 \r\n")},
        {30, u',', QByteArray(" 30 \r\n")},   {2.5, u'.', QByteArray(" 2.5 \r\n")},
        {2.5, u',', QByteArray(" 2,5 \r\n")}, {-0.5, u',', QByteArray("-0,5 \r\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "value: " << c.value << " separator: " << QString(c.separator).toStdString());
        EXPECT_EQ(printNumberLine(c.value, c.separator), c.expected);
    }
}

// A target past any count must come back past the 32-bit range, whatever the
// locale's separator: read as a small number it would become a real target.
TEST(PrintNumberLine, NumberPastAnyCountReadsBackOutOfRange)
{
    const double max = std::numeric_limits<double>::max();
    // 123456789e300 is about 1.23e308, still below the largest double of about 1.8e308, so it is a
    // finite number with many digits in front of its exponent.
    for (double value : {max, -max, 1e20, 123456789e300}) {
        for (QChar separator : {u'.', u','}) {
            SCOPED_TRACE(testing::Message() << "value: " << std::setprecision(17) << value
                                            << " separator: " << QString(separator).toStdString());
            const QByteArray line = printNumberLine(value, separator);
            // lenientParse always returns some double, so no value here means out of range. A line
            // misread as 0 or 1 would give toInt32 a result and fail the test.
            EXPECT_EQ(toInt32(lenientParse(QString::fromLocal8Bit(line))), std::nullopt) << line.constData();
        }
    }
}

TEST(PrintNumberLine, ReadsBackAsTheSameNumber)
{
    // The comparison is exact, so the printed line must carry enough digits to restore the same
    // double. The value written with twenty nines is stored as 1e20.
    const double values[] = {20, -5, 2.5, 1e15, 99999999999999999999.0, 1.25e-7, -3e300};
    for (double value : values) {
        SCOPED_TRACE(testing::Message() << "value: " << std::setprecision(17) << value);
        EXPECT_EQ(lenientParse(QString::fromLocal8Bit(printNumberLine(value, u'.'))), value);
    }
}

} // namespace
