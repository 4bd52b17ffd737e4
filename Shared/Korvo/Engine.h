#pragma once

#include "Korvo/Font.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Surface.h"
#include "Korvo/UpdateContext.h"
#include "Korvo/Vector2.h"
#include "Korvo/sigslot.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace simplesound {
class ISoundInputStream;
class SimpleSound;
class SoundHandle;
} // namespace simplesound

namespace engine {

class Component;
class DocHandler;
class DrawContext;
class PersistKey;
class RandomAccessInputStream;
class Reader;
class ResourceManager;
class Runnable;
class Thread;
class UrlConnection;

// The one object through which the engine reaches the machine. The platform
// creates it, registers it with setInstance and implements the pure
// operations; this half holds the signals, the image and font caches, the
// component registry, and delegates to the resource manager and the
// installed sound system. Main thread only: nothing here locks.
class Engine {
public:
    static Engine* getInstance();
    // Set by the platform right after it creates the engine, cleared after it
    // deletes it.
    static void setInstance(Engine* engine);
    // Null until a sound system is installed; a missing one means silence.
    static simplesound::SimpleSound* getSoundSystem();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    sigslot::signal1<UpdateContext*> m_updateSignal;
    sigslot::signal1<DrawContext*> m_drawSignal;
    sigslot::signal1<bool> m_focusSignal;
    sigslot::signal1<int> m_keyDownSignal;
    // Never emitted by the platform: key code and repeat count.
    sigslot::signal2<int, int> m_keyRepeatSignal;
    sigslot::signal1<int> m_keyUpSignal;
    sigslot::signal1<char> m_charSignal;
    sigslot::signal1<const Vector2<int>&> m_leftDownSignal;
    sigslot::signal1<const Vector2<int>&> m_leftUpSignal;
    sigslot::signal1<const Vector2<int>&> m_rightDownSignal;
    sigslot::signal1<const Vector2<int>&> m_rightUpSignal;
    sigslot::signal1<const Vector2<int>&> m_mouseMoveSignal;
    sigslot::signal0 m_quitRequestSignal;
    // Never emitted; the display and the application connect to it.
    sigslot::signal0 m_spareSignal;
    sigslot::signal0 m_fullscreenEnteredSignal;
    sigslot::signal0 m_fullscreenLeftSignal;
    // Never emitted and never connected.
    sigslot::signal2<const char*, const char*> m_textPairSignal;

    virtual std::string getVersion() = 0;
    virtual bool openDisplay(bool fullscreen) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() = 0;
    virtual int getWidth() = 0;
    virtual int getHeight() = 0;
    virtual int reservedInt1() = 0;
    virtual int reservedInt2() = 0;

    virtual bool addArchive(const char* path);
    virtual bool exists(const char* name);
    virtual bool existsOnDisk(const char* path);
    virtual void setUsePlainFiles(bool on);
    // Null, after a message on the error output, when no archive holds the name.
    virtual RandomAccessInputStream* openStream(const char* name);
    virtual Reader* openReader(const char* name);
    // Throw Exception when the file cannot be opened.
    virtual RandomAccessInputStream* openStreamFromDisk(const char* path);
    virtual Reader* openReaderFromDisk(const char* path);

    // Parse a resource (or a plain file) into the handler. A missing
    // resource, a parse error and a failed close are thrown as Exception;
    // the reader is released on every path.
    virtual void parseXml(const std::string& name, DocHandler* handler);
    virtual void parseXmlFromDisk(const std::string& path, DocHandler* handler);

    // Cached by the name exactly as passed: decoded once, then shared. The
    // caller gets no reference of its own.
    virtual Surface* getImage(const char* name);
    virtual Surface* getImageFromDisk(const char* path);
    virtual Font* getFont(const char* name);
    virtual Font* getFontFromDisk(const char* path);

    // False (null) without a sound system or when the file cannot be opened.
    // A file the sound system refuses is reported once, with its reason.
    virtual bool loadSound(const std::string& name, const std::string& file);
    virtual bool loadStream(const std::string& name, const std::string& file);
    virtual simplesound::SoundHandle* createSound(const std::string& name, bool flag, int group);

