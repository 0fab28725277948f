/*
 * Wraps one C stream that is opened in the constructor and closed in the destructor. Reads, writes
 * and seeks share the stream's single position, so their order matters.
 */
#include "control/zorvik/FileObject.h"

#include <algorithm>

namespace Zorvik {

CFileObject::CFileObject(const std::string& path, const char* mode) : path_(path) {
    if (mode) file_ = std::fopen(path.c_str(), mode);
}

CFileObject::~CFileObject() {
    if (file_) std::fclose(file_);
}

int64_t CFileObject::Tell() { return file_ ? static_cast<int64_t>(ftello(file_)) : -1; }

bool CFileObject::Seek(int64_t offset, int origin) {
    return file_ && fseeko(file_, static_cast<off_t>(offset), origin) == 0;
}

int CFileObject::Read(void* buffer, size_t size) {
    if (!file_) return -1;
    // A size of 0 answers 1, because nothing was asked for and nothing is short.
    return std::fread(buffer, 1, size, file_) == size ? 1 : 0;
}

int CFileObject::Write(const void* buffer, size_t size) {
    if (!file_) return -1;
    return std::fwrite(buffer, 1, size, file_) == size ? 1 : 0;
}

int64_t CFileObject::ReadString(std::string& text, size_t count) {
    text.clear();
    if (!file_) return -1;
    char chunk[kChunk];
    while (text.size() < count) {
        // A count of 5000 is read as 4096 and then 904 bytes.
        size_t want = std::min(kChunk, count - text.size());
        size_t got = std::fread(chunk, 1, want, file_);
        text.append(chunk, got);
        // A short chunk means end of file or an error; the bytes read so far are kept and counted
        // either way.
        if (got < want) break;
    }
    return static_cast<int64_t>(text.size());
}

int64_t CFileObject::WriteString(const std::string& text, size_t count) {
    if (!file_) return -1;
    // Never past the end of the text.
    count = std::min(count, text.size());
    size_t done = 0;
    while (done < count) {
        size_t want = std::min(kChunk, count - done);
        size_t put = std::fwrite(text.data() + done, 1, want, file_);
        done += put;
        // Stops at the first short write, and done then tells the caller how much was accepted.
        if (put < want) break;
    }
    return static_cast<int64_t>(done);
}

}  // namespace Zorvik
