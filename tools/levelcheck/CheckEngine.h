#pragma once

#include "ToolEngine.h"

#include <string>

namespace levelcheck {

// The tool engine with what loading the game's data needs: pictures decoded
// by the platform's own readers (so a damaged picture is found, not only a
// missing one) and fonts. What the game's readers write on the error output
// is kept, not printed, so that the checker can file it under the data file
// being read.
class CheckEngine : public rzqpack::ToolEngine {
public:
    engine::Surface* loadImage(const char* path) override;
    engine::Surface* loadImageFromDisk(const char* path) override;
    engine::Surface* createSurface(int width, int height) override;
    engine::Font* createFont(const char* name) override;
    engine::Font* createFontFromFile(const char* path) override;
    __attribute__((format(printf, 2, 3))) int errorPrintf(const char* format, ...) override;

    // What was written on the error output since the last call.
    std::string takeErrors();

private:
    std::string m_errors;
};

} // namespace levelcheck
