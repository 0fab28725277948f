/*
 * Keeps a list of texts in which each access to the list happens under one lock, so a call sees
 * the list either before or after another thread's change. Readers get copies or positions; a
 * position can be stale as soon as the call returns. Where storing or copying can throw, the
 * exception is caught outside the lock's scope, so the failure is reported with the lock already
 * released.
 */
#include "zorvik/base/SafeStringVector.h"

#include "zorvik/base/AutoLock.h"
#include "zorvik/base/ErrorText.h"

namespace Zorvik {

void CSafeStringVector::Clear() {
    CAutoLock hold(&lock_);
    texts_.clear();
}

int CSafeStringVector::PushBack(const std::string& text) {
    try {
        CAutoLock hold(&lock_);
        texts_.push_back(text);
        return 1;
    } catch (...) {
        ReportFailure("CSafeStringVector::PushBack", CurrentExceptionText());
        return 0;
    }
}

bool CSafeStringVector::InsertAt(int index, const std::string& text) {
    try {
        CAutoLock hold(&lock_);
        if (index < 0 || index > static_cast<int>(texts_.size())) return false;
        // Without a NUL, find gives npos and substr takes the whole text.
        texts_.insert(texts_.begin() + index, text.substr(0, text.find('\0')));
        return true;
    } catch (...) {
        ReportFailure("CSafeStringVector::InsertAt", CurrentExceptionText());
        return false;
    }
}

void CSafeStringVector::PopFront() {
    CAutoLock hold(&lock_);
    if (!texts_.empty()) texts_.erase(texts_.begin());
}

std::string CSafeStringVector::GetAt(int index) const {
    try {
        CAutoLock hold(&lock_);
        if (index < 0 || index >= static_cast<int>(texts_.size())) return std::string();
        return texts_[static_cast<size_t>(index)];
    } catch (...) {
        ReportFailure("CSafeStringVector::GetAt", CurrentExceptionText());
        return std::string();
    }
}

int CSafeStringVector::Count() const {
    CAutoLock hold(&lock_);
    return static_cast<int>(texts_.size());
}

int CSafeStringVector::Find(const std::string& text) const {
    CAutoLock hold(&lock_);
    for (size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i] == text) return static_cast<int>(i);
    }
    return -1;
}

std::string CSafeStringVector::GetText() const {
    try {
        CAutoLock hold(&lock_);
        std::string all;
        for (const std::string& text : texts_) {
            all += text;
            all += "\r\n";
        }
        return all;
    } catch (...) {
        ReportFailure("CSafeStringVector::GetText", CurrentExceptionText());
        return std::string();
    }
}

bool CSafeStringVector::GetText(std::string& out) const {
    // The other overload does the locking. False stands for an empty list as well as for a
    // failure; a list holding one empty text gives "\r\n" and so true.
    out = GetText();
    return !out.empty();
}

void CSafeStringVector::Split(const std::string& text, const std::string& separator) {
    try {
        // One lock for the whole replacement, so readers never see half of it.
        CAutoLock hold(&lock_);
        texts_.clear();
        if (text.empty() || separator.empty()) return;
        size_t from = 0;
        bool cut = false;
        // With "a,,b," and ",", the pieces are "a", "" and "b": from moves past each separator in
        // turn and ends at 5, the size of the text, so no last piece is added.
        for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
            texts_.push_back(text.substr(from, at - from));
            from = at + separator.size();
            cut = true;
        }
        if (!cut)
            texts_.push_back(text);
        else if (from < text.size())
            texts_.push_back(text.substr(from));
    } catch (...) {
        ReportFailure("CSafeStringVector::Split", CurrentExceptionText());
    }
}

bool CSafeStringVector::SplitLines(const std::string& text) {
    Split(text, "\n");
    return true;
}

}  // namespace Zorvik
