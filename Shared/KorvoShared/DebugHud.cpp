#include "KorvoShared/DebugHud.h"

#include "Korvo/Engine.h"
#include "Korvo/StringUtil.h"

#include <cinttypes>

DebugHud::DebugHud(const std::string& fontName)
    : m_fpsText(new TextItem)
    , m_ppsText(new TextItem)
    , m_frameTimeText(new TextItem)
{
    m_fpsText->setFont(fontName);
    m_fpsText->setXAlign(ALIGN_LEFT);
    m_fpsText->setPosition(10.0f, 10.0f);
    addChild(m_fpsText);
    m_ppsText->setFont(fontName);
    m_ppsText->setXAlign(ALIGN_LEFT);
    m_ppsText->setPosition(10.0f, 30.0f);
    addChild(m_ppsText);
    m_frameTimeText->setFont(fontName);
    m_frameTimeText->setXAlign(ALIGN_LEFT);
    m_frameTimeText->setPosition(10.0f, 50.0f);
    addChild(m_frameTimeText);
    setMouseEnabled(false);
    setAlpha(1.0f);
    setFlags(engine::COMPONENT_MODIFIERS);
}

DebugHud::~DebugHud() = default;

void DebugHud::update(engine::UpdateContext* context)
{
    if (engine::Engine* e = engine::Engine::getInstance()) {
        std::string line;
        engine::stringPrintf(line, "FPS: %.2f", static_cast<double>(e->getFrameRate()));
        m_fpsText->setString(line);
        engine::stringPrintf(line, "PPS: %012" PRId64, e->getBlitRate());
        m_ppsText->setString(line);
        // The engine's average of the time inside a frame, in seconds.
        engine::stringPrintf(line, "Frame: %.2f ms", static_cast<double>(e->getAverageWorkTime()) * 1000.0);
        m_frameTimeText->setString(line);
    }
    ScreenLayout::update(context);
}
