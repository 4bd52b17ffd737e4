#include "KorvoShared/Score.h"

#include "Korvo/Params.h"
#include "Korvo/StringUtil.h"

#include <string>

Score::Score()
    : m_rank(0)
{
}

Score::~Score() = default;

void Score::write(engine::Params& fields) const
{
    fields.setInt("rank", m_rank);
}

void Score::read(const engine::Params& fields)
{
    m_rank = fields.getInt("rank", m_rank);
}

void Score::writeDisplay(engine::Params& fields) const
{
    std::string text;
    engine::stringPrintf(text, "%d. ", m_rank);
    fields.set("rank", text);
}

void Score::writeDefaults(engine::Params& fields) const
{
    fields.setInt("rank", 0);
}
