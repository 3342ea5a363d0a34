/*
 * Splits a condition string into tokens once and evaluates it on demand. The constructor separates
 * the text into operators, comparison signs and operands, making a Variable record for every
 * unquoted operand. Evaluate replaces each comparison by a truth digit computed from its
 * neighbouring tokens and keeps the operators and parentheses. It then hands the resulting string,
 * such as "1^!(0|1)", to ReadTruth and caches the answer until SetDirty is called.
 */
#include "gametools/logic/LogicalExpression.h"

#include <string_view>
#include <vector>

#include "engine/core/base/Error.h"
#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"

namespace GameTools {

namespace {

bool IsOperator(char c) { return c == '(' || c == ')' || c == '!' || c == '|' || c == '^'; }

// Reads a string of truth digits and operators: "|" (or) binds loosest, then "^" (and), then "!"
// (not), then parentheses. False when the text is not one well-formed expression. Works with
// explicit stacks, so that no nesting in a data file can exhaust the call stack.
bool ReadTruth(std::string_view text, bool& result) {
    std::vector<bool> values;
    std::vector<char> operators;
    // '(' and '!' rank 0, so a binary operator never pops past them; equal ranks do pop, so
    // "1|0|1" is read left to right.
    auto precedence = [](char op) { return op == '^' ? 2 : op == '|' ? 1 : 0; };
    auto applyBinary = [&values](char op) {
        const bool right = values.back();
        values.pop_back();
        values.back() = op == '^' ? (values.back() && right) : (values.back() || right);
    };
    // A finished operand takes the negations written before it.
    auto applyNegations = [&] {
        while (!operators.empty() && operators.back() == '!') {
            operators.pop_back();
            values.back() = !values.back();
        }
    };

    bool expectOperand = true;
    for (const char c : text) {
        if (expectOperand) {
            if (c == '0' || c == '1') {
                values.push_back(c == '1');
                applyNegations();
                expectOperand = false;
            } else if (c == '!' || c == '(') {
                operators.push_back(c);
            } else {
                return false;
            }
        } else if (c == '^' || c == '|') {
            // For "1|0^0": at '^' the waiting '|' ranks lower and stays; at the end "0^0" gives 0
            // first, then "1|0" gives 1.
            while (!operators.empty() && precedence(operators.back()) >= precedence(c)) {
                applyBinary(operators.back());
                operators.pop_back();
            }
            operators.push_back(c);
            expectOperand = true;
        } else if (c == ')') {
            while (!operators.empty() && operators.back() != '(') {
                applyBinary(operators.back());
                operators.pop_back();
            }
            if (operators.empty()) return false;
            operators.pop_back();
            // Negations written before '(' apply to the whole group: in "!(1|0)" the ')' applies
            // the '|', then the '!' turns the 1 into 0.
            applyNegations();
        } else {
            return false;
        }
    }
    // A text ending on "|", "^", "!" or "(" lacks its last operand.
    if (expectOperand) return false;
    while (!operators.empty()) {
        // A '(' still open at the end has no matching ')'.
        if (operators.back() == '(') return false;
        applyBinary(operators.back());
        operators.pop_back();
    }
    result = values.back();
    return true;
}

}  // namespace

LogicalExpression::LogicalExpression(const std::string& text) : m_text(text) {
    std::string working;
    for (char c : text)
        if (c != ' ') working += c;

    std::string operand;
    for (std::size_t i = 0; i < working.size(); ++i) {
        const char c = working[i];
        if (IsOperator(c)) {
            m_tokens.push_back(std::make_unique<Token>(Token{std::string(1, c), nullptr}));
            // The operand that the operator ends goes before it.
            if (!operand.empty()) m_tokens.insert(m_tokens.end() - 1, EndOperand(operand));
        } else if (c == '=') {
            // At '=' after '!', the two form "!=". The operand before the '!' was already inserted
            // ahead of it, so "a!='x'" gives the tokens a, "!=", x.
            if (!m_tokens.empty() && m_tokens.back()->text == "!")
                m_tokens.back()->text = "!=";
            else
                m_tokens.push_back(std::make_unique<Token>(Token{"=", nullptr}));
            if (!operand.empty()) m_tokens.insert(m_tokens.end() - 1, EndOperand(operand));
        } else {
            operand += c;
            // The last operand has no operator after it to end it, so it is ended at the last
            // character.
            if (i + 1 == working.size()) m_tokens.push_back(EndOperand(operand));
        }
    }
}

LogicalExpression::~LogicalExpression() = default;

std::unique_ptr<LogicalExpression::Token> LogicalExpression::EndOperand(std::string& operand) {
    auto token = std::make_unique<Token>();
    // A single quote on its own is shorter than 2 and so becomes a variable name.
    if (operand.size() > 1 && operand[0] == '\'') {
        // Whatever the last character is, it is taken as the closing quote.
        token->text = operand.substr(1, operand.size() - 2);
    } else {
        // Each occurrence gets its own record, held by pointer, so a token's Variable pointer
        // stays valid while the vector grows. "a='1'|a='2'" makes two records, and the index maps
        // "a" to 1.
        m_variables.push_back(std::make_unique<Variable>(Variable{operand, std::string()}));
        m_variableIndex[operand] = static_cast<int>(m_variables.size() - 1);
        token->variable = m_variables.back().get();
    }
    operand.clear();
    return token;
}

const std::string& LogicalExpression::OperandText(const Token& token) {
    return token.variable ? token.variable->value : token.text;
}

bool LogicalExpression::Evaluate() {
    if (!m_dirty) return m_result;

    std::string truth;
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        const Token& token = *m_tokens[i];
        // Operand tokens write nothing themselves; a comparison reads both its neighbours and then
        // skips the right one.
        if (token.variable) continue;
        if (token.text.size() == 1 && IsOperator(token.text[0])) {
            truth += token.text;
        } else if (token.text == "=" || token.text == "!=") {
            if (i == 0 || i + 1 == m_tokens.size()) {
                truth += '0';
                if (Halvorn::MessageManager* log = Halvorn::MessageManager::Instance())
                    log->Warning(L"logical expression error");
            } else {
                const bool equal = OperandText(*m_tokens[i - 1]) == OperandText(*m_tokens[i + 1]);
                // For "=" equality gives '1', and for "!=" the digit is flipped. With the value
                // "1", "a='1'" gives "1" and "a!='1'" gives "0".
                truth += equal != (token.text == "!=") ? '1' : '0';
            }
            ++i;
        }
    }

    // A single character stands for itself: "1" is true, a "0", an operator or nothing is false.
    bool result = truth == "1";
    if (truth.size() > 1 && !ReadTruth(truth, result)) {
        const std::wstring text = L"Error in expression: " + Halvorn::ToWide(m_text);
        if (Halvorn::MessageManager* log = Halvorn::MessageManager::Instance()) log->Fatal(text);
        throw Halvorn::FatalError(text);
    }
    m_result = result;
    m_dirty = false;
    return m_result;
}

}  // namespace GameTools
