/*
 * Scene scripts write a piece number into a bound variable. Update, called each frame once
 * BindVariables has run, empties that variable, checks the text, raises the achievement variables
 * and adds the zero-based index to a set. SaveState and LoadState turn that set into a
 * fixed-length record of 0 and 1 flags and back.
 */
#include "game/app/PiecesCollector.h"

#include "engine/core/log/MessageManager.h"
#include "engine/core/strings/StringUtils.h"
#include "scenetools/variables/SceneVariableManager.h"

namespace TheGame {

namespace {

constexpr const char* kCollectedVariable = "_extras_puzzle_piece_collected";
constexpr const char* kAchievementVariable = "_achievment_07";
constexpr const char* kAchievementIdVariable = "_achievment_07_id";

// The piece number 1 to kPieceCount written as plain decimal digits, or 0.
std::uint32_t PieceNumber(const std::string& text) {
    if (text.empty()) return 0;
    std::uint32_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
        // The bound is checked after each digit, which keeps the number from overflowing; leading
        // zeros pass, so "07" gives 7, while "36" gives 0 once it is past kPieceCount.
        if (number > ExtrasPuzzle::kPieceCount) return 0;
    }
    return number;
}

}  // namespace

void PiecesCollector::BindVariables(SceneTools::SceneVariableManager& variables) {
    m_variables = &variables;
    variables.BindVariable(kCollectedVariable, m_collected);
    variables.BindVariable(kAchievementVariable, m_achievement);
    variables.BindVariable(kAchievementIdVariable, m_achievementId);
}

void PiecesCollector::Update() {
    if (!m_variables || m_collected->empty()) return;
    // Copied before the variable is emptied on the next line, so each announcement is handled once
    // and a bad value is logged only once.
    const std::string value = *m_collected;
    m_variables->SetVariable(kCollectedVariable, std::string());
    const std::uint32_t number = PieceNumber(value);
    if (number == 0) {
        // An index outside the record would be lost at the next save, or land in another piece.
        Halvorn::LogError(L"Puzzle piece '" + Halvorn::ToWide(value) + L"' is not a piece number from 1 to " +
                          Halvorn::UIntToWString(ExtrasPuzzle::kPieceCount));
        return;
    }
    m_variables->SetVariable(kAchievementVariable, "1");
    // The id keeps the text as written, so "07" stays "07" here while the index inserted below is
    // 6.
    m_variables->SetVariable(kAchievementIdVariable, value);
    // A piece announced twice leaves the set unchanged, though the achievement variables are
    // raised again.
    m_pieces.insert(static_cast<std::int32_t>(number - 1));
    Halvorn::LogText(L"Puzzle piece added " + Halvorn::UIntToWString(number - 1));
}

void PiecesCollector::SaveState(ExtrasPuzzle::CollectorState& state) const {
    // Every index gets an entry, 1 when collected and 0 otherwise, so the record always holds
    // kPieceCount entries.
    state.pieces.assign(ExtrasPuzzle::kPieceCount, 0);
    for (std::uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i)
        state.pieces[i] = m_pieces.count(static_cast<std::int32_t>(i)) != 0 ? 1 : 0;
}

void PiecesCollector::LoadState(const ExtrasPuzzle::CollectorState& state) {
    m_pieces.clear();
    if (state.pieces.size() != ExtrasPuzzle::kPieceCount) return;
    for (std::uint32_t i = 0; i < ExtrasPuzzle::kPieceCount; ++i)
        if (state.pieces[i] != 0) m_pieces.insert(static_cast<std::int32_t>(i));
}

}  // namespace TheGame
