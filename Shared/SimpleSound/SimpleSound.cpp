#include "SimpleSound/SimpleSound.h"

namespace simplesound {

SimpleSound::SimpleSound()
{
    for (float& v : m_groupVolumes)
        v = 1.0f;
}

SimpleSound::~SimpleSound() = default;

void SimpleSound::setGroupVolume(int group, float volume)
{
    // Unsigned, so a negative group is out of range as well.
    if (static_cast<unsigned>(group) >= static_cast<unsigned>(GROUP_COUNT))
        return;
    if (volume > 1.0f)
        volume = 1.0f;
    else if (!(volume >= 0.0f)) // also catches NaN
        volume = 0.0f;
    m_groupVolumes[group] = volume;
}

float SimpleSound::getGroupVolume(int group)
{
    if (static_cast<unsigned>(group) >= static_cast<unsigned>(GROUP_COUNT))
        return 1.0f;
    return m_groupVolumes[group];
}

void SimpleSound::setMuted(bool)
{
}

void SimpleSound::setDevicePaused(bool)
{
}

std::string SimpleSound::getLoadError() const
{
    return std::string();
}

} // namespace simplesound
