// What stops a write before it starts, and what the user is told of it: targets that are not
// regular files, paths whose folders are not folders, chains of links, links that another user
// planted, a read-only file system.

#include "core/config_io.h"
#include "core/files.h"
#include "core/settings.h"

#include "support/command_run.h"
#include "support/platform.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>
#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace mmg {
namespace {

namespace fs = std::filesystem;
using test::ReadFileForTest;
using test::ScriptedServices;
using test::TempDir;

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The one message a write of code into folder shows; empty when it was written.
Text MessageOfWrite(const Path& folder, const Text& code) {
    ScriptedServices services;
    if (WriteConfigFile(services, folder, code, "new", "done")) return {};
    return services.messages.empty() ? Text("no message") : services.messages.front();
}

// 无法写入文件：<file>\r\n文件没有生成。\r\n原因：
Text NotWrittenBecause(const Path& file) {
    return "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA" + file.string() +
           "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3\r\n\xD4\xAD\xD2\xF2\xA3\xBA";
}

// “<path>”
Text Quoted(const Path& path) {
    return "\xA1\xB0" + path.string() + "\xA1\xB1";
}

#ifndef _WIN32

using test::RunInChild;

std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A result as a test compares it: reason, where, kind, owner, what the link leads to.
std::string Describe(const WriteResult& r) {
    return r.message() + "|" + r.where.string() + "|" + std::to_string(static_cast<int>(r.kind)) + "|" +
           (r.owner ? std::to_string(*r.owner) : "-") + "|" + r.leadsTo.string();
}

bool IsRoot() {
    return ::geteuid() == 0;
}

// The server's account, and a user without an account name.
constexpr uid_t kServer = 65534;
constexpr uid_t kOther = 4321;

void Own(const Path& path, uid_t owner) {
    ASSERT_EQ(::lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0) << path;
}

#endif

// A part of the path that should be a folder and is not, or a folder that is missing or may not
// be entered: the message names it and says what it is.
TEST(WriteObstacles, TheMessageNamesThePartOfThePathThatStopsTheWrite) {
    // “<MythicMobs>”不是文件夹，而是
    const auto notAFolder = [](const Path& part, const Text& what) {
        return Quoted(part) + "\xB2\xBB\xCA\xC7\xCE\xC4\xBC\xFE\xBC\xD0\xA3\xAC\xB6\xF8\xCA\xC7" + what +
               "\xA1\xA3";
    };
    const Text regular = "\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE"; // 普通文件
    const Text fifo = "\xC3\xFC\xC3\xFB\xB9\xDC\xB5\xC0\xA3\xA8"
                      "FIFO\xA3\xA9"; // 命名管道（FIFO）
    for (const bool isFifo : {false, true}) {
        TempDir tmp;
        const Path plugin = PluginRoot(tmp.path());
#ifdef _WIN32
        if (isFifo) continue; // no named pipe lives in a folder there
#else
        if (isFifo)
            ASSERT_EQ(::mkfifo(plugin.c_str(), 0666), 0);
        else
#endif
        PutFile(plugin, "not a folder");
        const Path mobs = PluginFolder(tmp.path(), "Mobs");
        const WriteResult got = WriteWholeFile(mobs / "Boss.yml", "new");
        EXPECT_EQ(got, std::errc::not_a_directory);
        EXPECT_EQ(got.where, plugin);
        EXPECT_EQ(MessageOfWrite(mobs, "Boss"),
                  NotWrittenBecause(mobs / "Boss.yml") + notAFolder(plugin, isFifo ? fifo : regular));
    }

    // Missing: the first folder that is not there. 文件夹“…”不存在。
    TempDir tmp;
    const WriteResult missing = WriteWholeFile(PluginFolder(tmp.path(), "Mobs") / "Boss.yml", "new");
    EXPECT_EQ(missing, std::errc::no_such_file_or_directory);
    EXPECT_EQ(missing.where, PluginRoot(tmp.path()));

#ifndef _WIN32

    // A folder with mode 000, for an ordinary user (root may enter it). 你没有进入文件夹“…”的权限。
    CreatePluginFolders(tmp.path(), {PluginFolder(tmp.path(), "Mobs")});
    fs::permissions(tmp.path(), fs::perms(0755));
    const Path mobs = PluginFolder(tmp.path(), "Mobs");
    PutFile(mobs / "Boss.yml", "old");
    ::chmod(mobs.c_str(), 0);
    const std::string shown = RunInChild([&] { return MessageOfWrite(mobs, "Boss"); },
                                         IsRoot() ? std::optional<uid_t>(kServer) : std::nullopt);
    ::chmod(mobs.c_str(), 0755);
    EXPECT_EQ(shown, NotWrittenBecause(mobs / "Boss.yml") +
                         "\xC4\xE3\xC3\xBB\xD3\xD0\xBD\xF8\xC8\xEB\xCE\xC4\xBC\xFE\xBC\xD0" + Quoted(mobs) +
                         "\xB5\xC4\xC8\xA8\xCF\xDE\xA1\xA3");
    EXPECT_EQ(ReadFileForTest(mobs / "Boss.yml"), "old");
#endif
}

#ifndef _WIN32

// What is not a regular file is never replaced nor written into, reached directly or through a
// link: the rename would put a regular file in its place (a device became a 125-byte file).
TEST(WriteObstacles, WhatIsNotARegularFileIsLeftAsItIs) {
    TempDir tmp;
    const Path root = tmp.path();
    fs::create_directory(root / "Mobs");
    fs::create_directory(root / "elsewhere");
    struct Case {
        const char* name;
        FileKind kind;
        std::function<bool(const Path&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"fifo", FileKind::Fifo, [](const Path& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
         fs::file_type::fifo},
        {"socket", FileKind::Socket,
         [](const Path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.native().copy(address.sun_path, sizeof address.sun_path - 1);
             const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         },
         fs::file_type::socket},
        // A copy of /dev/null where root may make one; otherwise /dev/null itself, which an
        // ordinary user cannot replace even should the rule fail.
        {"device", FileKind::Device,
         [](const Path& p) {
             if (::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) return true;
             return !IsRoot() && ::symlink("/dev/null", p.c_str()) == 0;
         },
         fs::file_type::character},
        {"folder", FileKind::Folder, [](const Path& p) { return fs::create_directory(p); },
         fs::file_type::directory},
    };
    for (const Case& c : cases) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (throughLink ? ", through a link" : ""));
            const std::string code = std::string(c.name) + (throughLink ? "-link" : "");
            const Path file = root / "Mobs" / (code + ".yml");
            Path target = throughLink ? root / "elsewhere" / (code + ".yml") : file;
            ASSERT_TRUE(c.make(target));
            if (throughLink) fs::create_symlink(target, file);
            target = fs::canonical(target); // /dev/null when an ordinary user links to it

            const WriteResult got = WriteWholeFile(file, "new");
            EXPECT_TRUE(got);
            EXPECT_EQ(got.where, target);
            EXPECT_EQ(got.kind, c.kind);
            EXPECT_EQ(fs::symlink_status(target).type(), c.type);
            if (throughLink) {
                EXPECT_TRUE(fs::is_symlink(file));
            }
            for (const char* folder : {"Mobs", "elsewhere"})
                for (const std::string& name : NamesIn(root / folder))
                    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        }
    }
    // The message says what stands there: “…”是命名管道（FIFO），不是普通文件，程序不会写入或替换它。
    EXPECT_EQ(
        MessageOfWrite(root / "Mobs", "fifo"),
        NotWrittenBecause(root / "Mobs/fifo.yml") + Quoted(root / "Mobs/fifo.yml") +
            "\xCA\xC7\xC3\xFC\xC3\xFB\xB9\xDC\xB5\xC0\xA3\xA8"
            "FIFO\xA3\xA9\xA3\xAC\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE\xA3\xAC\xB3\xCC\xD0\xF2"
            "\xB2\xBB\xBB\xE1\xD0\xB4\xC8\xEB\xBB\xF2\xCC\xE6\xBB\xBB\xCB\xFC\xA1\xA3");
}

