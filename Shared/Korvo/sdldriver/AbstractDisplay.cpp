#include "Korvo/sdldriver/AbstractDisplay.h"

#include <atomic>

namespace sdldriver {

namespace {

uint64_t nextLossStamp()
{
    static std::atomic<uint64_t> next { 1 };
    return next.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

AbstractDisplay::AbstractDisplay()
    : m_lossStamp(nextLossStamp())
{
}

AbstractDisplay::~AbstractDisplay() = default;

void AbstractDisplay::pictureLost()
{
    m_lossStamp = nextLossStamp();
}

} // namespace sdldriver
