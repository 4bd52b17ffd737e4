#include "view/Theme.h"

#include "view/GameMusicClip.h"

#include "KorvoShared/ParticleSystem.h"
#include "KorvoShared/ParticleSystemDef.h"
#include "KorvoShared/ParticleSystemDocHandler.h"
#include "KorvoShared/SoundMgr.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "Korvo/Font.h"
#include "Korvo/Params.h"
#include "Korvo/Random.h"
#include "Korvo/Surface.h"
#include "SimpleSound/SimpleSound.h"

#include <iterator>

namespace {

template <class T> T* findIn(const std::map<std::string, RefPtr<T>>& table, const std::string& name)
{
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second.get();
}

} // namespace

std::string Theme::ThemeDocHandler::entryPath(const engine::Params& attributes) const
{
    const std::string file = attributes.getString("file", std::string());
    if (!file.empty())
        return m_basePath + "/" + file;
    return attributes.getString("fullPath", std::string());
}

void Theme::ThemeDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag == "theme") {
        m_basePath = attributes.getString("basePath", std::string());
        m_theme->m_basePath = m_basePath;
    } else if (tag == "image") {
        const std::string name = attributes.getString("name", std::string());
        if (name.empty())
            throw engine::Exception("No friendly name for theme image entry");
        m_theme->addImage(name, entryPath(attributes), attributes.getString("pivot", "center") == "center");
    } else if (tag == "particleEffect") {
        const std::string name = attributes.getString("name", std::string());
        if (name.empty())
            throw engine::Exception("No friendly name for theme particleEffect entry");
        m_theme->addParticleEffect(name, entryPath(attributes));
    } else if (tag == "sound") {
        m_theme->addSound(attributes.getString("name", std::string()), entryPath(attributes),
            attributes.getInt("count", 1), attributes.getFloat("vol", 1.0f),
            attributes.getFloat("pitch", 1.0f), attributes.getInt("category", 0));
    } else if (tag == "music") {
        m_theme->addMusic(attributes.getString("name", std::string()), entryPath(attributes),
            attributes.getFloat("fadeInTime", 0.1f), attributes.getFloat("fadeOutTime", 0.1f),
            attributes.getFloat("vol", 1.0f));
    } else if (tag == "font") {
        m_theme->addFont(attributes.getString("name", std::string()), entryPath(attributes));
    }
}

Theme::Theme()
    : m_soundMgr(new SoundMgr)
    , m_currentClip(nullptr)
{
}

Theme::~Theme()
{
    m_currentClip = nullptr;
    // Not through the virtual slot: a derived theme has already cleaned up
    // its own part.
    Theme::clear();
}

void Theme::load(const std::string& path)
{
    m_currentClip = nullptr;
    clear();
    // A file without a "theme" element has no folder of its own; it must not
    // inherit the previous file's.
    m_basePath.clear();
    engine::Engine* engine = engine::Engine::getInstance();
    engine->clearImageCache();
    engine->clearFontCache();

    RefPtr<ThemeDocHandler> handler = new ThemeDocHandler(this);
    try {
        engine->parseXml(path, handler.get());
    } catch (const engine::Exception& e) {
        engine->errorPrintf("Theme %s: %s\n", path.c_str(), e.what());
        clear();
        throw engine::Exception("Error parsing theme\n");
    }
}

void Theme::setParent(Theme* parent)
{
    m_parent = parent;
}

void Theme::clear()
{
    m_currentClip = nullptr;
    m_images.clear();
    m_particleEffects.clear();
    m_musicClips.clear();
    m_fonts.clear();
    // A fresh sound set: the sounds of a previous file must not shadow a
    // name the next file defines again. The sound system holds the decoded
    // sounds by name; those no other set plays any more are unloaded, so a
    // name defined again is read from its new file.
    m_soundMgr = new SoundMgr;
    if (simplesound::SimpleSound* sound = engine::Engine::getSoundSystem())
        for (const std::string& name : m_soundNames)
            sound->unloadSound(name.c_str());
    m_soundNames.clear();
    m_parent = nullptr;
}

void Theme::addImage(const std::string& name, const std::string& path, bool centered)
{
    engine::Engine* engine = engine::Engine::getInstance();
    engine::Surface* image = nullptr;
    try {
        image = engine->getImage(path.c_str());
    } catch (const engine::Exception&) {
        image = nullptr;
    }
    if (!image) {
        engine->errorPrintf("WARNING: Theme unable to load image %s\n", path.c_str());
        return;
    }
    // The engine shares one surface per file: the last entry naming the file
    // decides its pivot for everyone.
    image->setPivotMode(centered ? 1 : 0);
    m_images.emplace(name, image);
}

