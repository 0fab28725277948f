#pragma once
// A fresh folder of one's own under the system's temporary folder ($TMPDIR,
// else /tmp), removed with everything in it when the object goes. A test
// that failed may keep its folder for a look afterwards: see KeepWhen and
// KeepFailedTestFolders.cpp. Any thread may create one; one thread at a time
// uses an object.

#include <string>

namespace Marlune::Test {

class TempFolder {
public:
    // Asked when a folder goes: true keeps it (and says so on stderr).
    using KeepWhen = bool (*)();

    // <tmp>/<prefix>-XXXXXX, made by mkdtemp (so no one else's), with its
    // links resolved. Throws std::runtime_error naming the call that failed
    // and why when no folder can be made.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing "/".
    const std::string& Path() const { return path_; }
    // <folder>/<relative>.
    std::string File(const std::string& relative) const { return path_ + "/" + relative; }

    // This folder stays when the object goes, whatever KeepWhen says.
    void Keep() { keep_ = true; }

    // Installed once, before any folder goes (a static initializer of the
    // test program): nothing is kept by default, a program without tests
    // (the benchmarks) installs nothing.
    static void SetKeepWhen(KeepWhen keepWhen);

private:
    std::string path_;
    bool keep_ = false;
};

}  // namespace Marlune::Test
