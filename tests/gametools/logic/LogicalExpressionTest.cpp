/*
 * Tests LogicalExpression, which parses text made of comparisons ("=", "!="), not ("!"), and
 * ("^"), or ("|") and parentheses into one variable record per occurrence. The quest-side order of
 * calls is mirrored by SetValues: fill every record's value, call SetDirty, then Evaluate. A
 * comparison missing an operand logs one warning and counts as false. Malformed text throws
 * FatalError from Evaluate, naming the whole expression. Each test starts with a new message
 * manager, so warning counts start from zero.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "gametools/logic/LogicalExpression.h"
#include "tests/support/TestStrings.h"

namespace {

using GameTools::LogicalExpression;
using Halvorn::FatalError;
using Halvorn::MessageManager;
using TestSupport::ThrownText;

// Gives every variable record the value of its name, as the quest engine does; names without a
// value read as empty.
void SetValues(LogicalExpression& expression, const std::map<std::string, std::string>& values) {
    // Records exist per occurrence, not per name: in "a='1'|x=...^a!='2'" the name "a" has two
    // records, and each of them must be filled.
    for (const auto& variable : expression.GetVariables()) {
        const auto found = values.find(variable->name);
        variable->value = found == values.end() ? std::string() : found->second;
    }
    // Without SetDirty, Evaluate would return the result cached from an earlier call (see
    // ResultIsKeptUntilMarkedDirty).
    expression.SetDirty();
}

// Counts only warnings with exactly this text across the whole log, so tests compare the count
// before and after one expression.
std::size_t WarningCount() {
    std::size_t count = 0;
    for (const Halvorn::LogMessage* message : MessageManager::Instance()->GetMessages())
        if (message->kind == MessageManager::KindWarning && message->text == L"\nlogical expression error!") ++count;
    return count;
}

class LogicalExpressionTest : public ::testing::Test {
protected:
    // Installing a new manager per test keeps warnings from earlier tests out of WarningCount.
    void SetUp() override { MessageManager::Instance(new MessageManager(L"Test", L"", L"", false, false)); }
};

TEST_F(LogicalExpressionTest, ComparisonsCombineByPrecedence) {
    const struct {
        const char* text;
        std::map<std::string, std::string> values;
        bool result;
    } cases[] = {
        {"a='1'", {{"a", "1"}}, true},
        {"a='1'", {{"a", "01"}}, false},
        {"a!='x'", {}, true},
        {"!a='x'", {{"a", "x"}}, false},
        {"(a='1'|b='1')^c='1'", {{"a", "0"}, {"b", "1"}, {"c", "1"}}, true},
        {"!(a='1')", {{"a", "1"}}, false},
        {"a", {{"a", "1"}}, false},
        {"", {}, false},
        // "and" binds before "or", whatever order the operators come in.
        {"a='1'|b='1'^(c='1')", {{"a", "1"}, {"b", "0"}, {"c", "0"}}, true},
        {"a='1'^b='1'|c='1'", {{"a", "0"}, {"b", "1"}, {"c", "1"}}, true},
        {"!!a='1'", {{"a", "1"}}, true},
        {"!(a='1'^b='1')|!c='1'", {{"a", "1"}, {"b", "1"}, {"c", "1"}}, false},
        {"((a='1'))", {{"a", "1"}}, true},
        // Spaces go before anything else; values compare exactly, letter case included.
        {"a = 'Tea Time' ", {{"a", "TeaTime"}}, true},
        {"a='X'", {{"a", "x"}}, false},
        {"a=b", {{"a", "v"}, {"b", "v"}}, true},
        {"a=''", {}, true},
    };
    // Each case builds its own expression, so no cached result carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogicalExpression expression(c.text);
        SetValues(expression, c.values);
        EXPECT_EQ(expression.Evaluate(), c.result);
    }
    EXPECT_EQ(WarningCount(), 0u);
}

TEST_F(LogicalExpressionTest, TokensNameEveryOccurrenceOfAVariable) {
    // A 300-character name and a 400-character value check that neither is cut short.
    const std::string longName(300, 'n');
    LogicalExpression expression("a='1'|" + longName + "='" + std::string(400, 'v') + "'^a!='2'");
    ASSERT_EQ(expression.GetVariables().size(), 3u);
    EXPECT_EQ(expression.GetVariables()[1]->name, longName);
    // The index maps a name to its last occurrence: "a" appears at records 0 and 2 and maps to 2.
    EXPECT_EQ(expression.GetVariableIndex().at("a"), 2);
    EXPECT_EQ(expression.GetVariableIndex().at(longName), 1);
    SetValues(expression, {{"a", "2"}, {longName, std::string(400, 'v')}});
    // With a = "2": a='1' is false, the long comparison is true and a!='2' is false, giving false
    // | (true ^ false) = false. With a = "3", a!='2' turns true and the whole is true.
    EXPECT_FALSE(expression.Evaluate());
    SetValues(expression, {{"a", "3"}, {longName, std::string(400, 'v')}});
    EXPECT_TRUE(expression.Evaluate());
}

TEST_F(LogicalExpressionTest, ResultIsKeptUntilMarkedDirty) {
    LogicalExpression expression("a='1'");
    SetValues(expression, {{"a", "1"}});
    EXPECT_TRUE(expression.Evaluate());
    // Writing a value directly does not change the cached result until SetDirty is called.
    expression.GetVariables()[0]->value = "0";
    EXPECT_TRUE(expression.Evaluate());
    expression.SetDirty();
    EXPECT_FALSE(expression.Evaluate());
}

TEST_F(LogicalExpressionTest, ComparisonWithoutAnOperandWarnsAndIsFalse) {
    // The right operand is missing in "a=", the left one in "='1'", and one is missing in the
    // second comparison of "a='1'|b=". Each logs exactly one warning.
    for (const char* text : {"a=", "='1'", "a='1'|b="}) {
        SCOPED_TRACE(text);
        const std::size_t before = WarningCount();
        LogicalExpression expression(text);
        SetValues(expression, {{"a", ""}, {"b", ""}});
        EXPECT_FALSE(expression.Evaluate());
        EXPECT_EQ(WarningCount(), before + 1);
    }
}

TEST_F(LogicalExpressionTest, MalformedExpressionsEndTheProgram) {
    const std::string deep = std::string(100000, '(') + "a='1'" + std::string(100000, ')');
    for (const std::string& text :
         std::vector<std::string>{"a='1'b='1'", "(a='1'", "a='1')", "a='1'|", "|a='1'", "a='1'^^b='1'", "a='1'!",
                                  "(a='1')(b='1')", "()", "a='1'!b='1'", deep + ")"}) {
        // Only the first 20 characters are traced, keeping the output short for the deep case.
        SCOPED_TRACE(text.substr(0, 20));
        LogicalExpression expression(text);
        SetValues(expression, {{"a", "1"}, {"b", "1"}});
        EXPECT_EQ(ThrownText<FatalError>([&] { expression.Evaluate(); }),
                  L"Error in expression: " + Halvorn::ToWide(text));
    }
    // A single operator character is no error, only false; deep nesting is no error either.
    for (const char* text : {"(", "!", "|"}) {
        LogicalExpression expression(text);
        EXPECT_FALSE(expression.Evaluate());
    }
    LogicalExpression nested(deep);
    SetValues(nested, {{"a", "1"}});
    EXPECT_TRUE(nested.Evaluate());
}

}  // namespace
