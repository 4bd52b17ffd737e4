#include "Korvo/sdldriver/FileInputStream.h"

#include "Korvo/Engine.h"
#include "Korvo/Exception.h"

#include <algorithm>

namespace sdldriver {

FileInputStream::FileInputStream()
    : m_file(nullptr)
{
}

FileInputStream::~FileInputStream()
{
    if (m_file)
        std::fclose(m_file);
}

void FileInputStream::open(const std::string& root, const std::string& path)
{
    std::string full = root + path;
    std::replace(full.begin(), full.end(), '\\', '/');
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(full.c_str(), "rb");
    if (!m_file) {
        if (engine::Engine* engine = engine::Engine::getInstance())
            engine->errorPrintf("Failed to open file: %s\n", full.c_str());
        throw engine::Exception();
    }
}

int FileInputStream::read(void* buffer, int count)
{
    if (!m_file || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), m_file));
}

bool FileInputStream::close()
{
    if (!m_file)
        return false;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

bool FileInputStream::seek(int offset, int whence)
{
    if (!m_file)
        return false;
    int origin;
    switch (whence) {
    case 0:
        origin = SEEK_SET;
        break;
    case 1:
        origin = SEEK_CUR;
        break;
    case 2:
        origin = SEEK_END;
        break;
    default:
        return false;
    }
    return std::fseek(m_file, offset, origin) == 0;
}

int FileInputStream::tell()
{
    if (!m_file)
        return -1;
    return static_cast<int>(std::ftell(m_file));
}

} // namespace sdldriver