// The error of opening path for reading, 0 when it opens.
int OpenErrorOf(const Path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

// Linux follows at most 40 links in one path, the folders' and the file's together; so does the
// write, which resolves them itself. Under load the kernel now and then refuses a chain of 39 or
// 40 that it follows a moment later (seen on build machines running the tests side by side), so
// its own answer is compared up to half the bound and beyond it.
TEST(WriteObstacles, LinkChainsUpToTheSystemsBound) {
    for (const int hops : {5, 20, 39, 40, 41}) {
        for (const int inFolders : {0, 3}) {
            SCOPED_TRACE(std::to_string(hops) + " hops, " + std::to_string(inFolders) +
                         " of them in folders");
            TempDir tmp;
            const Path root = tmp.path();
            fs::create_directory(root / "real");
            // The folder: f0 -> f1 -> ... -> real; the file: l0 -> l1 -> ... -> target.yml.
            for (int k = 0; k < inFolders; ++k)
                fs::create_directory_symlink(k + 1 < inFolders ? "f" + std::to_string(k + 1) : "real",
                                             root / ("f" + std::to_string(k)));
            const Path folder = inFolders > 0 ? root / "f0" : root / "real";
            const int fileHops = hops - inFolders;
            for (int k = 0; k < fileHops; ++k)
                fs::create_symlink(k + 1 < fileHops ? "l" + std::to_string(k + 1) : "target.yml",
                                   root / "real" / ("l" + std::to_string(k)));
            PutFile(root / "real/target.yml", "old");
            const Path path = folder / "l0";
            const WriteResult got = WriteWholeFile(path, "new");
            if (hops <= 40) {
                EXPECT_EQ(got, std::error_code());
                EXPECT_EQ(ReadFileForTest(root / "real/target.yml"), "new");
                if (hops <= 20) {
                    EXPECT_EQ(OpenErrorOf(path), 0); // the system follows the same chain
                }
            } else {
                EXPECT_EQ(got, std::errc::too_many_symbolic_link_levels);
                EXPECT_EQ(ReadFileForTest(root / "real/target.yml"), "old");
                EXPECT_EQ(OpenErrorOf(path), ELOOP); // as the system refuses it
            }
            EXPECT_EQ(NamesIn(root / "real").count("target.yml"), 1u);
            EXPECT_EQ(NamesIn(root / "real").size(), static_cast<std::size_t>(fileHops + 1)); // no temporary
        }
    }
}

// The owner rule, at the file and among the folders, for a file that exists and one to create:
// each row gives who writes, who owns the link and who owns what it leads to.
TEST(WriteObstacles, ALinkIsFollowedOnlyWhenItsOwnerMayLeadThere) {
    if (!IsRoot()) GTEST_SKIP() << "only root can give links and files to other users";
    struct Case {
        const char* name;
        uid_t writer;
        uid_t link;   // the link's owner
        uid_t target; // the owner of the file it leads to (or of its folder)
        bool followed;
    };
    const Case cases[] = {
        {"root, the server's link to root's file", 0, kServer, 0, false},
        {"root, the server's link to another user's file", 0, kServer, kOther, false},
        {"root, the server's link to the server's file", 0, kServer, kServer, true},
        {"root, its own link to the server's file", 0, 0, kServer, true},
        {"nobody, another user's link to nobody's file", kServer, kOther, kServer, false},
        {"nobody, another user's link to root's file", kServer, kOther, 0, false},
        {"nobody, another user's link to that user's file", kServer, kOther, kOther, true},
        {"nobody, its own link to another user's file", kServer, kServer, kOther, true},
        {"nobody, root's link to another user's file", kServer, 0, kOther, true},
    };
    for (const Case& c : cases) {
        for (const bool linkIsFolder : {false, true}) {
            for (const bool targetExists : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (linkIsFolder ? ", the folder is the link" : "") +
                             (targetExists ? "" : ", the file is to be created"));
                TempDir tmp;
                const Path root = tmp.path();
                fs::permissions(root, fs::perms(0755));
                // The place the link leads to, and its file, belong to the target's owner; anyone
                // may add a file there, so that only the rule decides.
                const Path place = root / "place";
                fs::create_directory(place);
                Own(place, c.target);
                fs::permissions(place, fs::perms(0777));
                if (targetExists) {
                    PutFile(place / "boss.yml", "old");
                    Own(place / "boss.yml", c.target);
                    fs::permissions(place / "boss.yml", fs::perms(0666));
                }
                const Path mobs = root / "Mobs";
                Path link;
                if (linkIsFolder) {
                    fs::create_directory_symlink(place, mobs);
                    link = mobs;
                } else {
                    fs::create_directory(mobs);
                    Own(mobs, c.writer);
                    link = mobs / "boss.yml";
                    fs::create_symlink(place / "boss.yml", link);
                }
                Own(link, c.link);

                const std::string got =
                    RunInChild([&] { return Describe(WriteWholeFile(mobs / "boss.yml", "new")); }, c.writer);
                const Path leadsTo = linkIsFolder ? place : place / "boss.yml";
                if (c.followed) {
                    EXPECT_EQ(got, Describe({}));
                    EXPECT_EQ(ReadFileForTest(place / "boss.yml"), "new");
                } else {
                    WriteResult want = std::make_error_code(std::errc::permission_denied);
                    want.where = link;
                    want.kind = FileKind::Link;
                    want.owner = c.link;
                    want.leadsTo = leadsTo;
                    EXPECT_EQ(got, Describe(want));
                    if (targetExists)
                        EXPECT_EQ(ReadFileForTest(place / "boss.yml"), "old");
                    else
                        EXPECT_FALSE(fs::exists(place / "boss.yml"));
                }
                EXPECT_TRUE(fs::is_symlink(link));
                EXPECT_LE(NamesIn(place).size(), 1u); // no temporary
            }
        }
    }
}

