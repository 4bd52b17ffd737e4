#include "KorvoShared/SoundMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/RefPtr.h"
#include "SimpleSound/SoundHandlePool.h"

#include <algorithm>
#include <cmath>

SoundMgr::SoundMgr() = default;

SoundMgr::~SoundMgr() = default;

bool SoundMgr::addSound(
    const std::string& name, const std::string& file, int count, float volume, float pitch, int group)
{
    if (m_sounds.count(name))
        return true;
    engine::Engine* eng = engine::Engine::getInstance();
    bool loaded = false;
    try {
        loaded = eng->loadSound(name, file);
    } catch (const engine::Exception&) {
        // A plain file that cannot be opened throws; it is as missing as an
        // archive entry that is not there.
    }
    if (!loaded) {
        eng->debugPrintf("Warning: sound file %s=%s missing or invalid\n", name.c_str(), file.c_str());
        return false;
    }
    m_sounds[name] = std::make_unique<simplesound::SoundHandlePool>(
        engine::Engine::getSoundSystem(), name.c_str(), std::min(count, MAX_VOICES), volume, pitch, group);
    return true;
}

bool SoundMgr::addRandomSound(
    const std::string& group, const std::string& member, float weight, float volume, float pitch)
{
    RandomGroup& g = m_randomGroups[group];
    const float total = g.totalWeight + weight;
    if (!(weight > 0.0f) || !std::isfinite(total))
        return true;
    g.totalWeight = total;
    g.members.emplace_back(RandomMember { member, pitch, volume }, total);
    return true;
}

const SoundMgr::RandomMember* SoundMgr::pickRandom(const std::string& group)
{
    const auto it = m_randomGroups.find(group);
    if (it == m_randomGroups.end() || it->second.members.empty())
        return nullptr;
    const RandomGroup& g = it->second;
    if (g.members.size() == 1)
        return &g.members.front().first;
    const float r = engine::randomFloat(0.0f, g.totalWeight);
    const auto found = std::lower_bound(g.members.begin(), g.members.end(), r,
        [](const std::pair<RandomMember, float>& m, float v) { return m.second < v; });
    // r never exceeds the total, which is the last running total; the
    // fallback only guards against rounding.
    return found != g.members.end() ? &found->first : &g.members.back().first;
}

bool SoundMgr::play(const std::string& name, float volume, float pitch)
{
    return play(name, volume, pitch, 0);
}

bool SoundMgr::play(const std::string& name, float volume, float pitch, int depth)
{
    const auto sound = m_sounds.find(name);
    if (sound != m_sounds.end()) {
        sound->second->play(volume, pitch);
        return true;
    }
    if (!m_randomGroups.count(name) || depth >= MAX_GROUP_DEPTH)
        return false;
    const RandomMember* member = pickRandom(name);
    if (!member)
        return false;
    // The member's factors replace the caller's; what the member itself
    // managed to play does not change the answer.
    play(member->name, member->volume, member->pitch, depth + 1);
    return true;
}

simplesound::SoundHandle* SoundMgr::getSound(const std::string& name)
{
    return getSound(name, 0);
}

simplesound::SoundHandle* SoundMgr::getSound(const std::string& name, int depth)
{
    const auto sound = m_sounds.find(name);
    if (sound != m_sounds.end())
        return sound->second->getHandle(false);
    if (depth >= MAX_GROUP_DEPTH)
        return nullptr;
    const RandomMember* member = pickRandom(name);
    return member ? getSound(member->name, depth + 1) : nullptr;
}

simplesound::SoundHandlePool* SoundMgr::findPool(const std::string& name)
{
    const auto it = m_sounds.find(name);
    return it != m_sounds.end() ? it->second.get() : nullptr;
}

int SoundMgr::countPlaying()
{
    int playing = 0;
    for (auto& entry : m_sounds)
        playing += entry.second->countPlaying();
    return playing;
}

bool SoundMgr::load(const std::string& path)
{
    RefPtr<SoundMgrDocHandler> handler = new SoundMgrDocHandler;
    handler->setManager(this);
    try {
        engine::Engine::getInstance()->parseXml(path, handler);
    } catch (const engine::Exception&) {
        return false;
    }
    return true;
}

void SoundMgrDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    const std::string name = attributes.getString("name", "");
    if (tag == "randomSound") {
        m_group = name;
    } else if (tag == "sound" && m_manager) {
        const float volume = attributes.getFloat("vol", 1.0f);
        const float pitch = attributes.getFloat("pitch", 1.0f);
        if (!m_group.empty()) {
            m_manager->addRandomSound(m_group, name, attributes.getFloat("weight", 1.0f), volume, pitch);
        } else {
            m_manager->addSound(name, attributes.getString("file", ""), attributes.getInt("count", 1), volume,
                pitch, attributes.getInt("category", 0));
        }
    }
}

void SoundMgrDocHandler::endElement(const std::string& tag)
{
    if (tag == "randomSound")
        m_group.clear();
}
