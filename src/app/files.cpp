#include "app/files.h"

#include "app/gbk.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mmg {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now; false when the close reports an error (for a written file: data may be lost).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A new, empty file next to the target with a name of its own. Created with mode 0666 so the
// umask decides the permissions, as for any file the program would create directly.
int CreateTemporary(const Path& folder, Path& created) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            ".mobforge-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
        const Path candidate = folder / name;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The UTF-8 sequences of a string, each given to f; a byte that starts no valid sequence is
// given alone.
template <typename F> void ForEachUtf8Sequence(std::string_view s, F f) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + length > s.size()) length = 1;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) length = 1;
        f(s.substr(i, length));
        i += length;
    }
}

} // namespace

Path ProgramDirOfExecutable() {
    std::error_code ec;
    const Path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) return exe.parent_path();
    Path current = std::filesystem::current_path(ec);
    return ec ? Path(".") : current;
}

Path PluginRoot(const Path& programDir) {
    return programDir / "MythicMobs";
}
Path MobsFolder(const Path& programDir) {
    return PluginRoot(programDir) / "Mobs";
}
Path ItemsFolder(const Path& programDir) {
    return PluginRoot(programDir) / "Items";
}
Path SpawnsFolder(const Path& programDir) {
    return PluginRoot(programDir) / "RandomSpawns";
}
Path JoinPath(const Path& folder, const Path& name) {
    return folder / name;
}

std::optional<std::string> ReadWholeFile(const Path& path) {
    if (path.empty()) return std::nullopt;
    // O_NONBLOCK so that a named pipe cannot hang the program; it is refused below anyway.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool WriteWholeFile(const Path& path, const std::string& bytes) {
    if (path.empty() || !path.has_filename()) return false;
    const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
    Path temporary;
    Fd fd(CreateTemporary(folder, temporary));
    if (fd.get() < 0) return false;

    bool ok = WriteAll(fd.get(), bytes);
    // A file that is replaced keeps its permissions.
    struct stat old {};
    if (ok && ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    ok = ok && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable; the new file is complete whether or not this succeeds.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
    return true;
}

void DeleteFile(const Path& path) {
    if (!path.empty()) ::unlink(path.c_str());
}

bool CreateFolder(const Path& path) {
    if (path.empty()) return false;
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    std::error_code ec;
    return errno == EEXIST && std::filesystem::is_directory(path, ec);
}

void CreatePluginFolders(const Path& programDir) {
    CreateFolder(PluginRoot(programDir));
    CreateFolder(MobsFolder(programDir));
    CreateFolder(ItemsFolder(programDir));
    CreateFolder(SpawnsFolder(programDir));
}

std::optional<Path> FileForCode(const Path& folder, const Text& code, const std::string& extension) {
    // Checked on the decoded name: a GBK second byte may be 0x5C without being a "\".
    const std::optional<std::string> name = GbkToUtf8(code);
    if (!name) return std::nullopt;
    if (*name == "." || *name == "..") return std::nullopt;
    if (name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    return folder / (*name + extension);
}

Text PathForMessage(const Path& path) {
    const std::string& native = path.native();
    if (auto whole = Utf8ToGbk(native)) return *whole;
    Text out;
    ForEachUtf8Sequence(native, [&out](std::string_view sequence) {
        if (auto gbk = Utf8ToGbk(sequence))
            out += *gbk;
        else
            out += '?';
    });
    return out;
}

} // namespace mmg
