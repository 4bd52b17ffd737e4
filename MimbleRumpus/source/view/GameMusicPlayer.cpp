#include "view/GameMusicPlayer.h"

#include "Korvo/Engine.h"
#include "SimpleSound/SimpleSound.h"
#include "SimpleSound/SoundHandle.h"

#include <cassert>

// A state that changes the player's state is released by that change: each
// operation returns right after it.

void GameMusicPlayer::PauseState::enter()
{
    if (m_outer->m_curSound)
        m_outer->m_curSound->pause();
}

void GameMusicPlayer::PauseState::playClip(GameMusicClip* clip)
{
    m_outer->m_queue.push_back(clip);
    m_outer->changeState(new PlayState(m_outer));
}

void GameMusicPlayer::PauseState::resume()
{
    m_outer->changeState(new PlayState(m_outer));
}

void GameMusicPlayer::PauseState::stop()
{
    if (m_outer->m_curSound)
        m_outer->m_curSound->stop();
}

void GameMusicPlayer::PlayState::enter()
{
    if (m_outer->m_curSound)
        m_outer->m_curSound->play();
}

void GameMusicPlayer::PlayState::update(engine::UpdateContext*)
{
    if (!m_outer->m_queue.empty())
        m_outer->changeState(new StoppingState(m_outer));
    else if (m_outer->m_curSound && !m_outer->m_curSound->isPlaying())
        m_outer->changeState(new PauseState(m_outer));
}

void GameMusicPlayer::PlayState::playClip(GameMusicClip* clip)
{
    m_outer->m_queue.push_back(clip);
}

void GameMusicPlayer::PlayState::pause()
{
    m_outer->changeState(new PauseState(m_outer));
}

void GameMusicPlayer::PlayState::resume()
{
    if (m_outer->m_curSound)
        m_outer->m_curSound->play();
}

void GameMusicPlayer::PlayState::stop()
{
    m_outer->clearQueue();
    m_outer->changeState(new StoppingState(m_outer));
}

void GameMusicPlayer::StoppingState::enter()
{
    if (m_outer->m_curSound)
        m_outer->m_curSound->stop();
}

void GameMusicPlayer::StoppingState::update(engine::UpdateContext*)
{
    if (m_outer->m_curSound && m_outer->m_curSound->isPlaying())
        return; // the fade-out still runs
    if (m_outer->m_curSound) {
        m_outer->m_curSound->destroy();
        m_outer->m_curSound = nullptr;
    }
    startNextClip();
}

void GameMusicPlayer::StoppingState::playClip(GameMusicClip* clip)
{
    m_outer->m_queue.push_back(clip);
}

bool GameMusicPlayer::StoppingState::isPlaying()
{
    return m_outer->m_curSound && m_outer->m_curSound->isPlaying();
}

void GameMusicPlayer::StoppingState::pause()
{
    m_outer->changeState(new StoppingState(m_outer));
}

void GameMusicPlayer::StoppingState::stop()
{
    m_outer->clearQueue();
}

void GameMusicPlayer::StoppingState::startNextClip()
{
    GameMusicPlayer* outer = m_outer;
    assert(nullptr == outer->m_curSound);
    if (outer->m_queue.empty()) {
        outer->changeState(new PauseState(outer));
        return;
    }
    // Only the newest request is played.
    outer->m_curClip = outer->m_queue.back();
    outer->m_queue.clear();

    engine::Engine* engine = engine::Engine::getInstance();
    const std::string& path = outer->m_curClip->getPath();
    engine->loadStream(path, path);
    outer->m_curSound = engine->createSound(path, false, simplesound::SOUND_GROUP_MUSIC);
    if (!outer->m_curSound) {
        outer->m_curClip = nullptr;
        outer->changeState(new PauseState(outer));
        return;
    }
    outer->m_curSound->fadeIn(outer->m_curClip->getFadeIn());
    outer->m_curSound->setFadeOut(outer->m_curClip->getFadeOut());
    outer->m_curSound->setLooping(true);
    outer->m_curSound->setVolume(outer->m_curClip->getVolume());
    outer->m_curSound->play();
    outer->changeState(new PlayState(outer));
}

GameMusicPlayer::GameMusicPlayer()
    : m_curSound(nullptr)
    , m_stateMgr(new AbstractStateMgr<GameMusicPlayerState>)
{
    changeState(new PauseState(this));
}

GameMusicPlayer::~GameMusicPlayer()
{
    if (m_curSound) {
        m_curSound->setFadeOut(0.0f);
        m_curSound->destroy();
        m_curSound = nullptr;
    }
    m_stateMgr = nullptr;
    m_queue.clear();
    m_curClip = nullptr;
}

void GameMusicPlayer::onUpdate(engine::UpdateContext* context)
{
    if (GameMusicPlayerState* state = getCurrentState())
        state->update(context);
}

void GameMusicPlayer::playClip(GameMusicClip* clip)
{
    if (clip)
        getCurrentState()->playClip(clip);
}

bool GameMusicPlayer::isPlaying()
{
    return getCurrentState()->isPlaying();
}

void GameMusicPlayer::resume()
{
    getCurrentState()->resume();
}

void GameMusicPlayer::stop()
{
    getCurrentState()->stop();
}

void GameMusicPlayer::changeState(GameMusicPlayerState* state)
{
    m_stateMgr->changeState(state);
}

GameMusicPlayer::GameMusicPlayerState* GameMusicPlayer::getCurrentState()
{
    return m_stateMgr->getCurrentState();
}

void GameMusicPlayer::clearQueue()
{
    m_queue.clear();
}