    // A new surface (count 0) decoded from a resource or a plain file.
    virtual Surface* loadImage(const char* path) = 0;
    virtual Surface* loadImageFromDisk(const char* path) = 0;
    // Caches the surface under the name. False, changing nothing, for a null
    // surface or a name already cached.
    virtual bool registerImage(Surface* surface, const char* name);
    virtual Surface* findImage(const char* name);
    // The image cache on the debug output, one line per image.
    virtual void dumpImages();

    virtual Surface* createSurface(int width, int height) = 0;
    virtual DrawContext* createDrawContext(Surface* target) = 0;
    virtual bool fileExists(const std::string& path) = 0;
    // A new stream over the plain file (count 0); throws Exception when the
    // file cannot be opened.
    virtual RandomAccessInputStream* openFile(const std::string& path) = 0;
    virtual UrlConnection* openUrl(const std::string& url) = 0;
    virtual std::string getString(int id) = 0;
    virtual std::string reservedString1() = 0;
    virtual PersistKey* openPersistKey(int root, const std::string& path) = 0;
    virtual PersistKey* openPersistSubKey(PersistKey* parent, const std::string& name) = 0;
    virtual Thread* createThread(Runnable* body) = 0;
    virtual int debugPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual int errorPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual std::string reservedString2() = 0;
    virtual int64_t getTime() = 0;
    virtual int64_t getTimerFrequency() = 0;
    virtual float getAverageWorkTime() = 0;
    virtual float getFrameRate() = 0;
    virtual int64_t getBlitRate() = 0;
    virtual void quit(int code) = 0;
    // A plain pointer: the engine neither counts nor deletes the sound system.
    virtual void setSoundSystem(simplesound::SimpleSound* sound);
    virtual const Vector2<int>& getMousePosition() = 0;
    virtual void reservedHook() = 0;
    // Mouse steering keeps the pointer near a point of the window. An engine
    // without a pointer (tools, tests) ignores these.
    // Moves the pointer; getMousePosition answers the new place at once.
    virtual void warpMouse(const Vector2<int>& position);
    virtual void showCursor(bool visible);
    // While grabbed, the pointer stays inside the window.
    virtual void grabInput(bool grab);

    virtual ~Engine();

    // A new font (count 0) read from a font XML resource or plain file.
    virtual Font* createFont(const char* name) = 0;
    virtual Font* createFontFromFile(const char* path) = 0;

    // Components are filed under their current name; the registry holds no
    // reference, so a component unregisters itself before it goes. Equal
    // names stay in registration order.
    void registerComponent(Component* component);
    // Erases the first entry of this component under its current name.
    void unregisterComponent(Component* component);
    // The earliest registered component of that name, or null.
    Component* findComponent(const std::string& name) const;
    void dumpRegistry();

    // Drop the cached objects that only the cache holds; the rest stay.
    void clearImageCache();
    void clearFontCache();

protected:
    Engine();

    // Drops every cached font and image whatever others hold. The platform
    // calls this before it closes the display: a surface may own a texture
    // of the display's context and must not outlive it in the cache.
    void releaseCaches();

private:
    // Looks the name up in its cache and creates and caches it on a miss.
    Surface* cachedImage(const char* name, Surface* (Engine::*load)(const char*));
    Font* cachedFont(const char* name, Font* (Engine::*create)(const char*));
    bool loadSoundFile(const std::string& name, const std::string& file,
        bool (simplesound::SimpleSound::*load)(const char*, simplesound::ISoundInputStream*));

    static Engine* s_instance;
    static simplesound::SimpleSound* s_soundSystem;

    std::map<std::string, RefPtr<Surface>> m_imageCache;
    std::map<std::string, RefPtr<Font>> m_fontCache;
    std::multimap<std::string, Component*> m_components;
    RefPtr<ResourceManager> m_resourceManager;
    // The sound files reported as refused.
    std::set<std::string> m_refusedSounds;
};

} // namespace engine
