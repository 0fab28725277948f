/*
 * Appends one line per call to a log file named by the environment, and turns message bodies into
 * text fit for such a line. The file is opened and closed for each line, so a reader sees finished
 * lines while the plug-in still runs.
 */
#include "plugins/sim/SimJournal.h"

#include "zorvik/base/Pack.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace Plugins::Sim {

void Journal(const std::string& line) {
    const char* path = std::getenv("KOVI_SIM_LOG");
    if (!path || !*path) return;
    static std::mutex lock;
    // Keeps the lines of different threads apart; the file descriptor is local to each call.
    std::lock_guard guard(lock);
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::string text = "SIM " + line + "\n";
    ssize_t written = write(fd, text.data(), text.size());
    (void)written;
    close(fd);
}

std::string JournalFields(const std::string& body) {
    Zorvik::CPack pack;
    pack.LoadFromText(body);
    std::string text;
    for (int index = 0; index < pack.GetFieldCount(); ++index) {
        const std::string name = pack.GetFieldName(index);
        // The value is replaced but the name stays, so a test can still see that the field was
        // sent.
        bool secret = name.find("Pwd") != std::string::npos || name.find("Password") != std::string::npos;
        text += (text.empty() ? "" : " ") + name + "=" + (secret ? "***" : pack.GetFieldValue(name, 1));
    }
    return text;
}

}  // namespace Plugins::Sim
