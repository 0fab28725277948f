#pragma once
// The ordered list of texts behind the message body, the log cleaner and the
// database linkers, with its own critical section. Texts are byte strings.
// No operation throws: a failure gives the neutral result noted beside it.

#include "zorvik/base/CriticalSection.h"

#include <string>
#include <vector>

namespace Zorvik {

class CSafeStringVector {
public:
    CSafeStringVector() = default;
    CSafeStringVector(const CSafeStringVector&) = delete;
    CSafeStringVector& operator=(const CSafeStringVector&) = delete;

    // Every method may be called from any thread.
    void Clear();
    // 1, or 0 when the text could not be stored.
    int PushBack(const std::string& text);
    // Inserts text (up to its first NUL byte) before position index; index
    // equal to Count() appends. False, and nothing changed, when index is
    // outside 0..Count().
    bool InsertAt(int index, const std::string& text);
    // Removes the first text when there is one.
    void PopFront();
    // A copy of the text at index (from 0); "" when index is out of range.
    std::string GetAt(int index) const;
    int Count() const;
    // Position of the first text equal to text (same bytes); -1 when none.
    int Find(const std::string& text) const;
    // Every text followed by CR LF; "" for an empty list.
    std::string GetText() const;
    // Same, into out; true when the result is not empty.
    bool GetText(std::string& out) const;
    // Replaces the contents with the pieces of text cut at every separator: a
    // text without separator gives itself, a trailing separator gives no empty
    // last piece, an empty text or separator gives nothing.
    void Split(const std::string& text, const std::string& separator);
    // Split(text, "\n"): a CR before each LF stays at the end of its piece.
    bool SplitLines(const std::string& text);

private:
    std::vector<std::string> texts_;  // guarded by lock_
    mutable CCriticalSection lock_;
};

}  // namespace Zorvik
