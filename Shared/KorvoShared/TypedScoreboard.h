#pragma once

#include "KorvoShared/Scoreboard.h"

#include <algorithm>

// A higher value ranks better; a record goes after every record of equal
// value.
struct RankScoresDescendingOrder {
    bool operator()(const Score* newScore, const RefPtr<Score>& entry) const
    {
        return newScore->getValue() > entry->getValue();
    }
};

// A board whose records are Ts (a Score with a constructor without
// arguments), ordered by Order.
template <class T, class Order> class TypedScoreboard : public Scoreboard {
public:
    TypedScoreboard(const std::string& name, int maxEntries)
        : Scoreboard(name, maxEntries)
    {
    }

    Score* createScore() override { return new T; }

    int findPosition(Score* score) override
    {
        // The first entry that the new record goes before.
        const auto it = std::upper_bound(m_scores.begin(), m_scores.end(), score, Order());
        return static_cast<int>(it - m_scores.begin());
    }
};
