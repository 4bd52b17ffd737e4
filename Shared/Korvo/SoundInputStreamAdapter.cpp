#include "Korvo/SoundInputStreamAdapter.h"

SoundInputStreamAdapter::SoundInputStreamAdapter(engine::RandomAccessInputStream* stream)
    : m_stream(stream)
{
}

SoundInputStreamAdapter::~SoundInputStreamAdapter() = default;

int SoundInputStreamAdapter::read(void* buffer, int bytes)
{
    return m_stream->read(buffer, bytes);
}

int SoundInputStreamAdapter::seek(int offset, int whence)
{
    return m_stream->seek(offset, whence) ? 0 : -1;
}

int SoundInputStreamAdapter::tell()
{
    return m_stream->tell();
}

int SoundInputStreamAdapter::close()
{
    return m_stream->close() ? 0 : -1;
}

int SoundInputStreamAdapter::addRef()
{
    return engine::Object::addRef();
}

int SoundInputStreamAdapter::release()
{
    return engine::Object::release();
}
