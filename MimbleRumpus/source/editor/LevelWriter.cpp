#include "editor/LevelWriter.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"
#include "KorvoShared/XMLWriter.h"
#include "model/GameGrid.h"
#include "model/GameObj.h"
#include "view/Deco.h"
#include "world/Level.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace levelwriter {

namespace {

bool report(const std::string& path, const std::string& reason, std::string* why)
{
    engine::Engine::getInstance()->errorPrintf("Level %s not saved: %s\n", path.c_str(), reason.c_str());
    if (why)
        *why = reason;
    return false;
}

std::string absoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::string();
    return value;
}

} // namespace

bool writeLevel(Level& level, const std::string& path, std::string* why)
{
    GameGrid* grid = level.getGrid();
    if (!grid || grid->getNumCols() == 0 || grid->getNumRows() == 0)
        return report(path, "there is no maze", why);
    try {
        XMLWriter writer(path);
        writer.openTag("level");
        writer.writeStringAttr("name", level.getName());
        writer.writeStringAttr("type", level.getType());
        writer.writeIntAttr("time", level.getTime());
        if (!level.getEditorTheme().empty())
            writer.writeStringAttr("editorTheme", level.getEditorTheme());
        if (!level.getMusicOverload().empty())
            writer.writeStringAttr("musicOverload", level.getMusicOverload());
        grid->writeXml(&writer);
        writer.openTag("objectList");
        for (const RefPtr<GameObj>& obj : level.getObjects())
            obj->writeXml(&writer);
        writer.closeTag();
        writer.openTag("decoList");
        for (const RefPtr<Deco>& deco : level.getDecos())
            deco->writeXml(&writer);
        writer.closeTag();
        writer.closeTag();
        if (!writer.close())
            return report(path, "the file could not be written", why);
    } catch (const engine::Exception& e) {
        return report(path, e.what(), why);
    }
    return true;
}

std::string userLevelFolder()
{
    std::string base = absoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = absoluteEnv("HOME");
        if (home.empty())
            return std::string();
        base = home + "/.local/share";
    }
    return base + "/Wobbadoo/levels";
}

bool makeFolder(const std::string& folder, std::string* why)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder)) {
        engine::Engine::getInstance()->errorPrintf(
            "Level folder %s cannot be made: %s\n", folder.c_str(), error.message().c_str());
        if (why)
            *why = "the folder " + folder + " cannot be made (" + error.message() + ")";
        return false;
    }
    return true;
}

} // namespace levelwriter
