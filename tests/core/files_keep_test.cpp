// What a replaced file keeps on POSIX file systems beyond the plain mode: access lists and extended
// attributes; file systems without modes (FAT through FUSE); folders with the append-only
// attribute. Each case runs as root and as nobody when the tests run as root; mounts and
// attributes that need root are made here, on a loop-mounted ext4 image where the temporary
// folder's file system lacks them.

#include "core/files.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <set>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace mmg {
namespace {

namespace fs = std::filesystem;
using test::ReadFileForTest;
using test::TempDir;

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// What a command prints.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        std::array<char, 4096> buffer{};
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
            out.append(buffer.data(), got);
        ::pclose(pipe);
    }
    return out;
}

std::string Quoted(const Path& path) {
    return "'" + path.string() + "'";
}

bool OnPath(const std::string& program) {
    return Shell("command -v " + program);
}

const bool kRoot = ::geteuid() == 0;

// Who writes: root and nobody when the tests run as root, else the user running them.
struct Writer {
    const char* name;
    uid_t uid;
};
std::vector<Writer> Writers() {
    if (kRoot) return {{"root", 0}, {"nobody", 65534}};
    return {{"the user", ::geteuid()}};
}

// Writes folder/<code>.yml as the writer: in this process when it is who runs the tests, else
// through write_as_user under setpriv. True when the file was written.
// What the writer was told, "done" when the file was written.
std::string ShownTo(const Writer& writer, const Path& folder, const std::string& code,
                    const std::string& content) {
    const std::string id = std::to_string(writer.uid);
    return Output("setpriv --reuid=" + id + " --regid=" + id + " --clear-groups " MMG_WRITE_AS_USER " " +
                  Quoted(folder) + " " + code + " '" + content + "'");
}

bool WriteAs(const Writer& writer, const Path& folder, const std::string& code, const std::string& content) {
    if (writer.uid == ::geteuid()) return !WriteWholeFile(folder / (code + ".yml"), content);
    const std::string shown = ShownTo(writer, folder, code, content);
    EXPECT_EQ(shown, "done");
    return shown == "done";
}

void Own(const Path& path, const Writer& writer) {
    ASSERT_EQ(::chown(path.c_str(), writer.uid, writer.uid), 0) << path;
}

// A fresh folder on a file system that has what probe asks of it: in the temporary folder, or,
// where its file system lacks that and the tests run as root, on an ext4 image mounted through a
// loop device. Every writer can reach it.
class FolderWith {
public:
    explicit FolderWith(bool (*probe)(const Path&)) {
        fs::permissions(m_tmp.path(), fs::perms(0755));
        m_path = m_tmp.path() / "Mobs";
        fs::create_directory(m_path);
        if (probe(m_path)) return;
        m_why = "the temporary folder's file system lacks it";
        if (!kRoot) return;
        const Path image = m_tmp.path() / "ext4.img";
        std::ofstream(image).close();
        fs::resize_file(image, 32 << 20);
        if (!Shell("mkfs.ext4 -q -F " + Quoted(image)) ||
            !Shell("mount -o loop " + Quoted(image) + " " + Quoted(m_path))) {
            m_why += ", and no ext4 image could be loop-mounted";
            return;
        }
        m_mounted = true;
        fs::remove(m_path / "lost+found");
        fs::permissions(m_path, fs::perms(0755));
        if (!probe(m_path))
            m_why += ", and so does ext4";
        else
            m_why.clear();
    }
    ~FolderWith() {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    FolderWith(const FolderWith&) = delete;
    FolderWith& operator=(const FolderWith&) = delete;
    const Path& path() const { return m_path; }
    // Empty when the folder has what was asked.
    const std::string& why() const { return m_why; }

private:
    TempDir m_tmp;
    Path m_path;
    bool m_mounted = false;
    std::string m_why;
};

bool HoldsAccessListsAndAttributes(const Path& folder) {
    const Path probe = folder / "probe";
    PutFile(probe, "");
    const bool held = ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0 &&
                      Shell("setfacl -m u:1000:r " + Quoted(probe));
    fs::remove(probe);
    return held;
}

std::string AccessListOf(const Path& file) {
    return Output("getfacl -cnp " + Quoted(file));
}

std::string AttributeOf(const Path& file, const char* name) {
    char value[256];
    const ssize_t size = ::lgetxattr(file.c_str(), name, value, sizeof value);
    return size < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(size));
}

