#include "objects/hero/ColorMatchHeroMimble.h"

#include "Korvo/Color.h"
#include "Korvo/Container.h"
#include "Korvo/DrawContext.h"
#include "Korvo/Engine.h"
#include "Korvo/Image.h"
#include "Korvo/Surface.h"
#include "KorvoShared/HSVShiftFx.h"
#include "KorvoShared/Selector.h"
#include "view/GameScreen.h"
#include "view/Theme.h"

namespace {

struct ColourShift {
    float hue;
    float saturation;
    float value;
};

// The still is red; these turn it into each mimble colour.
ColourShift shiftFor(MimbleColor color)
{
    switch (color) {
    case MC_GREEN:
        return { 120.0f, -0.15f, 0.0f };
    case MC_BLUE:
        return { -120.0f, 0.48f, 0.0f };
    case MC_PURPLE:
        return { -72.0f, 0.55f, -0.13f };
    case MC_YELLOW:
        return { 60.0f, 0.5f, -0.06f };
    default:
        return { 0.0f, 0.0f, 0.0f };
    }
}

} // namespace

GameObj* ColorMatchHeroMimble::create(Level* owner)
{
    return new ColorMatchHeroMimble(owner);
}

ColorMatchHeroMimble::ColorMatchHeroMimble(Level* owner)
    : HeroMimble(owner)
    , m_color(MC_GREEN)
{
}

MimbleColor ColorMatchHeroMimble::getColor() const
{
    return m_color;
}

void ColorMatchHeroMimble::setColor(MimbleColor color)
{
    m_color = color;
    if (m_colorSelector)
        m_colorSelector->select(color, 0.0f, true);
}

void ColorMatchHeroMimble::attachGameDisplay(GameScreen* screen)
{
    if (m_root)
        detachGameDisplay();
    m_root = new engine::Container();
    m_colorSelector = new Selector();
    m_root->addChild(m_colorSelector.get());
    for (MimbleColor color : { MC_GREEN, MC_BLUE, MC_PURPLE, MC_YELLOW })
        addColourImage(color);
    m_colorSelector->select(m_color, 0.0f, true);
    if (screen)
        screen->addToLayer(5, m_root.get());
    GameObj::attachGameDisplay(screen);
}

void ColorMatchHeroMimble::detachGameDisplay()
{
    HeroMimble::detachGameDisplay();
    m_colorSelector = nullptr;
}

void ColorMatchHeroMimble::addColourImage(MimbleColor color)
{
    m_colorMatchImage = new engine::Image();
    m_colorSelector->addChild(m_colorMatchImage.get());
    Theme* theme = creatureTheme();
    engine::Surface* src = theme ? theme->getImage("heroSouth0") : nullptr;
    engine::Engine* engine = engine::Engine::getInstance();
    if (!src || !engine)
        return;
    const engine::Vector2<int> pivot = src->getPivot();
    RefPtr<engine::Surface> surface = engine->createSurface(src->getWidth(), src->getHeight());
    if (!surface)
        return;
    surface->fill(engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    {
        RefPtr<engine::DrawContext> dc = engine->createDrawContext(surface.get());
        if (dc) {
            src->setAlphaMode(0, 255);
            dc->drawImage(src, static_cast<float>(pivot.x), static_cast<float>(pivot.y));
        }
    }
    RefPtr<HSVShiftFx> fx = new HSVShiftFx();
    const ColourShift shift = shiftFor(color);
    fx->setShift(shift.hue, shift.saturation, shift.value);
    surface->applyPixelFx(fx.get());
    surface->setPivot(pivot.x, pivot.y);
    src->setAlphaMode(2, 255);
    surface->setAlphaMode(2, 255);
    m_colorMatchImage->setSurface(surface.get());
}
