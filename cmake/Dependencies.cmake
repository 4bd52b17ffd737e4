# System libraries, all from Debian's -dev packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Legacy fixed-function GL through the GLVND library; Mesa renders it.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
# Xlib: tests and benchmarks read what the X server shows and count requests.
find_package(X11 REQUIRED)
pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)

# SDL_sound 1.0.3 ships no pkg-config file.
find_path(SDL_SOUND_INCLUDE_DIR SDL/SDL_sound.h REQUIRED)
find_library(SDL_SOUND_LIBRARY SDL_sound REQUIRED)
add_library(SDLSound::SDLSound UNKNOWN IMPORTED)
set_target_properties(SDLSound::SDLSound PROPERTIES
  IMPORTED_LOCATION "${SDL_SOUND_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${SDL_SOUND_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES PkgConfig::SDL)
