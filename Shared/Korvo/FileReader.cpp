#include "Korvo/FileReader.h"

#include "Korvo/Exception.h"

#include <string>

namespace engine {

FileReader::FileReader(const char* path)
    : m_file(std::fopen(path, "rt"))
{
    if (!m_file)
        throw Exception(std::string("Unable to open file: ") + path);
}

FileReader::~FileReader()
{
    close();
}

bool FileReader::close()
{
    if (!m_file)
        return false;
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

int FileReader::read()
{
    return m_file ? std::fgetc(m_file) : -1;
}

int FileReader::read(char* buffer, int offset, int count)
{
    if (!m_file || count <= 0)
        return 0;
    return static_cast<int>(std::fread(buffer + offset, 1, static_cast<size_t>(count), m_file));
}

} // namespace engine