void Theme::addParticleEffect(const std::string& name, const std::string& path)
{
    engine::Engine* engine = engine::Engine::getInstance();
    RefPtr<ParticleSystemDocHandler> handler = new ParticleSystemDocHandler(path);
    RefPtr<ParticleSystemDef> def;
    try {
        engine->parseXml(path, handler.get());
        def = handler->getDef();
    } catch (const engine::Exception&) {
        def = nullptr;
    }
    if (!def || !def->loadImages()) {
        engine->errorPrintf("WARNING: Theme unable to load effect %s\n", path.c_str());
        return;
    }
    m_particleEffects.emplace(name, def);
}

void Theme::addSound(
    const std::string& name, const std::string& path, int count, float volume, float pitch, int category)
{
    m_soundNames.insert(name);
    m_soundMgr->addSound(name, path, count, volume, pitch, category);
}

bool Theme::addMusic(
    const std::string& name, const std::string& path, float fadeIn, float fadeOut, float volume)
{
    if (m_musicClips.count(name) == 0)
        m_musicClips.emplace(name, new GameMusicClip(path, fadeIn, fadeOut, volume));
    return true;
}

bool Theme::addFont(const std::string& name, const std::string& path)
{
    engine::Font* font = nullptr;
    try {
        font = engine::Engine::getInstance()->getFont(path.c_str());
    } catch (const engine::Exception&) {
        font = nullptr;
    }
    if (!font)
        return false;
    m_fonts.emplace(name, font);
    return true;
}

engine::Surface* Theme::getImage(const std::string& name)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (engine::Surface* image = findIn(theme->m_images, name))
            return image;
    return nullptr;
}

ParticleSystemDef* Theme::getParticleEffect(const std::string& name)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (ParticleSystemDef* def = findIn(theme->m_particleEffects, name))
            return def;
    return nullptr;
}

ParticleSystem* Theme::createParticleEffect(const std::string& name)
{
    ParticleSystemDef* def = getParticleEffect(name);
    if (!def)
        return nullptr;
    // Nobody holds the new system yet (count 0): a failed one is simply
    // deleted, a built one goes to the caller as it is.
    auto* system = new ParticleSystem;
    if (!system->init(def)) {
        delete system;
        return nullptr;
    }
    return system;
}

engine::Font* Theme::getFont(const std::string& name)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (engine::Font* font = findIn(theme->m_fonts, name))
            return font;
    return nullptr;
}

GameMusicClip* Theme::getMusic(const std::string& name)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (GameMusicClip* clip = findIn(theme->m_musicClips, name)) {
            theme->m_currentClip = clip;
            return clip;
        }
    return nullptr;
}

GameMusicClip* Theme::pickRandomMusicClip()
{
    Theme* owner = this;
    while (owner->m_musicClips.empty()) {
        owner = owner->m_parent.get();
        if (!owner)
            return nullptr;
    }
    const int count = static_cast<int>(owner->m_musicClips.size());
    auto current = owner->m_musicClips.end();
    for (auto it = owner->m_musicClips.begin(); it != owner->m_musicClips.end(); ++it)
        if (it->second.get() == owner->m_currentClip)
            current = it;

    auto picked = owner->m_musicClips.begin();
    if (count > 1) {
        // One draw among the clips other than the current one: the same
        // choice as drawing again until the clip differs, in bounded time.
        const int currentIndex = current == owner->m_musicClips.end()
            ? -1
            : static_cast<int>(std::distance(owner->m_musicClips.begin(), current));
        int index = engine::randomInt(0, currentIndex < 0 ? count - 1 : count - 2);
        if (currentIndex >= 0 && index >= currentIndex)
            ++index;
        picked = std::next(owner->m_musicClips.begin(), index);
        engine::Engine::getInstance()->debugPrintf("randomClip: %d (%s)\n", index, picked->first.c_str());
    }
    owner->m_currentClip = picked->second.get();
    return owner->m_currentClip;
}

simplesound::SoundHandle* Theme::playSound(const std::string& name)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (simplesound::SoundHandle* handle = theme->m_soundMgr->getSound(name))
            return handle;
    return nullptr;
}

void Theme::playSound(const std::string& name, float volume, float pitch)
{
    for (Theme* theme = this; theme; theme = theme->m_parent.get())
        if (theme->m_soundMgr->play(name, volume, pitch))
            return;
}
