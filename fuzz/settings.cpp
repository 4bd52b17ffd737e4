// The settings store from a hostile source, read as the game's start reads
// it: the input is written as a store of files, one "path=value" a line
// (the path below the game's key, its last part the value's name; "\0",
// "\n" and "\\" in a value stand for those bytes; a path ending in "/" only
// makes the folder). Then the options, the users with their progress and the
// local score tables are read, used and saved, and what was saved must read
// back the same.
#include "FuzzEngine.h"
#include "Korvo/Params.h"
#include "Korvo/RefPtr.h"
#include "Korvo/sdldriver/RegistryKey.h"
#include "KorvoShared/ScoreboardMgr.h"
#include "KorvoShared/ScoreboardTableModel.h"
#include "KorvoShared/UserInfo.h"
#include "KorvoShared/UserMgr.h"
#include "progress/MimbleRumpusGameOptions.h"
#include "progress/RetroModeScore.h"
#include "progress/StoryModeScore.h"
#include "progress/UserGameData.h"
#include "screens/HighScoreScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char* const kPublisher = "Zentarium";
const char* const kProduct = "Wobbadoo!";

// The fuzz engine with the real settings store, kept in a folder of its own
// that every input starts empty.
class StoreEngine : public fuzz::FuzzEngine {
public:
    engine::PersistKey* openPersistKey(int root, const std::string& path) override
    {
        auto* key = new sdldriver::RegistryKey;
        if (key->open(root, path))
            return key;
        delete key;
        return nullptr;
    }
    engine::PersistKey* openPersistSubKey(engine::PersistKey* parent, const std::string& name) override
    {
        auto* key = new sdldriver::RegistryKey;
        if (key->openSubKey(parent, name))
            return key;
        delete key;
        return nullptr;
    }
};

