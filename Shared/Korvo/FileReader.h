#pragma once

#include "Korvo/Reader.h"

#include <cstdio>

namespace engine {

// Reads the characters of a plain text file.
class FileReader : public Reader {
public:
    // Throws Exception("Unable to open file: " + path) when the file cannot
    // be opened.
    explicit FileReader(const char* path);
    ~FileReader() override;

    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool close() override;
    int read() override;
    int read(char* buffer, int offset, int count) override;

private:
    std::FILE* m_file;
};

} // namespace engine
