#include "Korvo/Thread.h"

namespace engine {

Thread::Thread(Runnable* runnable)
    : m_runnable(runnable)
{
}

Thread::~Thread() = default;

} // namespace engine
