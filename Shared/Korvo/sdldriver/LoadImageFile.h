#pragma once

namespace sdldriver {

class EngineSurface;

// Neither side of an image may be larger than this: bigger files are refused
// before anything is sized by them.
const int kMaxImageSize = 8192;

// Decodes the PNG or JPEG at path (a resource, or a plain file when fromDisk)
// into the surface, which it sizes itself. The decoder follows the path: a
// ".jpg" anywhere in it means JPEG, else a ".png" means PNG; any other path
// decodes nothing. A grey PNG "_<base>.png" in the image's folder, when it
// exists, becomes the alpha channel. Streams are closed explicitly, so a
// damaged archive entry is thrown like any decoding error, as an
// engine::Exception; so is an image that cannot be opened.
void loadImageFile(EngineSurface* surface, const char* path, bool fromDisk);

} // namespace sdldriver
