#include "Korvo/sdldriver/Start.h"

#include "Korvo/Exception.h"
#include "Korvo/sdldriver/OpenGLImpl.h"

#include <SDL.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace sdldriver {

namespace {

extern "C" void onTerminateSignal(int)
{
    EngineImpl::s_terminateRequested = 1;
}

} // namespace

Renderer chooseRenderer(int argc, char** argv)
{
    Renderer renderer = Renderer::OpenGL;
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "--software") == 0)
            renderer = Renderer::Software;
        else if (strcasecmp(argv[i], "--opengl") == 0)
            renderer = Renderer::OpenGL;
    }
    return renderer;
}

int checkCommandLine(int argc, char** argv)
{
    const char* const program = argc > 0 && argv[0] ? argv[0] : "wobbadoo";
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: %s [--software | --opengl]\n"
                        "  --opengl    draw with OpenGL (the default)\n"
                        "  --software  draw without OpenGL, for systems where it fails\n"
                        "  --help      show this text\n"
                        "When both are given, the last one counts.\n",
                program);
            std::fflush(stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        if (strcasecmp(argv[i], "--software") != 0 && strcasecmp(argv[i], "--opengl") != 0)
            std::fprintf(stderr, "Ignoring unknown option: %s (see --help)\n", argv[i]);
    }
    return -1;
}

bool setWorkingDirectoryToExecutable()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return false;
    path[length] = '\0';
    char* slash = std::strrchr(path, '/');
    if (!slash)
        return false;
    if (slash == path)
        slash[1] = '\0';
    else
        *slash = '\0';
    return chdir(path) == 0;
}

void installTerminationHandler()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    // Past a file-size limit a write fails (EFBIG) and the settings store
    // says so, as it does on a full disk, instead of the game being ended.
    std::signal(SIGXFSZ, SIG_IGN);
}

int sdlMain(int argc, char** argv, ApplicationFactory factory)
{
    const int early = checkCommandLine(argc, argv);
    if (early >= 0)
        return early;
    setenv("SDL_SINGLEDISPLAY", "1", 1);
    EngineImpl::s_inExecutableFolder = setWorkingDirectoryToExecutable();
    installTerminationHandler();

    try {
        EngineImpl* engine
            = chooseRenderer(argc, argv) == Renderer::OpenGL ? createOpenGLEngine() : new EngineImpl;
        engine->setApplicationFactory(factory);
        const int status = engine->run(argc, argv);
        delete EngineImpl::s_instance;
        SDL_Quit();
        return status;
    } catch (const engine::Exception& e) {
        // The engine is left as it is; the screen goes back before the
        // message, so a full-screen mode never stays on the desktop.
        SDL_Quit();
        std::fprintf(stderr, "EXCEPTION: %s\n", e.what());
        return 1;
    }
}

} // namespace sdldriver