// Every link of a chain is judged: root's own link does not vouch for the server's link after it.
TEST(WriteObstacles, EveryLinkOfAChainIsJudged) {
    if (!IsRoot()) GTEST_SKIP() << "only root can give links to other users";
    TempDir tmp;
    const Path root = tmp.path();
    fs::create_directory(root / "Mobs");
    PutFile(root / "shadow", "root's");
    fs::create_symlink("../server.yml", root / "Mobs/boss.yml"); // root's
    fs::create_symlink("shadow", root / "server.yml");
    Own(root / "server.yml", kServer);
    const WriteResult got = WriteWholeFile(root / "Mobs/boss.yml", "new");
    EXPECT_EQ(got, std::errc::permission_denied);
    EXPECT_EQ(got.where, root / "server.yml");
    EXPECT_EQ(got.leadsTo, root / "shadow");
    EXPECT_EQ(ReadFileForTest(root / "shadow"), "root's");

    // The message names the link, its owner and what it leads to:
    // 无法写入文件：…\r\n文件没有生成，原有文件保持不变。\r\n原因：“…”是属于用户 nobody（编号
    // 65534）的链接，指向“…”，而那里不属于这个用户。…
    const Text shown = MessageOfWrite(root / "Mobs", "boss");
    const Text want =
        "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA" + (root / "Mobs/boss.yml").string() +
        "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA3\xAC\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE"
        "\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3\r\n\xD4\xAD\xD2\xF2\xA3\xBA" +
        Quoted(root / "server.yml") +
        "\xCA\xC7\xCA\xF4\xD3\xDA\xD3\xC3\xBB\xA7 nobody\xA3\xA8\xB1\xE0\xBA\xC5 65534\xA3\xA9"
        "\xB5\xC4\xC1\xB4\xBD\xD3\xA3\xAC\xD6\xB8\xCF\xF2" +
        Quoted(root / "shadow") +
        "\xA3\xAC\xB6\xF8\xC4\xC7\xC0\xEF\xB2\xBB\xCA\xF4\xD3\xDA\xD5\xE2\xB8\xF6\xD3\xC3\xBB\xA7\xA1\xA3";
    EXPECT_EQ(shown.substr(0, want.size()), want);

    // A user without an account name is named by number: 编号为 4321 的用户
    Own(root / "server.yml", kOther);
    EXPECT_NE(
        MessageOfWrite(root / "Mobs", "boss").find("\xB1\xE0\xBA\xC5\xCE\xAA 4321 \xB5\xC4\xD3\xC3\xBB\xA7"),
        Text::npos);
}

