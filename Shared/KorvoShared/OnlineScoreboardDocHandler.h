#pragma once

#include "Korvo/AbstractDocHandler.h"
#include "Korvo/Params.h"

#include <cstdint>
#include <string>

class Scoreboard;

// Reads the score server's reply into a board, on the board's download
// thread: a "highscores" list of "entry" elements ("name", "score", "level",
// "rank") and an optional "highlight" rank. A reply whose root is another
// element is refused with an engine::Exception before anything is inserted.
class OnlineScoreboardDocHandler : public engine::AbstractDocHandler {
public:
    // The board outlives the parse.
    explicit OnlineScoreboardDocHandler(Scoreboard* board);
    ~OnlineScoreboardDocHandler() override;

    void startElement(const std::string& tag, engine::Params& attributes) override;
    void endElement(const std::string& tag) override;
    void text(const std::string& text) override;

    // Whether a whole "highscores" list was read.
    bool hasList() const { return m_listEnded; }

private:
    // Not held: the board's owner runs the parse and keeps the board beyond it.
    Scoreboard* m_board;
    engine::Params m_fields;
    std::string m_text;
    int32_t m_highlightRank;
    int32_t m_depth;
    bool m_listEnded;
};
