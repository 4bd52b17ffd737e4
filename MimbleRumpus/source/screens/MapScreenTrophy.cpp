#include "screens/MapScreenTrophy.h"

#include "screens/IScreenHost.h"
#include "screens/MapScreenImages.h"
#include "screens/MapScreenPin.h"

#include "Korvo/Container.h"
#include "Korvo/MouseEvent.h"
#include "io/LevelManifest.h"
#include "progress/UserGameData.h"

#include <algorithm>

namespace {

const int kLastLevel = 101;

} // namespace

MapScreenTrophy::MapScreenTrophy(IScreenHost* host)
    : MapScreen(host)
    , m_actionLinked(false)
{
}

MapScreenTrophy::~MapScreenTrophy() = default;

void MapScreenTrophy::setup(int level, LevelManifest* manifest)
{
    MapScreen::setup(level, manifest);
    if (!m_actionLinked) {
        m_actionSignal.connect(this, &MapScreenTrophy::onAction);
        m_actionLinked = true;
    }
    // The hover slots are already connected by the level map's set-up.
    for (MapScreenPin* pin : m_pins)
        pin->setFlags(engine::COMPONENT_MOUSE);
    refreshPins();
    updateStatusBar(-1);
}

void MapScreenTrophy::updateStatusBar(int)
{
    if (m_statusBarMedalGrp)
        m_statusBarMedalGrp->setVisible(false);
    if (m_statusBarNoMedalGrp)
        m_statusBarNoMedalGrp->setVisible(false);
}

void MapScreenTrophy::refreshPins()
{
    UserGameData* data = m_host ? m_host->getUserGameData() : nullptr;
    const int reached = data ? data->getMaxLevel(mapmedals::modeOf(m_manifest)) : 0;
    for (MapScreenPin* pin : m_pins)
        pin->setState(pin->getLevel() <= reached ? MapScreenPin::LOOK_MEDAL : MapScreenPin::LOOK_PLAIN);
}

void MapScreenTrophy::onAction(const std::string& action)
{
    if (!m_manifest)
        return;
    const engine::Vector2<int> range = m_manifest->getThemeLevelRange(m_level);
    if (range.y < range.x)
        return;
    if (action == "mapPrevChapt")
        setup(std::max(range.x - 1, 1), m_manifest);
    else if (action == "mapNextChapt")
        setup(std::min(range.y + 1, kLastLevel), m_manifest);
}

void MapScreenTrophy::onKey(int code)
{
    ScreenLayout::onKey(code);
}

void MapScreenTrophy::onPinEnter(const engine::MouseEvent& event)
{
    MapScreen::onPinEnter(event);
    if (auto* pin = dynamic_cast<MapScreenPin*>(event.target))
        updateStatusBar(pin->getLevel());
}

void MapScreenTrophy::onPinExit(const engine::MouseEvent& event)
{
    MapScreen::onPinExit(event);
    updateStatusBar(-1);
}
