#pragma once

#include "view/GameMusicClip.h"

#include "KorvoShared/AbstractState.h"
#include "KorvoShared/AbstractStateMgr.h"

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"

#include <deque>

namespace engine {
struct UpdateContext;
}
namespace simplesound {
class SoundHandle;
}

// Plays one piece of music at a time. A requested clip is queued; the piece
// playing fades out with its own fade-out, then the newest queued clip
// starts with its fade-in, looping. Requests made meanwhile replace one
// another. The application ticks it once per frame.
class GameMusicPlayer : public engine::Object {
public:
    class GameMusicPlayerState : public AbstractState<GameMusicPlayer> {
    public:
        explicit GameMusicPlayerState(GameMusicPlayer* outer)
            : m_outer(outer)
        {
        }
        virtual void playClip(GameMusicClip* clip) = 0;
        virtual bool isPlaying() = 0;
        virtual void pause() = 0;
        virtual void resume() = 0;
        virtual void stop() = 0;

    protected:
        GameMusicPlayer* m_outer; // owns the state machine, so outlives the state
    };

    // Nothing plays; a clip request starts play.
    class PauseState : public GameMusicPlayerState {
    public:
        using GameMusicPlayerState::GameMusicPlayerState;
        void enter() override;
        void playClip(GameMusicClip* clip) override;
        bool isPlaying() override { return false; }
        void pause() override { }
        void resume() override;
        void stop() override;
    };

    // The current sound plays; a queued clip makes it fade out.
    class PlayState : public GameMusicPlayerState {
    public:
        using GameMusicPlayerState::GameMusicPlayerState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void playClip(GameMusicClip* clip) override;
        bool isPlaying() override { return true; }
        void pause() override;
        void resume() override;
        void stop() override;
    };

    // The current sound runs its fade-out; then the newest queued clip
    // starts.
    class StoppingState : public GameMusicPlayerState {
    public:
        using GameMusicPlayerState::GameMusicPlayerState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
        void playClip(GameMusicClip* clip) override;
        bool isPlaying() override;
        void pause() override;
        void resume() override { }
        void stop() override;
        void startNextClip();
    };

    GameMusicPlayer();
    ~GameMusicPlayer() override;

    GameMusicPlayer(const GameMusicPlayer&) = delete;
    GameMusicPlayer& operator=(const GameMusicPlayer&) = delete;

    void onUpdate(engine::UpdateContext* context);
    // A null clip is ignored.
    void playClip(GameMusicClip* clip);
    bool isPlaying();
    void resume();
    void stop();
    void changeState(GameMusicPlayerState* state);
    GameMusicPlayerState* getCurrentState();

    GameMusicClip* getCurrentClip() const { return m_curClip.get(); }
    simplesound::SoundHandle* getCurrentSound() const { return m_curSound; }
    size_t getQueueLength() const { return m_queue.size(); }

private:
    void clearQueue();

    RefPtr<GameMusicClip> m_curClip;
    // Owned by the sound system; given back through destroy().
    simplesound::SoundHandle* m_curSound;
    std::deque<RefPtr<GameMusicClip>> m_queue;
    RefPtr<AbstractStateMgr<GameMusicPlayerState>> m_stateMgr;
};
