#include "progress/MimbleRumpusGameOptions.h"

#include "Korvo/PersistKey.h"

MimbleRumpusGameOptions::MimbleRumpusGameOptions(const std::string& name)
    : GenericGameOptions("Zentarium", name)
    , m_mouseEnabled(true)
    , m_tipsEnabled(true)
    , m_helperArrowsEnabled(true)
{
    // The link stays hidden until the settings say otherwise.
    setShowLink(false);
}

MimbleRumpusGameOptions::~MimbleRumpusGameOptions() = default;

void MimbleRumpusGameOptions::load()
{
    GenericGameOptions::load();
    engine::PersistKey* key = getKey();
    if (!key)
        return;
    m_mouseEnabled = key->getInt("MouseEnabled", 1) != 0;
    m_tipsEnabled = key->getInt("TipsEnabled", 1) != 0;
    m_helperArrowsEnabled = key->getInt("HelperArrowsEnabled", 1) != 0;
    // The framework reads the link settings with its own defaults; the
    // game's are a hidden link and no address.
    setShowLink(key->getInt("ShowLink", 0) != 0);
    setILink(key->getString("ILink", std::string()));
    setVisitURL(key->getString("VisitURL", std::string()));
    m_crashNoDmpMsg = key->getString("CrashNoDmpMsg", std::string());
    m_crashDmpMsg = key->getString("CrashDmpMsg", m_crashNoDmpMsg);
    m_saveSignOverride = key->getString("SaveSignOverride", std::string());
}

bool MimbleRumpusGameOptions::save()
{
    // The framework writes the link settings too.
    bool ok = GenericGameOptions::save();
    engine::PersistKey* key = getKey();
    if (!key)
        return false;
    ok = key->setInt("MouseEnabled", m_mouseEnabled ? 1 : 0) && ok;
    ok = key->setInt("TipsEnabled", m_tipsEnabled ? 1 : 0) && ok;
    ok = key->setInt("HelperArrowsEnabled", m_helperArrowsEnabled ? 1 : 0) && ok;
    return ok;
}
