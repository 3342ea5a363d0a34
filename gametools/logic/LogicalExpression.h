// A condition written in the game's data: comparisons of variables with quoted literals
// (a='1', b!='x') joined by "!" (not), "^" (and), "|" (or) and parentheses. The text is split into
// tokens once; the caller stores the current value of every variable record, sets the dirty flag
// when one changed, and asks Evaluate, which keeps its result until the flag is set again.
//
// Spaces are removed before anything else, so literals cannot hold them. A comparison without an
// operand on one side counts as false and logs "logical expression error"; any other malformed
// condition ends the program through the log's fatal report "Error in expression: " + text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {

class LogicalExpression {
public:
    struct Variable {
        std::string name;
        std::string value;
    };

    // An operator or a literal has its text and no variable; a variable has an empty text.
    struct Token {
        std::string text;
        Variable* variable = nullptr;
    };

    explicit LogicalExpression(const std::string& text);
    virtual ~LogicalExpression();
    LogicalExpression(const LogicalExpression&) = delete;
    LogicalExpression& operator=(const LogicalExpression&) = delete;

    bool Evaluate();

    const std::string& GetText() const { return m_text; }
    const std::vector<std::unique_ptr<Token>>& GetTokens() const { return m_tokens; }
    // One record per occurrence of a name, in text order.
    const std::vector<std::unique_ptr<Variable>>& GetVariables() const { return m_variables; }
    // The position in GetVariables of the last occurrence of each name.
    const std::map<std::string, int>& GetVariableIndex() const { return m_variableIndex; }
    void SetDirty() { m_dirty = true; }

private:
    std::unique_ptr<Token> EndOperand(std::string& operand);
    // The operand's text for a comparison: a variable's value or the token's own text.
    static const std::string& OperandText(const Token& token);

    std::string m_text;
    std::vector<std::unique_ptr<Token>> m_tokens;
    std::vector<std::unique_ptr<Variable>> m_variables;
    std::map<std::string, int> m_variableIndex;
    bool m_result = false;
    bool m_dirty = true;
};

}  // namespace GameTools
