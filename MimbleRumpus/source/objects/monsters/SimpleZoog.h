#pragma once

#include "objects/GameObjKind.h"
#include "objects/monsters/GenericZoog.h"

// The plain wandering or chasing monster and the base of most other kinds.
// It starts with its type's first movement definition and stands still while
// the game manager has the monsters paused.
class SimpleZoog : public GenericZoog {
public:
    // The play state of every kind built on this one that brings none of
    // its own: it honours the pause and starts with definition 0.
    class PlayState : public GenericZoog::PlayState {
    public:
        using GenericZoog::PlayState::PlayState;
        void enter() override;
        void update(engine::UpdateContext* context) override;
    };

    explicit SimpleZoog(Level* owner);
    ~SimpleZoog() override;

    GAME_OBJ_KIND(SimpleZoog)
    void createStates() override;
};
