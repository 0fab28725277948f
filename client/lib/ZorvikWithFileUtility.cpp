/*
 * Finds a file's size through a shell pattern and works out how many segments cover a length.
 */
#include "client/lib/ZorvikWithFileUtility.h"

#include <glob.h>
#include <sys/stat.h>

namespace Client::Lib {

int64_t FileSizeOf(const std::string& path) {
    glob_t found{};
    int64_t size = -1;
    if (glob(path.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc && size < 0; ++i) {
            struct stat info {};
            if (stat(found.gl_pathv[i], &info) == 0 && S_ISREG(info.st_mode)) size = info.st_size;
        }
    }
    globfree(&found);
    return size;
}

int64_t DivCeil(int64_t a, int64_t b) {
    if (b == 0) return 0;
    // 10 by 4 gives 2 plus 1 for the remainder, so 3; 8 by 4 stays 2.
    return a / b + (a % b != 0 ? 1 : 0);
}

}  // namespace Client::Lib
