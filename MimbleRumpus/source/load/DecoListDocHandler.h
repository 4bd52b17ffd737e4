#pragma once

#include "KorvoShared/SubDocHandler.h"

namespace engine {
class Params;
}

class Level;

// Reads a "decoList" element: one decoration per "deco" child, its picture
// from the level theme, or the placeholder picture when the theme lacks it.
// A level holds at most kMaxDecos decorations, more than a 640 x 480 board
// has cells; the rest are reported once and skipped.
class DecoListDocHandler : public SubDocHandler {
public:
    // The level theme's placeholder picture, shown for a decoration whose
    // own picture the theme lacks.
    static const char* const kMissingPicture;
    static constexpr int kMaxDecos = 256;

    DecoListDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level);

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    // The level being loaded outlives the parse.
    Level* m_level;
    bool m_reportedLimit = false;
};
