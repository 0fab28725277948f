#pragma once
// A fresh temporary home folder for one test: MARLUNE_HOME points at it
// while the object lives; the folder is removed afterwards.

#include "testsupport/TempFolder.h"

#include <string>

namespace ControlTest {

class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    // The folder, without a trailing "/".
    const std::string& Path() const { return folder_.Path(); }
    // Copies a file to <home>/<relative>, creating the folders on the way.
    void CopyIn(const std::string& source, const std::string& relative) const;
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;
    // The service address the client keeps in Marlune.reg after a login.
    void WriteService(const std::string& host, int port) const;

private:
    Marlune::Test::TempFolder folder_{"pellix"};
};

}  // namespace ControlTest