// A file system mounted read-only says so, for a file that exists and one to create, as root and
// as an ordinary user: 文件所在的文件系统是只读挂载的。
TEST(WriteObstacles, AReadOnlyFileSystemIsNamedAsTheReason) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    const Path mobs = tmp.path() / "Mobs";
    fs::create_directory(mobs);
    fs::permissions(mobs, fs::perms(0777));
    PutFile(mobs / "Old.yml", "old");
    fs::permissions(mobs / "Old.yml", fs::perms(0666));
    const Text why =
        "\xCE\xC4\xBC\xFE\xCB\xF9\xD4\xDA\xB5\xC4\xCE\xC4\xBC\xFE\xCF\xB5\xCD\xB3\xCA\xC7\xD6\xBB"
        "\xB6\xC1\xB9\xD2\xD4\xD8\xB5\xC4\xA1\xA3";
    for (const bool asRoot : {true, false}) {
        if (asRoot && !IsRoot()) continue;
        SCOPED_TRACE(asRoot ? "root" : "ordinary user");
        // In a mount namespace of its own, the folder is bound onto itself read-only.
        const std::string shown = RunInChild([&]() -> std::string {
            const uid_t user = ::geteuid();
            if (!IsRoot() && ::unshare(CLONE_NEWUSER) != 0) return "no user namespace";
            if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace";
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(mobs.c_str(), mobs.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, mobs.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "no read-only mount";
            if (!asRoot && user == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(kServer, kServer, kServer) != 0 ||
                 ::setresuid(kServer, kServer, kServer) != 0))
                return "cannot become the user";
            return MessageOfWrite(mobs, "Old") + "|" + MessageOfWrite(mobs, "New");
        });
        if (!IsRoot() && shown == "no user namespace") GTEST_SKIP() << "no user namespaces here";
        const std::size_t bar = shown.find('|');
        ASSERT_NE(bar, std::string::npos) << shown;
        const Text old = shown.substr(0, bar), created = shown.substr(bar + 1);
        EXPECT_TRUE(old.ends_with("\r\n\xD4\xAD\xD2\xF2\xA3\xBA" + why)) << old;
        EXPECT_EQ(created, NotWrittenBecause(mobs / "New.yml") + why);
    }
    EXPECT_EQ(ReadFileForTest(mobs / "Old.yml"), "old");
    EXPECT_EQ(NamesIn(mobs), std::set<std::string>{"Old.yml"});
}

