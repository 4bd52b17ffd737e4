#pragma once

#include "Korvo/RandomAccessInputStream.h"

#include <cstdio>
#include <string>

namespace sdldriver {

// The platform's random-access byte stream over a plain file.
class FileInputStream : public engine::RandomAccessInputStream {
public:
    FileInputStream();
    ~FileInputStream() override;

    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    // Opens root + path for reading bytes, backslashes taken as slashes.
    // Reports the failure on the error output and throws an Exception with an
    // empty message when the file cannot be opened.
    void open(const std::string& root, const std::string& path);

    int read(void* buffer, int count) override;
    bool close() override;
    bool seek(int offset, int whence) override;
    int tell() override;

private:
    std::FILE* m_file;
};

} // namespace sdldriver
