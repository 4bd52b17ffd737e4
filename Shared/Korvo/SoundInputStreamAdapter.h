#pragma once

#include "Korvo/Object.h"
#include "Korvo/RandomAccessInputStream.h"
#include "Korvo/RefPtr.h"
#include "SimpleSound/ISoundInputStream.h"

// An engine stream seen by the sound library. Both interfaces share the one
// engine::Object count.
class SoundInputStreamAdapter : public engine::Object, public simplesound::ISoundInputStream {
public:
    explicit SoundInputStreamAdapter(engine::RandomAccessInputStream* stream);
    ~SoundInputStreamAdapter() override;

    int read(void* buffer, int bytes) override;
    int seek(int offset, int whence) override;
    int tell() override;
    int close() override;
    int addRef() override;
    int release() override;

private:
    RefPtr<engine::RandomAccessInputStream> m_stream;
};
