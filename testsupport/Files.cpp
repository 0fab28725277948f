#include "testsupport/Files.h"

#include <fstream>
#include <iterator>

namespace Marlune::Test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace Marlune::Test
