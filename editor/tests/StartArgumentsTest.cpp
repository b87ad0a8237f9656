/*
 * Checks StartArguments::parse against a table of command lines, one parameterised case per row.
 * caseName of the arguments names each case, both in the test name and, through PrintTo, in
 * failure output. The rows expect exactly two values after the program name, each read on its own
 * as a decimal number.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "CaseName.h"
#include "startup/StartArguments.h"

namespace {

// One command line, with the host thread id and start language that parse must yield from it.
struct ArgumentCase {
    QStringList arguments;
    int hostThreadId;
    int startLanguage;
};

void PrintTo(const ArgumentCase& row, std::ostream* out) {
    *out << caseName(row.arguments);
}

class StartArgumentParsing : public testing::TestWithParam<ArgumentCase> {};

TEST_P(StartArgumentParsing, TakesTwoDecimalValues) {
    const ArgumentCase& row = GetParam();
    SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
    const StartArguments parsed = StartArguments::parse(row.arguments);
    EXPECT_EQ(parsed.hostThreadId, row.hostThreadId);
    EXPECT_EQ(parsed.startLanguage, row.startLanguage);
}

const QString kProgram = QStringLiteral("keyloom");

// Only the language's low 16 bits count: 66569 is 0x10409, which leaves 1033. A wrong count of
// values gives 0 for both fields, while "12x" or "0x10" zero only the thread id.
INSTANTIATE_TEST_SUITE_P(CommandLines, StartArgumentParsing,
                         testing::Values(ArgumentCase{{kProgram, "1234", "1033"}, 1234, 1033},
                                         ArgumentCase{{kProgram, "1234", "2052"}, 1234, 2052},
                                         ArgumentCase{{kProgram, "1234", "0"}, 1234, 0},
                                         ArgumentCase{{kProgram, "1234", "66569"}, 1234, 1033},
                                         ArgumentCase{{kProgram, "1234"}, 0, 0},
                                         ArgumentCase{{kProgram}, 0, 0},
                                         ArgumentCase{{kProgram, "1234", "1033", "7"}, 0, 0},
                                         ArgumentCase{{kProgram, "host", "en"}, 0, 0},
                                         ArgumentCase{{kProgram, "12x", "1033"}, 0, 1033},
                                         ArgumentCase{{kProgram, "0x10", "1033"}, 0, 1033}),
                         [](const testing::TestParamInfo<ArgumentCase>& info) {
                             return caseName(info.param.arguments);
                         });

}  // namespace
