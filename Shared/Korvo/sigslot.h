#pragma once

// Typed signals and slots. A signal keeps an ordered list of connections, each
// naming one receiver and one of its member functions; every receiver derives
// from sigslot::HasSlots, which remembers the signals that point at it, so that
// destroying either side removes the connections between them.
//
// Single-threaded: nothing here locks.
//
// Emission is re-entrant. While a signal is emitting, removed connections are
// only flagged and are purged when the outermost emission returns, so a slot
// may disconnect itself or others, destroy receivers, connect new ones, emit
// again or even destroy the signal without the walk touching freed memory.
// Connections made during an emission are first called by the next one.

#include <cassert>
#include <iterator>
#include <list>
#include <memory>
#include <set>

namespace sigslot {

class HasSlots;

class _signal_base {
public:
    // Removes every connection to the receiver; leaves the receiver's own list
    // of senders alone (its caller is the receiver's destructor).
    virtual void slotDisconnect(HasSlots* receiver) = 0;
    // Appends, for every connection to oldReceiver, the same connection to
    // newReceiver: a copied receiver takes over the original's connections.
    virtual void slotDuplicate(const HasSlots* oldReceiver, HasSlots* newReceiver) = 0;

    virtual ~_signal_base() = default;
};

class HasSlots {
public:
    HasSlots() = default;
    // A copy is connected wherever the original is.
    HasSlots(const HasSlots& other);
    // Assignment would either leave this receiver listed with signals it has
    // no connection to or silently drop its connections; nothing needs it.
    HasSlots& operator=(const HasSlots&) = delete;
    virtual ~HasSlots();

