#include "Korvo/FileWriter.h"

#include "Korvo/Exception.h"

namespace engine {

FileWriter::FileWriter(const char* path)
    : m_file(std::fopen(path, "w+t"))
    , m_failed(false)
{
    if (!m_file)
        throw Exception("Unable to open file");
}

FileWriter::~FileWriter()
{
    close();
}

bool FileWriter::close()
{
    if (!m_file)
        return false;
    // Buffered data reaches the disk only at fclose, so its answer counts too.
    const bool ok = !m_failed && !std::ferror(m_file);
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok && closed;
}

int FileWriter::write(const void* buffer, int count)
{
    if (!m_file) {
        m_failed = true;
        return 0;
    }
    if (count <= 0)
        return 0;
    const size_t written = std::fwrite(buffer, 1, static_cast<size_t>(count), m_file);
    if (written != static_cast<size_t>(count))
        m_failed = true;
    return static_cast<int>(written);
}

} // namespace engine
