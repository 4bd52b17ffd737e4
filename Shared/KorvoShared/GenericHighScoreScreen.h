#pragma once

#include "KorvoShared/GenericScreen.h"
#include "KorvoShared/Scoreboard.h"
#include "KorvoShared/ScoreboardTableModel.h"

#include "Korvo/RefPtr.h"
#include "Korvo/Table.h"

#include <cstdint>
#include <string>

// The high-score screen: the table "scoreTable" shows a board, and the
// buttons "scoreScrollUp" and "scoreScrollDown" scroll it while held: one
// row at once, the next after 0.4 s, then one every 0.1 s.
class GenericHighScoreScreen : public GenericScreen {
public:
    GenericHighScoreScreen();
    ~GenericHighScoreScreen() override;

    // Shows the board in the table through a new model; the previous board
    // and model are let go.
    virtual void setScoreboard(Scoreboard* board);

    void update(engine::UpdateContext* context) override;
    void onButtonPressed(std::string action) override;
    void onButtonReleased(std::string action) override;

    Scoreboard* getScoreboard() const { return m_board.get(); }

private:
    // Moves the first shown row by the scroll direction, only while the
    // rows then shown stay inside the table's rows.
    void scrollStep();

    int32_t m_scrollDir;
    float m_scrollDelay;
    RefPtr<Scoreboard> m_board;
    RefPtr<ScoreboardTableModel> m_model;
    RefPtr<engine::Table> m_table;
};
