#include "io/MonsterManifestEntry.h"

#include "Korvo/Random.h"
#include "KorvoShared/MasterDocHandler.h"

#include <cassert>
#include <cmath>

namespace {

// What a weight from data adds to the pick: nothing unless it is a finite,
// non-negative number.
float usableWeight(float weight)
{
    return std::isfinite(weight) && weight > 0.0f ? weight : 0.0f;
}

} // namespace

MonsterMoveParams::MonsterMoveParams()
    : m_weight(1.0f)
{
}

MonsterMoveParams::MonsterMoveParams(const engine::Params& attributes)
    : m_params(attributes)
    , m_weight(attributes.getFloat("weight", 1.0f))
{
}

MonsterManifestEntry::MonsterManifestEntry() = default;

void MonsterManifestEntry::readAttributes(const engine::Params& attributes)
{
    m_name = attributes.getString("name", "");
    m_aiClass = attributes.getString("aiClass", "");
    m_editorImg = attributes.getString("editorImg", "");
    const engine::Vector2<int> freq = attributes.getVector2i("moveChangeFreq", engine::Vector2<int>(0, 0));
    m_moveChangeFreq = engine::Range<int>(freq.x, freq.y);
}

void MonsterManifestEntry::addMoveParams(const MonsterMoveParams& params)
{
    m_moveParams.push_back(params);
}

void MonsterManifestEntry::setFleeParams(const MonsterMoveParams& params)
{
    m_fleeParams = params;
}

void MonsterManifestEntry::setClassParams(const engine::Params& params)
{
    m_classParams = params;
}

const MonsterMoveParams& MonsterManifestEntry::getMoveParams(int index) const
{
    assert(index < static_cast<int>(m_moveParams.size()) && index >= 0);
    return m_moveParams[static_cast<size_t>(index)];
}

float MonsterManifestEntry::getTotalWeight() const
{
    float total = 0.0f;
    for (const MonsterMoveParams& params : m_moveParams)
        total += usableWeight(params.getWeight());
    return total;
}

const MonsterMoveParams& MonsterManifestEntry::pickMoveParams() const
{
    return pickMoveParamsAt(engine::randomFloat(0.0f, getTotalWeight()));
}

const MonsterMoveParams& MonsterManifestEntry::pickMoveParamsAt(float r) const
{
    static const MonsterMoveParams s_none;
    if (m_moveParams.empty())
        return s_none;
    float sum = 0.0f;
    for (const MonsterMoveParams& params : m_moveParams) {
        sum += usableWeight(params.getWeight());
        if (sum >= r)
            return params;
    }
    // Only a draw past the total (or one that is not a number) gets here.
    return m_moveParams.back();
}

MonsterManifestEntryDocHandler::MonsterManifestEntryDocHandler(const std::string& tagName,
    MasterDocHandler* master, MonsterManifestEntry* entry, const engine::Params& attributes)
    : SubDocHandler(tagName, master)
    , m_entry(entry)
{
    m_entry->readAttributes(attributes);
}

void MonsterManifestEntryDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "moveParams")
        m_entry->addMoveParams(MonsterMoveParams(attributes));
    else if (tag == "fleeParams")
        m_entry->setFleeParams(MonsterMoveParams(attributes));
    else if (tag == "classParams")
        m_entry->setClassParams(attributes);
}
