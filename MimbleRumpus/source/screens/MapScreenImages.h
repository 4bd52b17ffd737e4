#pragma once

#include <string>

class LevelManifest;
class Theme;
class UserGameData;

namespace engine {
class Font;
class Surface;
} // namespace engine

// Look-ups shared by the level map, its pins and the trophy map.
namespace mapmedals {

// 0 story ("Normal" in the manifest's path), 1 retro.
int modeOf(const LevelManifest* manifest);
// The user's best medal for the level in the manifest's mode; 0 without a
// manifest or progress.
int medalFor(const UserGameData* data, const LevelManifest* manifest, int level);
// Null when the theme is missing or lacks the picture.
engine::Surface* themeImage(Theme* theme, const std::string& name);
// A picture of the archive; null, reported, when it cannot be read.
engine::Surface* engineImage(const std::string& name);
engine::Font* engineFont(const std::string& name);

} // namespace mapmedals
