#include "support/temp_dir.h"

#include "support/platform.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace mmg::test {

TempDir::TempDir() {
#ifdef _WIN32
    // No mkdtemp: a random name that no other folder has yet.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path candidate =
            std::filesystem::temp_directory_path() / ("mmg-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("no fresh temporary folder");
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "mmg-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
#endif
}

#ifdef _WIN32
namespace {

// Links first, while what they lead to is still there: Wine sees no file in a host link that
// leads nowhere, cannot remove it, and std::filesystem::remove_all then never ends.
void RemoveLinks(const Path& folder) {
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (IsSymlink(it->path()))
            std::filesystem::remove(it->path(), ec);
        else if (it->is_directory(ec))
            RemoveLinks(it->path());
    }
}

} // namespace
#endif

TempDir::~TempDir() {
    std::error_code ec;
#ifdef _WIN32
    RemoveLinks(m_path);
#endif
    // Tests may take write permission away; give it back so the folder can go.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFileForTest(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace mmg::test
