#pragma once

#include "KorvoShared/BaseDocHandler.h"

#include "Korvo/Vector2.h"

#include <string>
#include <vector>

// One element of a level manifest.
struct LevelManifestEntry {
    enum Kind { THEME = 0, LEVEL = 1, STORY = 2, HELP_SCREEN = 3, BONUS = 4 };

    int kind = THEME;
    std::string path;
    engine::Vector2<float> mapPos { 320.0f, 240.0f };
    std::string strParam;
};

// The ordered script of one game mode: theme switches, levels, story
// sequences, help screens and bonus levels, with each level's pin on the
// level map. Levels are numbered from 1 counting level entries only; a theme
// group runs from one theme entry to the next. It is its own XML reader.
class LevelManifest : public BaseDocHandler {
public:
    LevelManifest();
    ~LevelManifest() override;

    // Replaces the entries with the file's. False, with the file and the
    // reason on the error output and no entries left, when it does not parse.
    bool load(const std::string& path);
    // Writes the entries, every attribute they were read with, to the
    // development path (setSavePath). A manifest lives in the game's archive,
    // which is never written: without a development path nothing is written
    // and the answer is false. False, with the reason on the error output,
    // when the file cannot be written; the previous file then stays intact.
    bool save();
    bool saveTo(const std::string& path) const;
    void setSavePath(const std::string& path) { m_savePath = path; }
    const std::string& getSavePath() const { return m_savePath; }
    // The file last loaded.
    const std::string& getPath() const { return m_path; }

    int getEntryCount() const { return static_cast<int>(m_entries.size()); }
    // The index must lie in 0..count-1; outside it the answers are those of
    // an empty theme entry.
    int getEntryKind(int index) const;
    std::string getEntryPath(int index) const;
    std::string getEntryStrParam(int index) const;
    engine::Vector2<float> getEntryMapPos(int index) const;

    // Whether any entry is a level or a bonus level: a game of the manifest
    // has something to play.
    bool hasPlayableEntry() const;
    // Position of level n's entry, -1 when there are fewer than n levels.
    int findLevelEntry(int level) const;
    // (0, 0) for a level that does not exist.
    engine::Vector2<float> getLevelMapPos(int level) const;
    void setLevelMapPos(int level, const engine::Vector2<float>& position);
    // Position of the last theme entry before level n; -1 when the level does
    // not exist or no theme precedes it.
    int getThemeIndexForLevel(int level) const;
    // First and last level number of level n's theme group; a number beyond
    // the last level gives the last group, no entries give (0, -1).
    engine::Vector2<int> getThemeLevelRange(int level) const;

    void startElement(const std::string& tag, engine::Params& attributes) override;

private:
    const LevelManifestEntry* entryAt(int index) const;

    std::vector<LevelManifestEntry> m_entries;
    std::string m_path;
    std::string m_savePath;
};