    void signalConnect(_signal_base* sender) { m_senders.insert(sender); }
    void signalDisconnect(_signal_base* sender) { m_senders.erase(sender); }
    // Whether the signal still calls this receiver.
    bool isConnectedTo(const _signal_base* sender) const
    {
        return m_senders.count(const_cast<_signal_base*>(sender)) != 0;
    }

private:
    std::set<_signal_base*> m_senders;
};

template <class... Args> class _connection_base {
public:
    virtual ~_connection_base() = default;
    virtual HasSlots* getDest() const = 0;
    virtual void emit(Args... args) = 0;
    virtual _connection_base* clone() const = 0;
    virtual _connection_base* duplicate(HasSlots* newDest) const = 0;
};

using _connection_base0 = _connection_base<>;
template <class A1> using _connection_base1 = _connection_base<A1>;
template <class A1, class A2> using _connection_base2 = _connection_base<A1, A2>;

template <class Dest, class... Args> class _connection : public _connection_base<Args...> {
public:
    using Member = void (Dest::*)(Args...);

    _connection(HasSlots* object, Member member)
        : m_object(object)
        , m_member(member)
    {
    }

    HasSlots* getDest() const override { return m_object; }
    // The receiver is converted back to its own class only when it is
    // called: a receiver being copied gets its connections from the HasSlots
    // constructor, before it is a Dest.
    void emit(Args... args) override { (static_cast<Dest*>(m_object)->*m_member)(args...); }
    _connection_base<Args...>* clone() const override { return new _connection(*this); }
    _connection_base<Args...>* duplicate(HasSlots* newDest) const override
    {
        return new _connection(newDest, m_member);
    }

private:
    HasSlots* m_object;
    Member m_member;
};

template <class Dest> using _connection0 = _connection<Dest>;
template <class Dest, class A1> using _connection1 = _connection<Dest, A1>;
template <class Dest, class A1, class A2> using _connection2 = _connection<Dest, A1, A2>;

// The list handling shared by every arity.
template <class... Args> class _signal_impl : public _signal_base {
public:
    using connection_type = _connection_base<Args...>;

    _signal_impl() = default;

    // A copied signal is connected to the same receivers.
    _signal_impl(const _signal_impl& other)
        : _signal_base()
    {
        for (const Slot& slot : other.m_connectedSlots) {
            if (!slot.live)
                continue;
            m_connectedSlots.push_back(Slot(slot.connection->clone()));
            slot.connection->getDest()->signalConnect(this);
        }
    }
    _signal_impl& operator=(const _signal_impl&) = delete;

    ~_signal_impl() override
    {
        // A slot may destroy the signal it is called by: tell every running
        // emission to stop before the connections go.
        if (m_liveness) {
            m_liveness->destroyed = true;
            Liveness::release(m_liveness);
        }
        m_emitDepth = 0;
        disconnectAll();
    }

    // Removes the first connection to the receiver. The signal stays in the
    // receiver's senders while another connection to it remains.
    void disconnect(HasSlots* receiver)
    {
        auto it = findLive(m_connectedSlots.begin(), receiver);
        if (it == m_connectedSlots.end())
            return;
        remove(it);
        if (findLive(m_connectedSlots.begin(), receiver) == m_connectedSlots.end())
            receiver->signalDisconnect(this);
    }

    void disconnectAll()
    {
        for (auto it = m_connectedSlots.begin(); it != m_connectedSlots.end(); ++it) {
            if (it->live)
                it->connection->getDest()->signalDisconnect(this);
        }
        if (m_emitDepth > 0) {
            for (Slot& slot : m_connectedSlots)
                slot.live = false;
            m_purgePending = true;
        } else {
            m_connectedSlots.clear();
        }
    }

    void slotDisconnect(HasSlots* receiver) override
    {
        for (auto it = findLive(m_connectedSlots.begin(), receiver); it != m_connectedSlots.end();) {
            auto next = findLive(std::next(it), receiver);
            remove(it);
            it = next;
        }
    }

    void slotDuplicate(const HasSlots* oldReceiver, HasSlots* newReceiver) override
    {
        if (m_connectedSlots.empty())
            return;
        // Only the connections present now; the ones appended here are not
        // looked at again.
        const auto last = std::prev(m_connectedSlots.end());
        for (auto it = m_connectedSlots.begin();; ++it) {
            if (it->live && it->connection->getDest() == oldReceiver)
                m_connectedSlots.push_back(Slot(it->connection->duplicate(newReceiver)));
            if (it == last)
                break;
        }
    }

protected:
    void addConnection(connection_type* connection)
    {
        HasSlots* dest = connection->getDest();
        m_connectedSlots.push_back(Slot(connection));
        dest->signalConnect(this);
    }

    void emitAll(Args... args)
    {
        if (m_connectedSlots.empty())
            return;
        Emission emission(this);
        // Connections appended by the slots start after this one.
        const auto last = std::prev(m_connectedSlots.end());
        for (auto it = m_connectedSlots.begin();; ++it) {
            if (it->live) {
                it->connection->emit(args...);
                if (emission.signalDestroyed())
                    return;
            }
            if (it == last)
                break;
        }
    }

private:
    struct Slot {
        explicit Slot(connection_type* c)
            : connection(c)
        {
        }
        std::unique_ptr<connection_type> connection;
        // False once removed during an emission; the entry is freed after it.
        bool live = true;
    };
    using SlotList = std::list<Slot>;

    // Outlives the signal while an emission runs, so that the emission can
    // learn that a slot destroyed the signal. Made at the first emission;
    // the signal and every running emission each hold it once.
    struct Liveness {
        unsigned holders = 1;
        bool destroyed = false;

        static void release(Liveness* l)
        {
            if (--l->holders == 0)
                delete l;
        }
    };

    // One running emission. Entries are never unlinked while one runs, so
    // the walk's iterators stay valid; the outermost one purges the removed
    // entries when it ends, also when a slot throws.
    class Emission {
    public:
        explicit Emission(_signal_impl* s)
            : m_signal(s)
        {
            if (!s->m_liveness)
                s->m_liveness = new Liveness;
            m_liveness = s->m_liveness;
            ++m_liveness->holders;
            ++s->m_emitDepth;
        }
        ~Emission()
        {
            const bool destroyed = m_liveness->destroyed;
            Liveness::release(m_liveness);
            if (destroyed)
                return;
            if (--m_signal->m_emitDepth == 0 && m_signal->m_purgePending)
                m_signal->purge();
        }
        Emission(const Emission&) = delete;
        Emission& operator=(const Emission&) = delete;

        bool signalDestroyed() const { return m_liveness->destroyed; }

    private:
        _signal_impl* m_signal;
        Liveness* m_liveness;
    };

    typename SlotList::iterator findLive(typename SlotList::iterator from, const HasSlots* receiver)
    {
        for (; from != m_connectedSlots.end(); ++from) {
            if (from->live && from->connection->getDest() == receiver)
                break;
        }
        return from;
    }

    void remove(typename SlotList::iterator it)
    {
        if (m_emitDepth > 0) {
            it->live = false;
            m_purgePending = true;
        } else {
            m_connectedSlots.erase(it);
        }
    }

    void purge()
    {
        m_connectedSlots.remove_if([](const Slot& slot) { return !slot.live; });
        m_purgePending = false;
    }

    SlotList m_connectedSlots;
    Liveness* m_liveness = nullptr;
    // Emissions running now, nested ones included.
    int m_emitDepth = 0;
    bool m_purgePending = false;
};

class _signal_base0 : public _signal_impl<> { };

template <class A1> class _signal_base1 : public _signal_impl<A1> {
};

template <class A1, class A2> class _signal_base2 : public _signal_impl<A1, A2> {
};

class signal0 : public _signal_base0 {
public:
    // The receiver may be of a class derived from the member's own class.
    template <class Dest, class Receiver> void connect(Receiver* object, void (Dest::*member)())
    {
        Dest* receiver = object;
        assert(receiver && member);
        addConnection(new _connection0<Dest>(receiver, member));
    }

    void emit() { emitAll(); }
};

template <class A1> class signal1 : public _signal_base1<A1> {
public:
    // The receiver may be of a class derived from the member's own class.
    template <class Dest, class Receiver> void connect(Receiver* object, void (Dest::*member)(A1))
    {
        Dest* receiver = object;
        assert(receiver && member);
        this->addConnection(new _connection1<Dest, A1>(receiver, member));
    }

    void emit(A1 a1) { this->emitAll(a1); }
};

template <class A1, class A2> class signal2 : public _signal_base2<A1, A2> {
public:
    // The receiver may be of a class derived from the member's own class.
    template <class Dest, class Receiver> void connect(Receiver* object, void (Dest::*member)(A1, A2))
    {
        Dest* receiver = object;
        assert(receiver && member);
        this->addConnection(new _connection2<Dest, A1, A2>(receiver, member));
    }

    void emit(A1 a1, A2 a2) { this->emitAll(a1, a2); }
};

} // namespace sigslot
