#pragma once

#include "KorvoShared/Scoreboard.h"

#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/TableModel.h"

#include <cstdint>
#include <string>

// A score board as the engine's table shows it: one row per record, one cell
// per display field, the board's status text while it is not ready and its
// highlighted row. Until the board is SB_READY (read under its mutex) the
// model answers no rows and touches no entry, since a download thread may
// be filling them.
class ScoreboardTableModel : public engine::TableModel {
public:
    explicit ScoreboardTableModel(Scoreboard* board);
    ~ScoreboardTableModel() override;

    int getRowCount() override;
    // The row's display field named by the column; "O_o" for a field the
    // record does not write, a row outside the board or a board not ready.
    std::string getCellText(int row, const std::string& column) override;
    bool isReady() override;
    // "CREATED", "LOADING", "READY", "ERROR", or ">_<" for anything else.
    std::string getStatusText() override;
    int getHighlightRow() override;

    Scoreboard* getScoreboard() const { return m_board.get(); }

private:
    RefPtr<Scoreboard> m_board;
    // The display fields of one row, formatted once for all its columns and
    // formatted again when the board's entries change.
    engine::Params m_rowFields;
    int32_t m_cachedRow;
    uint32_t m_cachedRevision;
};
