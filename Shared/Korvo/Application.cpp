#include "Korvo/Application.h"

namespace engine {

Application::~Application() = default;

} // namespace engine