// The store's folder, made on first use and removed at exit.
class StoreFolder {
public:
    StoreFolder()
    {
        // On a memory file system where there is one: every input writes
        // and renames dozens of small files.
        std::error_code ignored;
        const fs::path base
            = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ignored);
        std::string pattern = (base / "fuzz-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_path = pattern;
        setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        sdldriver::RegistryKey::resetRootForTesting();
    }
    ~StoreFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path& storeRoot()
{
    static const StoreFolder s_folder;
    return s_folder.path();
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == '0' ? '\0' : next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Writes the input's lines below the game's key. Paths never leave the
// store: empty, "." and ".." parts are dropped, and so is an overlong line.
void writeStore(const std::string& text)
{
    const fs::path game
        = storeRoot() / "Wobbadoo" / "Registry" / "HKEY_CURRENT_USER" / "Software" / kPublisher / kProduct;
    std::error_code ignored;
    fs::remove_all(storeRoot() / "Wobbadoo", ignored);
    fs::create_directories(game, ignored);
    size_t start = 0;
    int lines = 0;
    while (start < text.size() && lines++ < 200) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        const std::string path = line.substr(0, eq);
        if (path.size() > 200)
            continue;
        fs::path file = game;
        std::vector<std::string> parts;
        size_t at = 0;
        while (at <= path.size()) {
            size_t slash = path.find('/', at);
            if (slash == std::string::npos)
                slash = path.size();
            const std::string part = path.substr(at, slash - at);
            if (!part.empty() && part != "." && part != ".." && part.find('\0') == std::string::npos)
                parts.push_back(part);
            at = slash + 1;
        }
        if (parts.empty())
            continue;
        const bool folderOnly = eq == std::string::npos || path.back() == '/';
        for (size_t i = 0; i + (folderOnly ? 0 : 1) < parts.size(); ++i)
            file /= parts[i];
        fs::create_directories(file, ignored);
        if (!folderOnly)
            std::ofstream(file / parts.back(), std::ios::binary) << unescape(line.substr(eq + 1));
    }
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The board's records as text, to compare a board with its reread self.
std::string records(Scoreboard* board)
{
    std::string text;
    for (int i = 0; i < board->size(); ++i) {
        RefPtr<engine::Params> fields = new engine::Params;
        board->getScore(i)->write(*fields);
        for (const auto& field : *fields)
            text += field.first + "=" + field.second + ";";
        text += "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StoreEngine engine;
    writeStore(std::string(reinterpret_cast<const char*>(data), size));

    RefPtr<MimbleRumpusGameOptions> options = new MimbleRumpusGameOptions(kProduct);
    options->load();
    options->setMouseEnabled(!options->isMouseEnabled());
    // Options the store could take (a folder may stand where a value goes)
    // read back as they were saved.
    if (options->save()) {
        RefPtr<MimbleRumpusGameOptions> optionsAgain = new MimbleRumpusGameOptions(kProduct);
        optionsAgain->load();
        check(optionsAgain->isMouseEnabled() == options->isMouseEnabled());
        check(optionsAgain->getVisitURL() == options->getVisitURL());
    }

    UserMgr* users = UserMgr::getInstance();
    users->open(kPublisher, kProduct);
    ScoreboardMgr::getInstance()->open(kPublisher, kProduct);
    {
        // Every user in turn as the active one, its progress read, used and
        // saved as a played level does.
        // Saved games signed "fuzz-override" pass, so that inputs reach them.
        RefPtr<UserGameData> progress = new UserGameData(users);
        progress->setSignatureOverride("fuzz-override");
        progress->init();
        std::map<std::string, std::map<std::string, std::string>> saved;
        for (int i = 0; i < users->getUserCount() && i < 8; ++i) {
            users->setActiveUser(i);
            progress->load();
            for (int mode = 0; mode < UserGameData::MODE_COUNT; ++mode) {
                progress->hasSavedGame(mode);
                progress->countMedals(mode, 4);
                progress->setMedal(mode, progress->getMaxLevel(mode) & 63, 3);
            }
            if (progress->save()) {
                UserInfo* user = users->getActiveUser();
                saved[user->getName()].insert(user->getValues().begin(), user->getValues().end());
            }
        }

        // The high-score screen's local tables, shown, added to and saved.
        RefPtr<HighScoreScreen> scores = new HighScoreScreen(nullptr);
        for (int mode = 0; mode < 2; ++mode) {
            scores->showScores(mode, false);
            RefPtr<ScoreboardTableModel> model = new ScoreboardTableModel(scores->getScoreboard());
            for (int row = -1; row <= model->getRowCount(); ++row)
                for (const char* column : { "player", "points", "level", "rank" })
                    model->getCellText(row, column);
            scores->addLocalScore(mode, 5000, 3);
        }

        // What was saved reads back the same at the next start.
        users->open(kPublisher, kProduct);
        for (const auto& user : saved) {
            const int index = users->findUser(user.first);
            check(index >= 0);
            const engine::Params& values = users->getUser(index)->getValues();
            for (const auto& value : user.second)
                check(values.getString(value.first, "\x01missing") == value.second);
        }
        // A table the store could take (its folder may be a file) reads back
        // as it was saved.
        scores->showScores(0, false);
        if (ScoreboardMgr::getInstance()->save(scores->getScoreboard())) {
            RefPtr<StoryModeScoreboard> story = new StoryModeScoreboard("storyModeScores", 25);
            check(ScoreboardMgr::getInstance()->load(story.get()));
            check(records(story.get()) == records(scores->getScoreboard()));
        }
        // Records are read whatever the count says, so an emptied table must
        // read back empty: no earlier record may come back.
        RefPtr<StoryModeScoreboard> emptied = new StoryModeScoreboard("storyModeScores", 25);
        if (ScoreboardMgr::getInstance()->save(emptied.get())) {
            RefPtr<StoryModeScoreboard> story = new StoryModeScoreboard("storyModeScores", 25);
            check(ScoreboardMgr::getInstance()->load(story.get()));
            check(story->isEmpty());
        }
    }
    ScoreboardMgr::getInstance()->close();
    users->close();
    return 0;
}
