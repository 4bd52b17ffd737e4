#pragma once

#include "Korvo/Object.h"
#include "Korvo/RefPtr.h"
#include "Korvo/Runnable.h"

#include <cstdint>

namespace engine {

// A thread object that runs a Runnable. The platform creates it unstarted;
// start() starts it once. The runnable is held until the thread object goes.
class Thread : public Object, public Runnable {
public:
    explicit Thread(Runnable* runnable);
    ~Thread() override;

    virtual bool start() = 0;
    // The thread body.
    int32_t run() override = 0;

protected:
    RefPtr<Runnable> m_runnable;
};

} // namespace engine
