#pragma once

#include "Korvo/RefPtr.h"
#include "KorvoShared/ScreenLayout.h"
#include "KorvoShared/TextItem.h"

#include <string>

// An overlay of three lines: the engine's measured frame rate, the software
// blitter's pixel rate and the time a frame's update and drawing take. It
// refreshes them on every update, also while hidden, and lets the mouse
// through.
class DebugHud : public ScreenLayout {
public:
    explicit DebugHud(const std::string& fontName);
    ~DebugHud() override;

    void update(engine::UpdateContext* context) override;

    TextItem* getFpsText() const { return m_fpsText.get(); }
    TextItem* getPpsText() const { return m_ppsText.get(); }
    TextItem* getFrameTimeText() const { return m_frameTimeText.get(); }

private:
    RefPtr<TextItem> m_fpsText;
    RefPtr<TextItem> m_ppsText;
    RefPtr<TextItem> m_frameTimeText;
};
