#pragma once

#include "Korvo/Object.h"

#include <cstdint>

namespace engine {
class Params;
}

// One ranked record of a score board. Records travel as field maps: a record
// writes its fields into an engine::Params and reads them back, which is how
// boards are stored, downloaded and shown.
class Score : public engine::Object {
public:
    Score();
    ~Score() override;

    // The value that orders records.
    virtual int getValue() const = 0;
    // "rank" as an integer.
    virtual void write(engine::Params& fields) const;
    // A missing field keeps the current value.
    virtual void read(const engine::Params& fields);
    // The fields as a table shows them: "rank" as "%d. ".
    virtual void writeDisplay(engine::Params& fields) const;
    // The fields of a new record: "rank" 0.
    virtual void writeDefaults(engine::Params& fields) const;

    void setRank(int rank) { m_rank = rank; }
    int getRank() const { return m_rank; }
    // 1 is the best place; 0 (or less) means no rank yet.
    bool hasRank() const { return m_rank > 0; }

private:
    int32_t m_rank;
};
