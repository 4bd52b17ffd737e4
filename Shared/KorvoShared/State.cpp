#include "KorvoShared/State.h"

void State::enter()
{
}

void State::exit()
{
}

void State::update(engine::UpdateContext*)
{
}

void State::onEvent(const std::string&)
{
}
