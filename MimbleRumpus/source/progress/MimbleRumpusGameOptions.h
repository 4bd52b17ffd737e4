#pragma once

#include "KorvoShared/GenericGameOptions.h"

#include <string>

// The game's options: the framework's (full screen, music, sound, the web
// link) plus mouse steering, gameplay tips and helper arrows, kept under
// "Zentarium\<name>" in the current user's settings.
class MimbleRumpusGameOptions : public GenericGameOptions {
public:
    explicit MimbleRumpusGameOptions(const std::string& name);
    ~MimbleRumpusGameOptions() override;

    // The framework's values, then the game's: the switches default to on,
    // the web link to hidden and its address to none.
    void load() override;
    // True only when every value was written. The crash texts and the
    // signature override are set by hand in the store and never written.
    bool save() override;

    virtual void setMouseEnabled(bool on) { m_mouseEnabled = on; }
    virtual bool isMouseEnabled() { return m_mouseEnabled; }
    virtual void setTipsEnabled(bool on) { m_tipsEnabled = on; }
    virtual bool isTipsEnabled() { return m_tipsEnabled; }
    virtual bool isHelperArrowsEnabled() { return m_helperArrowsEnabled; }
    virtual void setHelperArrowsEnabled(bool on) { m_helperArrowsEnabled = on; }
    virtual std::string getCrashNoDmpMsg() { return m_crashNoDmpMsg; }
    virtual std::string getCrashDmpMsg() { return m_crashDmpMsg; }
    // The text accepted in place of a saved game's signature
    // ("SaveSignOverride"); empty accepts nothing.
    std::string getSaveSignOverride() const { return m_saveSignOverride; }

private:
    bool m_mouseEnabled;
    bool m_tipsEnabled;
    bool m_helperArrowsEnabled;
    std::string m_crashDmpMsg;
    std::string m_crashNoDmpMsg;
    std::string m_saveSignOverride;
};
