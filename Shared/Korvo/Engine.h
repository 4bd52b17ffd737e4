#pragma once

#include "Korvo/RefPtr.h"

#include <cstdint>
#include <string>

namespace engine {

class RandomAccessInputStream;
class Reader;
class ResourceManager;

// The one object through which the engine reaches the machine. The platform
// creates it, registers it with setInstance and implements the pure
// operations; resource look-up is delegated to the resource manager.
class Engine {
public:
    static Engine* getInstance();
    // Set by the platform right after it creates the engine, cleared after it
    // deletes it.
    static void setInstance(Engine* engine);

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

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
    virtual RandomAccessInputStream* openStream(const char* name);
    virtual Reader* openReader(const char* name);
    virtual RandomAccessInputStream* openStreamFromDisk(const char* path);
    virtual Reader* openReaderFromDisk(const char* path);

    virtual bool fileExists(const std::string& path) = 0;
    // A new stream over the plain file (count 0); throws Exception when the
    // file cannot be opened.
    virtual RandomAccessInputStream* openFile(const std::string& path) = 0;
    virtual std::string getString(int id) = 0;
    virtual std::string reservedString1() = 0;
    virtual int debugPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual int errorPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual std::string reservedString2() = 0;
    virtual int64_t getTime() = 0;
    virtual int64_t getTimerFrequency() = 0;
    virtual float getAverageWorkTime() = 0;
    virtual float getFrameRate() = 0;
    virtual int64_t getBlitRate() = 0;
    virtual void quit(int code) = 0;
    virtual void reservedHook() = 0;

    virtual ~Engine();

protected:
    Engine();

private:
    static Engine* s_instance;

    RefPtr<ResourceManager> m_resourceManager;
};

} // namespace engine
