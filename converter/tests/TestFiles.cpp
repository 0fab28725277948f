/*
 * Produces the recordings the tests work on and runs the outside programs they need.
 * GeneratedInput takes a per-file lock, returns the recording if it is there, and otherwise has
 * RunProgram start streamgen and renames the finished result into place. ProbeStreams uses the
 * same RunProgram for ffprobe and splits its text into maps.
 */
#include "converter/tests/TestFiles.h"

#include "testsupport/Programs.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ConvexaTest {

namespace {

std::string BinDir() { return Marlune::Test::ProgramFolder(); }

// An exclusive lock between processes that lasts as long as the object. Closing the descriptor
// releases it, so the lock also goes if the process dies.
class CFileLock {
public:
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the lock
    // for as long as that program runs.
    explicit CFileLock(const std::string& path) : fd_(open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644)) {
        if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) throw std::runtime_error("flock(" + path + ") failed");
    }
    ~CFileLock() { close(fd_); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

private:
    int fd_;
};

}  // namespace

// Only name identifies a recording: a later call with the same name but other seconds or args gets
// the existing file, so each variant needs its own name.
std::string GeneratedInput(const std::string& name, int seconds, const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(BinDir()).parent_path() / "tests" / "convexa-inputs";
    fs::create_directories(folder);
    const std::string file = (folder / name).string();
    // Taken before the existence check; otherwise two processes could both find the file missing
    // and write the same .part file.
    CFileLock lock(file + ".lock");
    if (fs::exists(file)) return file;
    std::vector<std::string> argv{BinDir() + "/streamgen", file + ".part", std::to_string(seconds)};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = -1;
    RunProgram(argv, &status);
    if (status != 0) throw std::runtime_error("streamgen failed for " + name);
    // The final name appears only after streamgen has succeeded, which is why existence alone is
    // enough for the check above.
    fs::rename(file + ".part", file);
    return file;
}

std::string RunProgram(const std::vector<std::string>& argv, int* status) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid == 0) {
        // The child's output goes into the pipe and its error text to /dev/null, so messages never
        // mix with the returned output.
        dup2(fds[1], STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        close(fds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails, and reported as exit status 127. _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report the end of the output.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int st = 0;
    // Waiting comes after the pipe is drained: a child with more output than the pipe holds would
    // block, and waiting first would hang both.
    waitpid(pid, &st, 0);
    // A program ended by a signal has no exit status and is reported as -1.
    if (status != nullptr) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& file) {
    std::string out = RunProgram({"ffprobe", "-v", "error", "-show_entries",
                                  "stream=codec_type,codec_name,codec_tag_string,width,height,duration,nb_frames,"
                                  "r_frame_rate,sample_rate",
                                  "-of", "compact=p=0", file});
    std::vector<std::map<std::string, std::string>> streams;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|')) {
            // Splits at the first "=", so "width=352" gives width and 352, and a value may itself
            // contain "=".
            size_t eq = part.find('=');
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        if (!fields.empty()) streams.push_back(fields);
    }
    return streams;
}

std::vector<unsigned char> ReadFile(const std::string& file) {
    // A file that can't be opened gives an empty vector, not an error.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ConvexaTest
