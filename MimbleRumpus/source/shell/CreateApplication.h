#pragma once

namespace engine {
class Application;
}

// The game's application object, made once at start-up; the platform owns
// it and deletes it after its shutdown.
engine::Application* createApplication();
