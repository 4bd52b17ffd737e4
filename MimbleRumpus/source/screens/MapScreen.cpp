#include "screens/MapScreen.h"

#include "screens/IScreenHost.h"
#include "screens/MapScreenImages.h"
#include "screens/MapScreenPin.h"

#include "Korvo/Container.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Keys.h"
#include "Korvo/MouseEvent.h"
#include "Korvo/Scene.h"
#include "Korvo/Surface.h"
#include "KorvoShared/TextItem.h"
#include "io/LevelManifest.h"
#include "io/TextFormat.h"
#include "model/GameDefs.h"
#include "view/Theme.h"

#include <algorithm>

namespace {

// The highest level number paging asks for.
const int kLastLevel = 101;

template <class T> void bindItem(RefPtr<T>& member, ScreenLayout* layout, const char* name)
{
    member = dynamic_cast<T*>(layout->findItem(name));
}

MapScreenPin* pinOf(const engine::MouseEvent& event)
{
    return dynamic_cast<MapScreenPin*>(event.target);
}

} // namespace

MapScreen::MapScreen(IScreenHost* host)
    : m_host(host)
    , m_editMode(false)
    , m_dragPin(nullptr)
    , m_dragScene(nullptr)
    , m_manifest(nullptr)
    , m_level(1)
{
}

MapScreen::~MapScreen()
{
    if (m_dragScene && m_dragPin && m_dragScene->getCapture() == m_dragPin)
        m_dragScene->releaseCapture();
    removeAllChildren();
}

void MapScreen::loadLayout(const std::string& path)
{
    if (!load(path) && engine::Engine::getInstance())
        engine::Engine::getInstance()->errorPrintf("Unable to load the screen layout %s\n", path.c_str());
    bindItem(m_headerText, this, "headerText");
    bindItem(m_bgImgGrp, this, "bgImgGrp");
    bindItem(m_pinGrp, this, "pinGrp");
    bindItem(m_statusBarMedalGrp, this, "statusBarMedalGrp");
    bindItem(m_statusBarNoMedalGrp, this, "statusBarNoMedalGrp");
    bindItem(m_statusMedalGrp, this, "statusMedalGrp");
    bindItem(m_statusLevelTextMedal, this, "statusLevelTextMedal");
    bindItem(m_statusLevelTextNoMedal, this, "statusLevelTextNoMedal");
    m_captionLayer = new engine::Container;
    addChild(m_captionLayer);
}

void MapScreen::setup(int level, LevelManifest* manifest)
{
    engine::Engine* engine = engine::Engine::getInstance();
    m_captionFormat = m_host ? m_host->getString("mapLevelCaptionFormat") : std::string();

    // A pin still dragged goes with its chapter: the scene must not keep
    // sending the mouse to it.
    if (m_dragScene && m_dragPin && m_dragScene->getCapture() == m_dragPin)
        m_dragScene->releaseCapture();
    m_dragScene = nullptr;

    const int themeIndex = manifest ? manifest->getThemeIndexForLevel(level) : -1;
    m_editMode = false;
    m_dragPin = nullptr;
    m_level = level;
    m_manifest = manifest;

    if (themeIndex != -1) {
        if (m_headerText)
            m_headerText->setString(manifest->getEntryStrParam(themeIndex));
        if (m_bgImgGrp) {
            m_bgImgGrp->removeAllChildren();
            // The old chapter's picture is let go before the next one is read.
            if (engine)
                engine->clearImageCache();
            const std::string path = manifest->getEntryPath(themeIndex);
            const size_t end = path.find("Theme.xml");
            if (end != std::string::npos) {
                if (engine::Surface* picture = mapmedals::engineImage(path.substr(0, end) + "/themeMap.jpg"))
                    m_bgImgGrp->addChild(RefPtr<engine::Image>(new engine::Image(picture)));
            }
        }
    }

    m_pins.clear();
    // The old chapter's captions go with its pins. A pin under the pointer
    // outlives its chapter (the scene holds it until the pointer moves) and
    // would keep its caption shown over the next chapter.
    if (m_captionLayer)
        m_captionLayer->removeAllChildren();
    if (m_pinGrp) {
        m_pinGrp->removeAllChildren();
        const engine::Vector2<int> range
            = manifest ? manifest->getThemeLevelRange(level) : engine::Vector2<int>(0, -1);
        for (int n = range.x; n <= range.y; ++n) {
            RefPtr<MapScreenPin> pin = new MapScreenPin(m_host);
            pin->setup(n, manifest);
            m_pins.push_back(pin.get());
            pin->showLevelLabel(false);
            pin->m_mouseEnterSignal.connect(this, &MapScreen::onPinEnter);
            pin->m_mouseExitSignal.connect(this, &MapScreen::onPinExit);
            if (m_captionLayer)
                m_captionLayer->addChild(pin->getCaption());
            m_pinGrp->addChild(pin);
            pin->setState(n == level ? MapScreenPin::LOOK_CURRENT
                                     : (n < level ? MapScreenPin::LOOK_CHECKED : MapScreenPin::LOOK_PLAIN));
        }
    }

    updateStatusBar(level);

    if (engine::Component* adventure = findItem("adventureMode")) {
        const bool story = mapmedals::modeOf(manifest) == 0;
        adventure->setAlpha(story ? 0.7f : 1.0f);
        if (engine::Component* retro = findItem("retroMode"))
            retro->setAlpha(story ? 1.0f : 0.7f);
    }
}

