#include "view/GameMusicClip.h"

GameMusicClip::GameMusicClip(const std::string& path, float fadeIn, float fadeOut, float volume)
    : m_path(path)
    , m_fadeIn(fadeIn)
    , m_fadeOut(fadeOut)
    , m_volume(volume)
{
}

GameMusicClip::~GameMusicClip() = default;
