#include "Korvo/Exception.h"

namespace engine {

Exception::~Exception() = default;

const char* Exception::what() const noexcept
{
    return m_message.c_str();
}

} // namespace engine
