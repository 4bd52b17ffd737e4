#include "load/DecoListDocHandler.h"

#include "Korvo/Engine.h"
#include "Korvo/Params.h"
#include "Korvo/Surface.h"
#include "view/Deco.h"
#include "view/GameTheme.h"
#include "world/Level.h"

#include <cmath>

namespace {

// The level theme's picture of the name; none without a theme.
engine::Surface* themeImage(Level* level, const std::string& name)
{
    GameTheme* theme = level->getTheme();
    return theme ? theme->getImage(name) : nullptr;
}

} // namespace

const char* const DecoListDocHandler::kMissingPicture = "DecoMissingEditor";

DecoListDocHandler::DecoListDocHandler(const std::string& tagName, MasterDocHandler* master, Level* level)
    : SubDocHandler(tagName, master)
    , m_level(level)
{
}

void DecoListDocHandler::startElement(const std::string& tag, engine::Params& attributes)
{
    if (tag != "deco")
        return;
    const std::string name = attributes.getString("decoName", "");
    if (m_level->getDecos().size() >= static_cast<size_t>(kMaxDecos)) {
        if (!m_reportedLimit) {
            m_reportedLimit = true;
            engine::Engine::getInstance()->errorPrintf(
                "ERROR: level %s: more than %d decorations; \"%s\" and those after it are skipped\n",
                m_level->getLevelFile().c_str(), kMaxDecos, name.c_str());
        }
        return;
    }
    const engine::Vector2<float> pos = attributes.getFloatPair("pos", engine::Vector2<float>(0.0f, 0.0f));
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) {
        engine::Engine::getInstance()->errorPrintf(
            "ERROR: level %s: deco \"%s\" has no usable position; skipped\n", m_level->getLevelFile().c_str(),
            name.c_str());
        return;
    }
    engine::Surface* surface = themeImage(m_level, name);
    RefPtr<Deco> deco;
    if (surface)
        deco = new Deco(name, surface, false);
    else
        deco = new Deco(name, themeImage(m_level, kMissingPicture), true);
    deco->setPosition(pos);
    m_level->addDeco(deco);
}