TEST(FilesKeep, ReplacedFileKeepsItsAccessListAndExtendedAttributes) {
    ASSERT_TRUE(OnPath("setfacl") && OnPath("getfacl")) << "Debian's acl is missing (scripts/deps.sh)";
    struct Case {
        const char* what;
        const char* fileList;   // setfacl -m on the old file, or nothing
        const char* folderList; // setfacl -d -m on the folder, or nothing
    };
    // The server's account may read and write; the file's group, given nothing, must not gain the
    // mask's rights. A list that the folder would give a new file is not the old file's.
    const Case cases[] = {
        {"a list of its own", "u:1000:rw,g::---,m::rw-", nullptr},
        {"no list in a folder with a default list", nullptr, "u:1000:rwx,g::rwx"},
    };
    for (const Writer& writer : Writers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ": " + c.what);
            FolderWith folder(HoldsAccessListsAndAttributes);
            if (!folder.why().empty()) GTEST_SKIP() << "access lists and user attributes: " << folder.why();
            const Path file = folder.path() / "Boss.yml";
            PutFile(file, "old text");
            ::chmod(file.c_str(), 0640);
            if (c.fileList) {
                ASSERT_TRUE(Shell("setfacl -m " + std::string(c.fileList) + " " + Quoted(file)));
            }
            if (c.folderList) {
                ASSERT_TRUE(
                    Shell("setfacl -d -m " + std::string(c.folderList) + " " + Quoted(folder.path())));
            }
            ASSERT_EQ(::setxattr(file.c_str(), "user.note", "boss", 4, 0), 0);
            Own(folder.path(), writer);
            Own(file, writer);
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            const std::string list = AccessListOf(file);

            ASSERT_TRUE(WriteAs(writer, folder.path(), "Boss", "new"));
            EXPECT_EQ(ReadFileForTest(file), "new");
            EXPECT_EQ(AccessListOf(file), list);
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
            EXPECT_EQ(after.st_uid, writer.uid);
            EXPECT_EQ(AttributeOf(file, "user.note"), "boss");
            EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"Boss.yml"});
        }
    }
}

// Root's file that the server's account may write but not read, so not read its note either: a
// new file would lose the note and become the server's, and a rewrite in place could keep no copy
// of the old text to put back. The write is refused; the file keeps its text, owner, list and note.
TEST(FilesKeep, FileWhoseAttributesCannotBeCopiedIsLeftWhole) {
    if (!kRoot) GTEST_SKIP() << "a file of root's that nobody may write needs root";
    FolderWith folder(HoldsAccessListsAndAttributes);
    if (!folder.why().empty()) GTEST_SKIP() << "access lists and user attributes: " << folder.why();
    const Path file = folder.path() / "Boss.yml";
    PutFile(file, "an old and longer text");
    ::chmod(file.c_str(), 0600);
    ASSERT_TRUE(Shell("setfacl -m u:65534:-w- " + Quoted(file)));
    ASSERT_EQ(::setxattr(file.c_str(), "user.note", "boss", 4, 0), 0);
    Own(folder.path(), Writer{"nobody", 65534});
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const std::string list = AccessListOf(file);

    EXPECT_NE(ShownTo(Writer{"nobody", 65534}, folder.path(), "Boss", "new"), "done");
    EXPECT_EQ(ReadFileForTest(file), "an old and longer text");
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(AccessListOf(file), list);
    EXPECT_EQ(AttributeOf(file, "user.note"), "boss");
    EXPECT_EQ(NamesIn(folder.path()), std::set<std::string>{"Boss.yml"});
}

