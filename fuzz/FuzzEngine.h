#pragma once

#include "support/TestEngine.h"

#include <map>
#include <string>

namespace fuzz {

// The tests' in-memory engine, closed to the real file system: a hostile
// input that names "/dev/zero" or a huge file reads nothing but what the
// target put here. Plain files are on, the random numbers start from the same
// seed for every input, and some assets every reader may name are present:
//   fonts "fonts/f.xml" and "fonts/g.xml" (images "img/f.png", "img/g.png"),
//   images "img/a.png" (20 x 10) and "img/b.png" (8 x 8),
//   particle frames "fx/spark0.png" and "fx/spark1.png" (8 x 8).
// Images decode into the driver's own surfaces and draw contexts are the
// software renderer's, so what a reader builds is drawn by the real blits.
// Threads run their body inside start(), so a download finishes before
// startDownload returns and every input runs the same way.
class FuzzEngine : public testsupport::TestEngine {
public:
    FuzzEngine();

    void putFile(const std::string& path, std::string bytes);
    // Names an image the engine decodes (at the given size, in a pattern of
    // partly transparent colours) and lists it as a file, as the loaders
    // that ask whether a frame exists expect.
    void putImage(const std::string& path, int width, int height);

    bool fileExists(const std::string& path) override;
    engine::RandomAccessInputStream* openFile(const std::string& path) override;
    engine::Thread* createThread(engine::Runnable* body) override;
    engine::Surface* loadImage(const char* path) override;
    engine::Surface* loadImageFromDisk(const char* path) override;
    engine::Surface* createSurface(int width, int height) override;
    engine::DrawContext* createDrawContext(engine::Surface* target) override;

private:
    std::map<std::string, std::string> m_files;
    std::map<std::string, std::pair<int, int>> m_images;
};

} // namespace fuzz
