#pragma once
// A named file held open as a C stream for the object's life. One caller at
// a time.

#include <cstdint>
#include <cstdio>
#include <string>

namespace Zorvik {

class CFileObject {
public:
    static constexpr size_t kChunk = 4096;

    // mode: a C fopen mode ("rb", "wb", "ab+"); a failed open leaves the
    // object not open.
    CFileObject(const std::string& path, const char* mode);
    ~CFileObject();
    CFileObject(const CFileObject&) = delete;
    CFileObject& operator=(const CFileObject&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Position; -1 when not open.
    int64_t Tell();
    bool Seek(int64_t offset, int origin);
    // 1 the whole block, 0 short or error, -1 not open.
    int Read(void* buffer, size_t size);
    int Write(const void* buffer, size_t size);
    // Up to count bytes in chunks of kChunk; the bytes read, -1 not open.
    int64_t ReadString(std::string& text, size_t count);
    // The first count bytes of text (at most its length) in chunks; the bytes
    // written, -1 not open.
    int64_t WriteString(const std::string& text, size_t count);

private:
    std::string path_;
    FILE* file_ = nullptr;
};

}  // namespace Zorvik
