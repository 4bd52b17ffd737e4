#pragma once

#include "Korvo/Object.h"

#include <string>

// One piece of music of a theme: the file (also the name the sound system
// keeps its stream under), how it fades in and out, and its volume. The file
// is opened only when the clip is played.
class GameMusicClip : public engine::Object {
public:
    GameMusicClip(const std::string& path, float fadeIn, float fadeOut, float volume);
    ~GameMusicClip() override;

    const std::string& getPath() const { return m_path; }
    float getFadeIn() const { return m_fadeIn; }
    float getFadeOut() const { return m_fadeOut; }
    float getVolume() const { return m_volume; }

private:
    std::string m_path;
    float m_fadeIn;
    float m_fadeOut;
    float m_volume;
};