// The folders the start creates follow links by the rule of the writes: the server's account
// cannot have root create the plugin's folders inside a folder of root's, at the plugin's root or
// at one of its folders.
TEST(WriteObstacles, ThePluginFoldersAreCreatedOnlyThroughLinksTheRuleFollows) {
    if (!IsRoot()) GTEST_SKIP() << "only root can give links and folders to other users";
    struct Case {
        const char* name;
        uid_t writer;
        uid_t link;  // the link's owner
        uid_t place; // the owner of the folder it leads to
        bool followed;
    };
    const Case cases[] = {
        {"root, the server's link to root's folder", 0, kServer, 0, false},
        {"root, the server's link to the server's folder", 0, kServer, kServer, true},
        {"root, its own link to the server's folder", 0, 0, kServer, true},
        {"nobody, another user's link to root's folder", kServer, kOther, 0, false},
        {"nobody, another user's link to nobody's folder", kServer, kOther, kServer, false},
        {"nobody, another user's link to that user's folder", kServer, kOther, kOther, true},
    };
    for (const Case& c : cases) {
        for (const bool atRoot : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atRoot ? ", MythicMobs is the link" : ", Mobs is the link"));
            TempDir tmp;
            fs::permissions(tmp.path(), fs::perms(0755));
            const Path program = tmp.path() / "program";
            const Path place = tmp.path() / "place";
            for (const Path& folder : {program, place})
                fs::create_directory(folder);
            Own(program, c.writer);
            Own(place, c.place);
            fs::permissions(place, fs::perms(0777)); // only the rule keeps the start out
            const Path root = PluginRoot(program);
            const std::vector<Path> folders = {root / "Mobs", root / "Items"};
            const Path link = atRoot ? root : folders[0];
            if (!atRoot) {
                fs::create_directory(root);
                Own(root, c.writer);
            }
            fs::create_directory_symlink(place, link);
            Own(link, c.link);

            const std::string got = RunInChild(
                [&] { return std::to_string(CreatePluginFolders(program, folders).value()); }, c.writer);
            EXPECT_EQ(got, atRoot && !c.followed ? std::to_string(EACCES) : "0");
            const std::set<std::string> inPlace = !c.followed ? std::set<std::string>{}
                                                  : atRoot    ? std::set<std::string>{"Mobs", "Items"}
                                                              : std::set<std::string>{};
            EXPECT_EQ(NamesIn(place), inPlace);
            EXPECT_TRUE(fs::is_symlink(link));
            if (!atRoot) {
                EXPECT_TRUE(fs::is_directory(folders[1]));
            }
        }
    }
}

