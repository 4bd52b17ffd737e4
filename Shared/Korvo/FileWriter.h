#pragma once

#include "Korvo/Object.h"
#include "Korvo/Writer.h"

#include <cstdio>

namespace engine {

// Writes a plain file (created or truncated). A lost write is never silent:
// write answers the bytes that were taken, and close answers false when any
// write fell short or the final flush failed.
class FileWriter : public Object, public Writer {
public:
    // Throws Exception("Unable to open file") when the file cannot be opened.
    explicit FileWriter(const char* path);
    ~FileWriter() override;

    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    bool close() override;
    int write(const void* buffer, int count) override;

private:
    std::FILE* m_file;
    bool m_failed;
};

} // namespace engine
