#include "KorvoShared/GenericGameOptions.h"

#include "Korvo/Engine.h"

namespace {

const char* const kFlagNames[] = { "FullScreen", "MusicEnabled", "SoundEnabled", "ShowLink" };

} // namespace

GenericGameOptions::GenericGameOptions(const std::string& basePath, const std::string& name)
    : m_fullScreen(true)
    , m_musicEnabled(true)
    , m_soundEnabled(true)
    , m_showLink(true)
{
    m_key = engine::Engine::getInstance()->openPersistKey(1, basePath + "\\" + name);
}

GenericGameOptions::~GenericGameOptions() = default;

void GenericGameOptions::load()
{
    if (!m_key)
        return;
    bool* const flags[] = { &m_fullScreen, &m_musicEnabled, &m_soundEnabled, &m_showLink };
    for (int i = 0; i < 4; ++i)
        *flags[i] = m_key->getInt(kFlagNames[i], 1) != 0;
    m_visitUrl = m_key->getString("VisitURL", std::string());
    m_iLink = m_key->getString("ILink", std::string());
    m_scoreServerUrl = m_key->getString("ScoreServerURL", std::string());
}

bool GenericGameOptions::save()
{
    if (!m_key)
        return false;
    const bool flags[] = { m_fullScreen, m_musicEnabled, m_soundEnabled, m_showLink };
    bool ok = true;
    // Every value is tried even after a failure, so one bad value does not
    // lose the others.
    for (int i = 0; i < 4; ++i)
        ok = m_key->setInt(kFlagNames[i], flags[i] ? 1 : 0) && ok;
    ok = m_key->setString("VisitURL", m_visitUrl) && ok;
    ok = m_key->setString("ILink", m_iLink) && ok;
    return ok;
}