// The settings file is reached by the same rule: through the server's link as the program's
// folder, root reads no setting there and writes none.
TEST(WriteObstacles, TheSettingsFileIsReachedOnlyThroughLinksTheRuleFollows) {
    if (!IsRoot()) GTEST_SKIP() << "only root can give links and folders to other users";
    struct Case {
        uid_t writer, link, place;
        bool followed;
    };
    const Case cases[] = {
        {0, kServer, 0, false},          {0, kServer, kServer, true}, {kServer, kOther, 0, false},
        {kServer, kOther, kOther, true}, {kServer, kServer, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.writer) + " through " + std::to_string(c.link) + "'s link to " +
                     std::to_string(c.place) + "'s folder");
        TempDir tmp;
        fs::permissions(tmp.path(), fs::perms(0755));
        const Path place = tmp.path() / "place";
        fs::create_directory(place);
        Own(place, c.place);
        fs::permissions(place, fs::perms(0777));
        const std::string kept = "[mobforge]\r\nEncoding=UTF-8\r\n";
        PutFile(SettingsFile(place), kept);
        fs::permissions(SettingsFile(place), fs::perms(0666));
        const Path program = tmp.path() / "program";
        fs::create_directory_symlink(place, program);
        Own(program, c.link);

        const std::string got = RunInChild(
            [&] {
                const FileEncoding read = ReadEncodingSetting(program);
                const WriteResult written = WritePluginSetting(program, PluginFormat::Modern);
                return std::string(read == FileEncoding::Utf8 ? "UTF-8" : "GBK") + "|" + Describe(written);
            },
            c.writer);
        if (c.followed) {
            EXPECT_EQ(got, "UTF-8|" + Describe({}));
            EXPECT_EQ(ReadFileForTest(SettingsFile(place)), kept + "Plugin=5\r\n");
        } else {
            WriteResult want = std::make_error_code(std::errc::permission_denied);
            want.where = program;
            want.kind = FileKind::Link;
            want.owner = c.link;
            want.leadsTo = place;
            EXPECT_EQ(got, "GBK|" + Describe(want));
            EXPECT_EQ(ReadFileForTest(SettingsFile(place)), kept);
        }
    }
}

