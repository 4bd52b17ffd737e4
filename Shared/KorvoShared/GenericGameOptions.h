#pragma once

#include "Korvo/Object.h"
#include "Korvo/PersistKey.h"
#include "Korvo/RefPtr.h"

#include <string>

// The settings every game on the framework shares, kept in the settings
// store under basePath\name. A game derives its own options from this,
// keeps its extra values in the same key and overrides load and save,
// calling these first. The setters change only the object; nothing is
// stored until save.
class GenericGameOptions : public engine::Object {
public:
    // Opens the key in the current user's part of the store; without it the
    // object keeps its starting values and load and save do nothing.
    GenericGameOptions(const std::string& basePath, const std::string& name);
    ~GenericGameOptions() override;

    virtual void setFullScreen(bool on) { m_fullScreen = on; }
    virtual bool isFullScreen() { return m_fullScreen; }
    virtual void setMusicEnabled(bool on) { m_musicEnabled = on; }
    virtual bool isMusicEnabled() { return m_musicEnabled; }
    virtual void setSoundEnabled(bool on) { m_soundEnabled = on; }
    virtual bool isSoundEnabled() { return m_soundEnabled; }
    virtual bool getShowLink() { return m_showLink; }
    virtual void setShowLink(bool on) { m_showLink = on; }
    virtual const std::string& getVisitURL() { return m_visitUrl; }
    virtual void setVisitURL(const std::string& url) { m_visitUrl = url; }
    virtual const std::string& getILink() { return m_iLink; }
    virtual void setILink(const std::string& link) { m_iLink = link; }

    // Reads the stored values; a missing flag reads as true, a missing text
    // as empty.
    virtual void load();
    // Writes the values; true only when the key is open and every write
    // succeeded. Flags are written as 0 or 1.
    virtual bool save();

    // The score server's folder URL ("ScoreServerURL"), read by load and
    // never written: it is set by hand in the store. Empty means no server.
    const std::string& getScoreServerURL() const { return m_scoreServerUrl; }

protected:
    engine::PersistKey* getKey() const { return m_key.get(); }

private:
    RefPtr<engine::PersistKey> m_key;
    bool m_fullScreen;
    bool m_musicEnabled;
    bool m_soundEnabled;
    bool m_showLink;
    std::string m_iLink;
    std::string m_visitUrl;
    std::string m_scoreServerUrl;
};
