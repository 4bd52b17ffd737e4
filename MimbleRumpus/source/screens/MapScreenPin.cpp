#include "screens/MapScreenPin.h"

#include "screens/IScreenHost.h"
#include "screens/MapScreenImages.h"

#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "KorvoShared/AnimImage.h"
#include "KorvoShared/Selector.h"
#include "KorvoShared/TextItem.h"
#include "io/LevelManifest.h"
#include "io/TextFormat.h"
#include "model/GameDefs.h"
#include "view/GameTheme.h"
#include "view/Theme.h"

#include <algorithm>

namespace {

RefPtr<TextItem> shadowedText(engine::Font* font, const std::string& text, float x, float y)
{
    RefPtr<TextItem> item = new TextItem;
    if (font)
        item->setFont(font);
    item->setXAlign(1);
    item->setStyle(static_cast<uint8_t>(item->getStyle() | TEXT_SHADOW));
    item->setShadow(0.6f, engine::Vector2<float>(1.0f, 1.0f));
    item->setString(text);
    item->setPosition(x, y);
    return item;
}

// The caption of a level with a medal: a wider window, the medal at its
// left drawn this many pixels across, and the text left-aligned after it.
constexpr float kMedalWindowScaleX = 0.85f;
constexpr float kCaptionMedalSize = 36.0f;
constexpr float kCaptionMedalX = -100.0f;
constexpr float kCaptionMedalTextX = -76.0f;

std::string levelText(int level)
{
    return "Level:" + std::to_string(level);
}

} // namespace

MapScreenPin::MapScreenPin(IScreenHost* host)
    : m_host(host)
    , m_level(0)
    , m_captionState(CAPTION_HIDDEN)
    , m_captionAlpha(0.0f)
{
}

MapScreenPin::~MapScreenPin()
{
    removeAllChildren();
    if (m_caption)
        m_caption->setFlags(engine::COMPONENT_NEEDS_UPDATE);
}

void MapScreenPin::setup(int level, LevelManifest* manifest)
{
    m_level = level;
    removeAllChildren();
    Theme* base = m_host ? m_host->getBaseTheme() : nullptr;
    Theme* menu = m_host ? m_host->getMenuTheme() : nullptr;
    const int medal = mapmedals::medalFor(m_host ? m_host->getUserGameData() : nullptr, manifest, level);

    m_selector = new Selector;
    addChild(m_selector);
    m_selector->addChild(RefPtr<engine::Image>(new engine::Image(mapmedals::themeImage(base, "mapPin"))));
    m_selector->addChild(
        RefPtr<engine::Image>(new engine::Image(mapmedals::themeImage(base, "mapPinChecked"))));
    RefPtr<AnimImage> marker = new AnimImage;
    marker->load("res/maps/dotPinCurrent", ".jpg", 0);
    marker->setPivot(1);
    marker->setFrameRate(4.0f);
    marker->play();
    m_selector->addChild(marker);
    RefPtr<engine::Container> medalPin = new engine::Container;
    if (medal != 0) {
        if (engine::Surface* dot = mapmedals::themeImage(menu, "dotPin" + medalName(medal)))
            medalPin->addChild(RefPtr<engine::Image>(new engine::Image(dot)));
    } else {
        // Reached but never cleared: a plain pin, as its caption says; a check
        // would claim a clear.
        medalPin->addChild(RefPtr<engine::Image>(new engine::Image(mapmedals::themeImage(base, "mapPin"))));
    }
    m_selector->addChild(medalPin);

    m_levelLabel
        = shadowedText(mapmedals::engineFont("res/fonts/ArialNarrow14.xml"), levelText(level), 0.0f, 15.0f);
    addChild(m_levelLabel);

    const engine::Vector2<float> position
        = manifest ? manifest->getLevelMapPos(level) : engine::Vector2<float>(0.0f, 0.0f);
    setPosition(position);

    if (m_caption)
        m_caption->setFlags(engine::COMPONENT_NEEDS_UPDATE);
    m_caption = new engine::Container;
    m_caption->setPosition(std::max(80.0f, position.x), position.y - 15.0f);
    RefPtr<engine::Image> window = new engine::Image(mapmedals::themeImage(menu, "menuWindowMedTrans"));
    window->setScale(medal != 0 ? kMedalWindowScaleX : 0.75f, 0.5f);
    // Squeezed to the caption: filtered, or its rounded border comes out jagged.
    window->setSmoothing(1);
    window->setAlpha(0.9f);
    window->setPosition(medal != 0 ? -20.0f : 0.0f, -30.0f);
    m_caption->addChild(window);
    engine::Font* dialogFont = base ? base->getFont("dialogFont") : nullptr;
    m_caption->addChild(shadowedText(dialogFont, levelText(level), 0.0f, -55.0f));
    RefPtr<TextItem> status;
    if (medal != 0) {
        // The medal, shrunk to the caption's line, stands at the window's
        // left and the text starts after it: the two never overlap.
        engine::Surface* picture = mapmedals::themeImage(menu, "medal" + medalName(medal));
        RefPtr<engine::Image> medalImage = new engine::Image(picture);
        if (picture && picture->getWidth() > 0) {
            const float scale = std::min(1.0f, kCaptionMedalSize / static_cast<float>(picture->getWidth()));
            medalImage->setScale(scale, scale);
            medalImage->setSmoothing(1);
        }
        medalImage->setPosition(kCaptionMedalX, -22.0f);
        m_caption->addChild(medalImage);
        status = shadowedText(dialogFont,
            formatText(m_host ? m_host->getString("mapMedalFormat") : std::string(), medalName(medal)),
            kCaptionMedalTextX, -30.0f);
        status->setXAlign(0);
    } else {
        status = shadowedText(
            dialogFont, m_host ? m_host->getString("mapLevelNotClear") : std::string(), 0.0f, -30.0f);
    }
    m_caption->addChild(status);

    m_caption->setVisible(false);
    m_captionState = CAPTION_HIDDEN;
    m_captionAlpha = 0.0f;
    m_selector->select(0, 0.0f, true);
}