// A FAT image mounted through FUSE for the duration of a test: a file system where fchmod and
// fchown give ENOSYS, as on FAT, exFAT and some NTFS mounts. Its files belong to the given user.
class FatMount {
public:
    explicit FatMount(uid_t owner) {
        fs::permissions(m_tmp.path(), fs::perms(0755));
        m_path = m_tmp.path() / "fat";
        fs::create_directory(m_path);
        const Path image = m_tmp.path() / "fat.img";
        std::ofstream(image).close();
        fs::resize_file(image, 4 << 20);
        const std::string id = std::to_string(owner);
        m_mounted = Shell("mkfs.fat " + Quoted(image)) &&
                    Shell("fusefat -o rw+,allow_other,uid=" + id + ",gid=" + id + " " + Quoted(image) + " " +
                          Quoted(m_path));
    }
    ~FatMount() {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;
    bool mounted() const { return m_mounted; }
    const Path& path() const { return m_path; }

private:
    TempDir m_tmp;
    Path m_path;
    bool m_mounted = false;
};

TEST(FilesKeep, FileSystemWithoutModesIsWrittenAndRewritten) {
    if (!kRoot) GTEST_SKIP() << "mounting a FAT image needs root";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "this machine has no /dev/fuse";
    ASSERT_TRUE(OnPath("fusefat") && OnPath("mkfs.fat"))
        << "Debian's fusefat or dosfstools is missing (scripts/deps.sh)";
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        FatMount fat(writer.uid);
        ASSERT_TRUE(fat.mounted());
        ASSERT_TRUE(WriteAs(writer, fat.path(), "Boss", "first text"));
        ASSERT_TRUE(WriteAs(writer, fat.path(), "Boss", "second"));
        EXPECT_EQ(ReadFileForTest(fat.path() / "Boss.yml"), "second");
        EXPECT_EQ(NamesIn(fat.path()), std::set<std::string>{"Boss.yml"});
    }
}

bool SetAppendOnly(const Path& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

bool HoldsAppendOnly(const Path& folder) {
    const Path probe = folder / "probe";
    fs::create_directory(probe);
    const bool held = SetAppendOnly(probe, true) && SetAppendOnly(probe, false);
    fs::remove(probe);
    return held;
}

// Takes the attribute away again at the end, so that the folder can be removed.
struct AppendOnly {
    explicit AppendOnly(const Path& folder) : m_folder(folder), m_set(SetAppendOnly(folder, true)) {}
    ~AppendOnly() { SetAppendOnly(m_folder, false); }
    Path m_folder;
    bool m_set;
};

TEST(FilesKeep, AppendOnlyFolderIsLeftWithoutTemporaries) {
    if (!kRoot) GTEST_SKIP() << "the append-only attribute needs root";
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.name);
        FolderWith folder(HoldsAppendOnly);
        if (!folder.why().empty()) GTEST_SKIP() << "the append-only attribute: " << folder.why();
        const Path file = folder.path() / "Boss.yml";
        PutFile(file, "an old and longer text");
        Own(folder.path(), writer);
        Own(file, writer);
        const AppendOnly appendOnly(folder.path());
        ASSERT_TRUE(appendOnly.m_set);

        EXPECT_TRUE(WriteAs(writer, folder.path(), "Boss", "new"));
        EXPECT_EQ(ReadFileForTest(file), "new");
        EXPECT_TRUE(WriteAs(writer, folder.path(), "Fresh", "a new file"));
        EXPECT_EQ(ReadFileForTest(folder.path() / "Fresh.yml"), "a new file");
        EXPECT_EQ(NamesIn(folder.path()), (std::set<std::string>{"Boss.yml", "Fresh.yml"}));
    }
}

} // namespace
} // namespace mmg
