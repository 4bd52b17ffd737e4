#include "Korvo/sigslot.h"

#include <utility>

namespace sigslot {

HasSlots::HasSlots(const HasSlots& other)
{
    for (_signal_base* sender : other.m_senders) {
        sender->slotDuplicate(&other, this);
        m_senders.insert(sender);
    }
}

HasSlots::~HasSlots()
{
    // Taken out first so that nothing a signal does can reach the set while
    // it is walked.
    std::set<_signal_base*> senders;
    senders.swap(m_senders);
    for (_signal_base* sender : senders)
        sender->slotDisconnect(this);
}

} // namespace sigslot