void MapScreenPin::setState(int index)
{
    if (m_selector)
        m_selector->select(index, 0.0f, true);
}

void MapScreenPin::showLevelLabel(bool show)
{
    if (m_levelLabel)
        m_levelLabel->setVisible(show);
}

void MapScreenPin::showCaption()
{
    if (!m_caption)
        return;
    if (m_captionState == CAPTION_HIDDEN) {
        m_captionState = CAPTION_FADING_IN;
        m_captionAlpha = 0.0f;
        m_caption->setAlpha(0.0f);
        m_caption->setVisible(true);
        m_caption->setFlags(engine::COMPONENT_MODIFIERS);
    } else if (m_captionState == CAPTION_FADING_OUT) {
        // Turns back from the opacity reached.
        m_captionState = CAPTION_FADING_IN;
    }
}

void MapScreenPin::hideCaption()
{
    if (!m_caption)
        return;
    if (m_captionState == CAPTION_FADING_IN || m_captionState == CAPTION_SHOWN) {
        m_captionState = CAPTION_FADING_OUT;
        m_caption->setFlags(engine::COMPONENT_MODIFIERS);
    }
}

void MapScreenPin::update(engine::UpdateContext* context)
{
    if (m_caption) {
        const float step = context->dt / CAPTION_FADE_TIME;
        switch (m_captionState) {
        case CAPTION_FADING_IN:
            m_captionAlpha = std::min(1.0f, m_captionAlpha + step);
            m_caption->setAlpha(m_captionAlpha);
            if (m_captionAlpha >= 1.0f)
                m_captionState = CAPTION_SHOWN;
            break;
        case CAPTION_FADING_OUT:
            m_captionAlpha = std::max(0.0f, m_captionAlpha - step);
            m_caption->setAlpha(m_captionAlpha);
            if (m_captionAlpha <= 0.0f)
                m_captionState = CAPTION_HIDDEN;
            break;
        case CAPTION_HIDDEN:
            m_caption->setVisible(false);
            m_caption->clearFlags(engine::COMPONENT_MODIFIERS);
            break;
        default:
            m_caption->clearFlags(engine::COMPONENT_MODIFIERS);
            break;
        }
    }
    engine::Container::update(context);
}
