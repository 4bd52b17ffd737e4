#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <map>
#include <set>
#include <string>

namespace engine {
class Font;
class Surface;
} // namespace engine
namespace simplesound {
class SoundHandle;
}
class GameMusicClip;
class ParticleSystem;
class ParticleSystemDef;
class SoundMgr;

// A named set of game resources read from a theme file: images, particle
// effects, sounds, music clips and fonts, each under a short name of its
// own. Every look-up that fails here is asked again of the parent theme, so
// a level theme only defines what differs from the base theme. The first
// definition of a name wins.
class Theme : public engine::Object {
public:
    // Reads one theme file into its theme; lives only during Theme::load.
    class ThemeDocHandler : public BaseDocHandler {
    public:
        explicit ThemeDocHandler(Theme* theme)
            : m_theme(theme)
        {
        }
        void startElement(const std::string& tag, engine::Params& attributes) override;

    private:
        std::string entryPath(const engine::Params& attributes) const;

        Theme* m_theme; // the theme being loaded; it outlives the parse
        std::string m_basePath;
    };

    Theme();
    ~Theme() override;

    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;

    // Replaces the whole content (and drops the parent) with the file's. A
    // file that does not parse, or an image or effect without a name, is
    // reported on the error output with the file and the reason and thrown
    // as engine::Exception("Error parsing theme\n"); the theme is then empty.
    void load(const std::string& path);
    void setParent(Theme* parent);
    Theme* getParent() const { return m_parent.get(); }

    // Empties every table (images, effects, music, fonts and sounds) and
    // drops the parent.
    virtual void clear();
    virtual void addImage(const std::string& name, const std::string& path, bool centered);
    virtual void addParticleEffect(const std::string& name, const std::string& path);
    virtual void addSound(
        const std::string& name, const std::string& path, int count, float volume, float pitch, int category);
    virtual bool addMusic(
        const std::string& name, const std::string& path, float fadeIn, float fadeOut, float volume);
    // False when the engine has no such font.
    virtual bool addFont(const std::string& name, const std::string& path);

    // Look-ups climb the parent chain; null when no theme in it has the
    // name. No reference is added to what they return.
    engine::Surface* getImage(const std::string& name);
    ParticleSystemDef* getParticleEffect(const std::string& name);
    // A new system (count 0, the caller takes it) built from the effect;
    // null when there is no such effect or it cannot be built.
    ParticleSystem* createParticleEffect(const std::string& name);
    engine::Font* getFont(const std::string& name);
    // The theme that holds the clip remembers it as its current clip.
    GameMusicClip* getMusic(const std::string& name);
    // A clip of the nearest theme in the chain that has any, never the same
    // one twice in a row while that theme has two or more; null when no
    // theme of the chain has clips.
    GameMusicClip* pickRandomMusicClip();

    // A free voice of the named sound, not started (the caller plays,
    // loops or holds it); null when no theme of the chain has a free one.
    simplesound::SoundHandle* playSound(const std::string& name);
    // Plays the named sound at once at those factors of its own volume and
    // pitch.
    void playSound(const std::string& name, float volume, float pitch);

    const std::string& getBasePath() const { return m_basePath; }
    GameMusicClip* getCurrentClip() const { return m_currentClip; }

protected:
    std::string m_basePath;

private:
    std::map<std::string, RefPtr<engine::Surface>> m_images;
    std::map<std::string, RefPtr<ParticleSystemDef>> m_particleEffects;
    std::map<std::string, RefPtr<engine::Font>> m_fonts;
    RefPtr<SoundMgr> m_soundMgr;
    // The names m_soundMgr was asked to load: the sound system keeps sounds
    // by name, so they are given up when the set is dropped.
    std::set<std::string> m_soundNames;
    RefPtr<Theme> m_parent;
    std::map<std::string, RefPtr<GameMusicClip>> m_musicClips;
    GameMusicClip* m_currentClip; // one of m_musicClips, or null
};