void MapScreen::updateStatusBar(int level)
{
    const std::string caption = formatText(m_captionFormat, level);
    if (m_statusLevelTextMedal)
        m_statusLevelTextMedal->setString(caption);
    if (m_statusLevelTextNoMedal)
        m_statusLevelTextNoMedal->setString(caption);
    const int medal = mapmedals::medalFor(m_host ? m_host->getUserGameData() : nullptr, m_manifest, level);
    if (medal != 0) {
        if (m_statusMedalGrp) {
            m_statusMedalGrp->removeAllChildren();
            if (engine::Surface* small = mapmedals::themeImage(
                    m_host ? m_host->getMenuTheme() : nullptr, "medal" + medalName(medal) + "Sm"))
                m_statusMedalGrp->addChild(RefPtr<engine::Image>(new engine::Image(small)));
        }
        if (m_statusBarMedalGrp)
            m_statusBarMedalGrp->setVisible(true);
        if (m_statusBarNoMedalGrp)
            m_statusBarNoMedalGrp->setVisible(false);
    } else {
        if (m_statusBarMedalGrp)
            m_statusBarMedalGrp->setVisible(false);
        if (m_statusBarNoMedalGrp)
            m_statusBarNoMedalGrp->setVisible(true);
    }
}

void MapScreen::enterEditMode(bool keysConnected)
{
    m_editMode = true;
    m_dragPin = nullptr;
    for (MapScreenPin* pin : m_pins) {
        pin->m_leftDownSignal.connect(this, &MapScreen::onPinLeftDown);
        pin->m_leftUpSignal.connect(this, &MapScreen::onPinLeftUp);
        pin->m_mouseMoveSignal.connect(this, &MapScreen::onPinMouseMove);
        pin->setFlags(engine::COMPONENT_MOUSE);
        pin->showLevelLabel(true);
    }
    // The screen has one key connection, whichever way edit mode began or
    // ended: a second one would page two chapters on one key.
    if (!keysConnected)
        connectKeys();
}

void MapScreen::onPinEnter(const engine::MouseEvent& event)
{
    if (MapScreenPin* pin = pinOf(event))
        pin->showCaption();
}

void MapScreen::onPinExit(const engine::MouseEvent& event)
{
    if (MapScreenPin* pin = pinOf(event))
        pin->hideCaption();
}

void MapScreen::onPinLeftDown(const engine::MouseEvent& event)
{
    if (!m_editMode)
        return;
    MapScreenPin* pin = pinOf(event);
    if (!pin)
        return;
    m_dragPin = pin;
    m_dragScene = event.scene;
    if (event.scene)
        event.scene->setCapture(pin);
}

void MapScreen::onPinMouseMove(const engine::MouseEvent&)
{
    if (!m_editMode || !m_dragPin)
        return;
    engine::Engine* engine = engine::Engine::getInstance();
    if (!engine)
        return;
    const engine::Vector2<int>& mouse = engine->getMousePosition();
    m_dragPin->setPosition(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
}

void MapScreen::onPinLeftUp(const engine::MouseEvent& event)
{
    if (!m_editMode || !m_dragPin)
        return;
    MapScreenPin* pin = m_dragPin;
    m_dragPin = nullptr;
    m_dragScene = nullptr;
    if (event.scene)
        event.scene->releaseCapture();
    if (!m_manifest)
        return;
    m_manifest->setLevelMapPos(pin->getLevel(), pin->getPosition());
    // The manifest reports where it could not write.
    m_manifest->save();
}

void MapScreen::turnChapter(int direction)
{
    if (!m_manifest)
        return;
    const engine::Vector2<int> range = m_manifest->getThemeLevelRange(m_level);
    if (range.y < range.x)
        return;
    const int level = direction < 0 ? std::max(range.x - 1, 1) : std::min(range.y + 1, kLastLevel);
    setup(level, m_manifest);
    enterEditMode(true);
}

void MapScreen::onKey(int code)
{
    if (!m_editMode)
        return;
    if (code == engine::KEY_ESCAPE) {
        if (m_host)
            m_host->onScreenEvent("mapEditClose");
        disconnectKeys();
    } else if (code == engine::KEY_LEFT) {
        turnChapter(-1);
    } else if (code == engine::KEY_RIGHT) {
        turnChapter(1);
    }
}