// The file's own name as a link: never followed, whoever owns it, to a regular file or a device;
// a named pipe there is no file either. Root and nobody alike.
TEST(WriteObstacles, TheSettingsFileIsNeverReadThroughALinkAtItsName) {
    for (const uid_t writer : {::geteuid(), kServer}) {
        if (writer == kServer && !IsRoot()) continue;
        for (const bool device : {false, true}) {
            SCOPED_TRACE(std::to_string(writer) + (device ? ", a link to /dev/zero" : ", a link to a file"));
            TempDir tmp;
            fs::permissions(tmp.path(), fs::perms(0777));
            const Path secret = tmp.path() / "secret";
            PutFile(secret, "[mobforge]\r\nEncoding=UTF-8\r\n");
            if (IsRoot()) Own(secret, writer);
            fs::create_symlink(device ? Path("/dev/zero") : secret, SettingsFile(tmp.path()));
            if (IsRoot()) Own(SettingsFile(tmp.path()), writer);
            const std::string got = RunInChild(
                [&] {
                    return std::string(ReadEncodingSetting(tmp.path()) == FileEncoding::Utf8 ? "UTF-8"
                                                                                             : "GBK") +
                           "|" +
                           std::to_string(WriteEncodingSetting(tmp.path(), FileEncoding::Utf8).value()) +
                           "|" + WhySettingsUnread(tmp.path());
                },
                writer);
            const Text link = "\xA1\xB0" + SettingsFile(tmp.path()).string() + "\xA1\xB1";
            EXPECT_TRUE(got.starts_with("GBK|" + std::to_string(EACCES) + "|")) << got;
            EXPECT_NE(got.find(link + "\xCA\xC7\xB7\xFB\xBA\xC5\xC1\xB4\xBD\xD3"), std::string::npos)
                << got; // 是符号链接
            EXPECT_EQ(ReadFileForTest(secret), "[mobforge]\r\nEncoding=UTF-8\r\n");
        }
    }
    TempDir tmp;
    ASSERT_EQ(::mkfifo(SettingsFile(tmp.path()).c_str(), 0666), 0);
    EXPECT_EQ(ReadEncodingSetting(tmp.path()), FileEncoding::Gbk); // and does not hang
    EXPECT_NE(WhySettingsUnread(tmp.path()).find("\xB2\xBB\xCA\xC7\xC6\xD5\xCD\xA8\xCE\xC4\xBC\xFE"),
              Text::npos); // 不是普通文件
}

// A hard-linked file without any write bit is refused before the rewrite in place, by root too.
TEST(WriteObstacles, AHardLinkedFileWithoutWriteBitsIsRefusedForRootToo) {
    for (const uid_t writer : {::geteuid(), kServer}) {
        if (writer == kServer && !IsRoot()) continue;
        SCOPED_TRACE(writer);
        TempDir tmp;
        fs::permissions(tmp.path(), fs::perms(0777));
        const Path file = tmp.path() / "Boss.yml", twin = tmp.path() / "twin.yml";
        PutFile(file, "old");
        fs::create_hard_link(file, twin);
        if (IsRoot()) Own(file, writer);
        fs::permissions(file, fs::perms(0444));
        const std::string got = RunInChild([&] { return Describe(WriteWholeFile(file, "new")); }, writer);
        EXPECT_EQ(got, Describe(std::make_error_code(std::errc::permission_denied)));
        EXPECT_EQ(ReadFileForTest(file), "old");
        EXPECT_EQ(ReadFileForTest(twin), "old");
    }
}

// Why the plugin's root could not be created: the program's folder may not be written (nobody in
// a folder of root's), or lies on a read-only file system (root too).
TEST(WriteObstacles, ThePluginRootThatCannotBeCreatedSaysWhy) {
    TempDir tmp;
    fs::permissions(tmp.path(), fs::perms(0755));
    const Path program = tmp.path() / "program";
    fs::create_directory(program);
    fs::permissions(program, fs::perms(0755));
    const std::vector<Path> folders = {PluginFolder(program, "Mobs")};
    if (IsRoot()) {
        EXPECT_EQ(RunInChild([&] { return std::to_string(CreatePluginFolders(program, folders).value()); },
                             kServer),
                  std::to_string(EACCES));
        const std::string shown = RunInChild([&]() -> std::string {
            if (::unshare(CLONE_NEWNS) != 0) return "no mount namespace";
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(program.c_str(), program.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, program.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "no read-only mount";
            return std::to_string(CreatePluginFolders(program, folders).value());
        });
        EXPECT_EQ(shown, std::to_string(EROFS));
    } else {
        fs::permissions(program, fs::perms(0555));
        EXPECT_EQ(CreatePluginFolders(program, folders), std::errc::permission_denied);
        fs::permissions(program, fs::perms(0755));
    }
    EXPECT_EQ(NamesIn(program), std::set<std::string>{});
    EXPECT_EQ(CreatePluginFolders(program, folders), std::error_code());
    EXPECT_TRUE(fs::is_directory(folders[0]));
}

#endif

} // namespace
} // namespace mmg
