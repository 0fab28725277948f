#pragma once
// Keeps a second copy of the service from running over the same home folder:
// an exclusive flock on "<home>/run/MarluneService.lock" (the lock file is
// named after the service). The lock is per home folder, so tests that give
// every service a fresh home folder never block each other, while two starts
// over one installation's data (database, logs) cannot both run. The kernel
// drops the lock when the process ends, however it ends.

#include <string>

namespace Service {

class CSingleInstance {
public:
    // Main thread, before anything else starts.
    explicit CSingleInstance(const std::string& name);
    ~CSingleInstance();

    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // True when this process holds the lock; false when another one does or
    // the lock file cannot be made (Error() says which call failed).
    bool Acquire();
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    int fd_ = -1;
};

}  // namespace Service
