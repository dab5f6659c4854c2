// A rewrite in place (a hard-linked file, or a writable file in a folder that lets no new file in)
// and the replacement of a file, at each of their steps: a full disk, a failing device, a kill, a
// second writer. After each, the file holds its old text or its new text, whole.

#include "core/config_io.h"
#include "core/files_system.h"

#include "support/command_run.h"
#include "support/platform.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mmg {
namespace {

namespace fs = std::filesystem;
using detail::FileCall;
using detail::FileCallHookForTests;
using test::ReadFileForTest;
using test::ScriptedServices;
using test::TempDir;

const Text kDone = "done";
const Text kCannotWrite = "\xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB\xCE\xC4\xBC\xFE\xA3\xBA"; // 无法写入文件：
// \r\n文件没有生成，原有文件保持不变。
const Text kOldKept =
    "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xC9\xFA\xB3\xC9\xA3\xAC\xD4\xAD\xD3\xD0\xCE\xC4\xBC\xFE"
    "\xB1\xA3\xB3\xD6\xB2\xBB\xB1\xE4\xA1\xA3";
// \r\n文件没有完整写入，也没能放回原有内容。原有内容保存在：
const Text kOldTextAt = "\r\n\xCE\xC4\xBC\xFE\xC3\xBB\xD3\xD0\xCD\xEA\xD5\xFB\xD0\xB4\xC8\xEB\xA3\xAC\xD2\xB2"
                        "\xC3\xBB\xC4\xDC\xB7\xC5\xBB\xD8\xD4\xAD\xD3\xD0\xC4\xDA\xC8\xDD\xA1\xA3\xD4\xAD"
                        "\xD3\xD0\xC4\xDA\xC8\xDD\xB1\xA3\xB4\xE6\xD4\xDA\xA3\xBA";
// \r\n下次启动时程序会再次尝试放回。
const Text kTriedAgain =
    "\r\n\xCF\xC2\xB4\xCE\xC6\xF4\xB6\xAF\xCA\xB1\xB3\xCC\xD0\xF2\xBB\xE1\xD4\xD9\xB4\xCE"
    "\xB3\xA2\xCA\xD4\xB7\xC5\xBB\xD8\xA1\xA3";
// 已恢复为改写前的内容。
const Text kRestored =
    "\xD2\xD1\xBB\xD6\xB8\xB4\xCE\xAA\xB8\xC4\xD0\xB4\xC7\xB0\xB5\xC4\xC4\xDA\xC8\xDD\xA1\xA3";

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> NamesIn(const Path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

// The texts a rewrite goes between: one that grows (its length is reserved first) and one that
// shrinks (it is cut after the write).
const std::pair<std::string, std::string> kRewrites[] = {
    {"old text\r\n", "a new text, longer than the old one\r\n"},
    {"an old text, longer than the new one\r\n", "new text\r\n"},
};

// The recovery folder of this test's own, through the variable the program reads.
void SetStateHome(const Path& folder) {
#ifdef _WIN32
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
#else
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
#endif
}

class RewriteInPlace : public ::testing::Test {
protected:
    TempDir m_tmp;
    Path m_folder = m_tmp.path() / "Mobs";
    Path m_file = m_folder / "Boss.yml";
    Path m_other = m_tmp.path() / "server.yml"; // the same file, as the server reads it

    void SetUp() override {
        fs::create_directory(m_folder);
        SetStateHome(m_tmp.path() / "state");
    }
    void TearDown() override { FileCallHookForTests() = nullptr; }

    void PutLinked(const std::string& text) {
        fs::remove(m_other);
        PutFile(m_file, text);
        fs::create_hard_link(m_file, m_other);
    }
    // Every name holds this text.
    void ExpectText(const std::string& text, int step) const {
        EXPECT_EQ(ReadFileForTest(m_file), text) << "step " << step;
        EXPECT_EQ(ReadFileForTest(m_other), text) << "step " << step;
    }
};

TEST_F(RewriteInPlace, FullDiskAtAnyStepPutsTheOldTextBackAndSaysSo) {
    for (const auto& [oldText, newText] : kRewrites) {
        for (int k = 1;; ++k) {
            PutLinked(oldText);
            int calls = 0;
            FileCallHookForTests() = [&calls, k](FileCall, const Path&) {
                return ++calls == k ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
            };
            ScriptedServices services;
            const bool written = WriteConfigFile(services, m_folder, "Boss", newText, kDone);
            FileCallHookForTests() = nullptr;
            EXPECT_EQ(NamesIn(RecoveryFolder()), std::set<std::string>{}) << "step " << k;
            if (calls < k) { // every step went through
                EXPECT_TRUE(written);
                ExpectText(newText, k);
                break;
            }
            EXPECT_FALSE(written) << "step " << k;
            EXPECT_EQ(services.messages, std::vector<Text>{kCannotWrite + m_file.string() + kOldKept})
                << "step " << k;
            ExpectText(oldText, k);
        }
    }
}

TEST_F(RewriteInPlace, OldTextThatCannotGoBackIsNamedAndPutBackLater) {
    const auto& [oldText, newText] = kRewrites[0];
    PutLinked(oldText);
    // The file fails every change: the write and then the putting back. By its name, as Windows
    // gives the path in its own form.
    FileCallHookForTests() = [this](FileCall call, const Path& path) {
        return call != FileCall::Lock && path.filename() == m_file.filename()
                   ? std::make_error_code(std::errc::io_error)
                   : std::error_code();
    };
    ScriptedServices services;
    EXPECT_FALSE(WriteConfigFile(services, m_folder, "Boss", newText, kDone));
    FileCallHookForTests() = nullptr;
    const std::set<std::string> kept = NamesIn(RecoveryFolder());
    ASSERT_EQ(kept.size(), 2u); // the copy and its journal
    const Path copy = RecoveryFolder() / *kept.rbegin();
    EXPECT_EQ(copy.extension(), ".old");
    EXPECT_EQ(services.messages,
              std::vector<Text>{kCannotWrite + m_file.string() + kOldTextAt + copy.string() + kTriedAgain});
    EXPECT_EQ(ReadFileForTest(copy), oldText);

    // The next rewrite of that file settles it first, and keeps nothing once it is done.
    ASSERT_EQ(WriteWholeFile(m_other, newText), std::error_code());
    ExpectText(newText, 0);
    EXPECT_EQ(NamesIn(RecoveryFolder()), std::set<std::string>{});
}

// A rewrite in place of this process left behind as a killed one leaves it: the file's calls from
// the first of `from` on fail (the lock aside), so that the old text cannot go back either. Its
// copy and journal are then dated before this process, as a killed predecessor's of the same id.
class LeftRewrite : public RewriteInPlace {
protected:
    Path m_journal, m_copy;

    // The recovery folder's journal and copy, once a rewrite failed so.
    void LeaveRewrite(const std::string& oldText, const std::string& newText, FileCall from) {
        PutLinked(oldText);
        bool failing = false;
        FileCallHookForTests() = [this, from, failing](FileCall call, const Path& path) mutable {
            if (path.filename() != m_file.filename()) return std::error_code();
            failing = failing || call == from;
            return failing && call != FileCall::Lock ? std::make_error_code(std::errc::io_error)
                                                     : std::error_code();
        };
        Path oldTextAt;
        const WriteResult written = WriteWholeFile(m_file, newText, oldTextAt);
        FileCallHookForTests() = nullptr;
        ASSERT_TRUE(written);
        ASSERT_FALSE(oldTextAt.empty());
        const std::set<std::string> left = NamesIn(RecoveryFolder());
        ASSERT_EQ(left.size(), 2u);
        m_journal = RecoveryFolder() / *left.begin();
        m_copy = RecoveryFolder() / *left.rbegin();
        ASSERT_EQ(m_journal.extension(), ".journal");
        ASSERT_EQ(m_copy.extension(), ".old");
        ASSERT_EQ(ReadFileForTest(m_copy), oldText);
        Predate();
    }
    void Predate() const {
        for (const Path& p : {m_journal, m_copy})
            fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    static std::string Torn(const std::string& oldText, const std::string& newText) {
        return newText + oldText.substr(newText.size());
    }
};

// The killed writer had the id this process has now (Wine hands out the lowest free id): its
// rewrite is settled all the same, and only a journal this process wrote itself stays.
TEST_F(LeftRewrite, ARewriteOfThisProcesssIdFromBeforeItIsSettled) {
    const auto& [oldText, newText] = kRewrites[1];
    LeaveRewrite(oldText, newText, FileCall::Truncate);
    ExpectText(Torn(oldText, newText), 0);
    fs::last_write_time(m_journal, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_TRUE(RecoverInterruptedRewrites().empty()); // its own: it may still be at it
    ExpectText(Torn(oldText, newText), 0);
    Predate();
    const std::vector<InterruptedRewrite> settled = RecoverInterruptedRewrites();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, InterruptedRewrite::Outcome::Restored);
    ExpectText(oldText, 0);
    EXPECT_EQ(NamesIn(RecoveryFolder()), std::set<std::string>{});

    // A temporary of its id likewise, and not one it may be writing.
    const Path before = m_folder / (".mobforge-" + std::to_string(test::CurrentProcessId()) + "-0.tmp");
    const Path now = m_folder / (".mobforge-" + std::to_string(test::CurrentProcessId()) + "-1.tmp");
    PutFile(before, "half");
    PutFile(now, "half");
    fs::last_write_time(before, fs::last_write_time(before) - std::chrono::hours(1));
    RemoveStaleTemporaries({m_folder});
    EXPECT_FALSE(fs::exists(before));
    EXPECT_TRUE(fs::exists(now));
}

// The file holds the whole new text: it stays, even though the old text is the shorter one and
// differs in every byte. The new text is told by its own hash.
TEST_F(LeftRewrite, AFileThatHoldsTheWholeNewTextKeepsIt) {
    for (const auto& [oldText, newText] : kRewrites) {
        LeaveRewrite(oldText, newText, FileCall::Flush);
        ExpectText(newText, 0);
        const std::vector<InterruptedRewrite> settled = RecoverInterruptedRewrites();
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, InterruptedRewrite::Outcome::Completed);
        ExpectText(newText, 0);
        EXPECT_EQ(NamesIn(RecoveryFolder()), std::set<std::string>{});
    }
}

// The administrator replaced the file since (another file under its name): it keeps their text,
// and the old one is kept aside and named.
TEST_F(LeftRewrite, AFileReplacedSinceIsLeftAsItIs) {
    const auto& [oldText, newText] = kRewrites[1];
    LeaveRewrite(oldText, newText, FileCall::Truncate);
    const Path replacement = m_tmp.path() / "replacement.yml";
    PutFile(replacement, "the administrator's text, just as long as the old one!\r\n");
    fs::rename(replacement, m_file);
    const std::vector<InterruptedRewrite> settled = RecoverInterruptedRewrites();
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].outcome, InterruptedRewrite::Outcome::NotRestored);
    EXPECT_EQ(ReadFileForTest(m_file), "the administrator's text, just as long as the old one!\r\n");
    EXPECT_EQ(ReadFileForTest(settled[0].oldText), oldText);
    EXPECT_EQ(MessageForInterruptedRewrites(settled).find(kRestored), Text::npos);
}

// A copy that is not what its journal says (a byte changed, a byte missing) is not written over
// the file; a journal whose path is not of the length it states is no journal.
TEST_F(LeftRewrite, ADamagedCopyOrJournalWritesNothing) {
    const auto& [oldText, newText] = kRewrites[1];
    const std::string torn = Torn(oldText, newText);
    for (const std::string& copy : {"X" + oldText.substr(1), oldText.substr(1)}) {
        LeaveRewrite(oldText, newText, FileCall::Truncate);
        PutFile(m_copy, copy);
        Predate();
        const std::vector<InterruptedRewrite> settled = RecoverInterruptedRewrites();
        ASSERT_EQ(settled.size(), 1u);
        EXPECT_EQ(settled[0].outcome, InterruptedRewrite::Outcome::NotRestored);
        ExpectText(torn, 0);
        fs::remove(m_copy);
        fs::remove(m_journal);
    }
    LeaveRewrite(oldText, newText, FileCall::Truncate);
    std::string journal = ReadFileForTest(m_journal);
    const std::size_t lengthEnd = journal.find('\n', journal.find('\n') + 1);
    const std::size_t lengthStart = journal.rfind(' ', lengthEnd) + 1;
    const std::string length = journal.substr(lengthStart, lengthEnd - lengthStart);
    journal.replace(lengthStart, length.size(), std::to_string(std::stoul(length) + 1));
    PutFile(m_journal, journal);
    Predate();
    EXPECT_TRUE(RecoverInterruptedRewrites().empty());
    ExpectText(torn, 0);
}

#ifndef _WIN32
// A writer that waited for the lock finds the name holding another file (the one before it
// replaced it): it writes nothing into the file it holds. (Windows replaces no file that a
// rewrite holds open.)
TEST_F(RewriteInPlace, AWriterThatWaitedWritesNothingIntoAFileNoLongerNamedSo) {
    PutLinked("old text\r\n");
    const Path replacement = m_tmp.path() / "replacement.yml";
    FileCallHookForTests() = [&](FileCall call, const Path& path) {
        if (call == FileCall::Lock && path.filename() == m_file.filename()) {
            PutFile(replacement, "the first writer's text\r\n");
            fs::rename(replacement, m_file);
        }
        return std::error_code();
    };
    const WriteResult written = WriteWholeFile(m_file, "new text\r\n");
    FileCallHookForTests() = nullptr;
    EXPECT_TRUE(written);
    EXPECT_EQ(ReadFileForTest(m_file), "the first writer's text\r\n");
    EXPECT_EQ(ReadFileForTest(m_other), "old text\r\n");
    EXPECT_EQ(NamesIn(RecoveryFolder()), std::set<std::string>{});
}
#endif

// The replacement of a file: the temporary is flushed before it takes the old file's name, so that
// a power cut after the rename cannot leave an empty or partial file under it.
TEST(Files, NewTextIsFlushedBeforeItReplacesTheOldFile) {
    TempDir tmp;
    const Path file = tmp.path() / "Boss.yml";
    for (const bool replaces : {false, true}) {
        std::vector<std::pair<FileCall, Path>> calls;
        FileCallHookForTests() = [&calls](FileCall call, const Path& path) {
            calls.emplace_back(call, path);
            return std::error_code();
        };
        ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
        FileCallHookForTests() = nullptr;
        ASSERT_GE(calls.size(), 3u) << replaces;
        const auto [renamed, temporary] = calls.back();
        EXPECT_EQ(renamed, FileCall::Rename) << replaces;
        EXPECT_NE(temporary, file);
        EXPECT_EQ(calls[calls.size() - 2], std::make_pair(FileCall::Flush, temporary)) << replaces;
        EXPECT_EQ(calls.front(), std::make_pair(FileCall::Write, temporary)) << replaces;
    }
    // A flush that fails keeps the old file and leaves no temporary.
    FileCallHookForTests() = [](FileCall call, const Path&) {
        return call == FileCall::Flush ? std::make_error_code(std::errc::io_error) : std::error_code();
    };
    EXPECT_EQ(WriteWholeFile(file, "newer"), std::errc::io_error);
    FileCallHookForTests() = nullptr;
    EXPECT_EQ(ReadFileForTest(file), "new");
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::string>{"Boss.yml"});
}

#ifndef _WIN32
// The writer and the start-up as programs of their own (rewrite_once), killed at a chosen system
// call with strace, as root and as nobody.
struct ProgramRun {
    bool killed = false;
    int exitCode = -1;
    std::string shown;
};

ProgramRun RunProgram(const std::vector<std::string>& args) {
    const test::CommandRun run = test::RunCommand(args);
    return {run.signal == SIGKILL, run.status, run.out};
}

// The program under strace, killed as inject says. The leak check of a sanitizer build cannot work
// under a tracer, and would fail the program at its end.
std::vector<std::string> Traced(const std::string& inject, std::vector<std::string> program) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> args = {"strace",
                                     "-f",
                                     "-qq",
                                     "-o",
                                     "/dev/null",
                                     "-E",
                                     "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0",
                                     "--inject=" + inject};
    args.insert(args.end(), program.begin(), program.end());
    return args;
}

class KilledRewrite : public RewriteInPlace {
protected:
    const bool m_root = ::geteuid() == 0;
    Path m_state = m_tmp.path() / "state";

    void SetUp() override {
        RewriteInPlace::SetUp();
        // mkdtemp makes the folder private; nobody must reach into it.
        fs::permissions(m_tmp.path(), fs::perms(0755));
        fs::create_directory(m_state);
    }

    // As nobody when root runs the tests: the folder that lets no file in binds only others.
    std::vector<std::string> As(bool nobody, std::vector<std::string> args) const {
        if (!nobody || !m_root) return args;
        args.insert(args.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        return args;
    }
};

// Each rewrite killed at each of its calls of each kind, then the next start: the file is old or
// new, whole, and the user is told of a file that was put back. The calls a rewrite makes on the
// file, the copy and the journal: reading the old text, locking, reserving, writing, cutting,
// flushing, removing the copy.
TEST_F(KilledRewrite, AtEveryStepTheNextStartLeavesTheOldTextOrTheNew) {
    const char* const calls[] = {"pread64", "flock", "fallocate", "write", "ftruncate", "fsync", "unlink"};
    // Several hard links, as anyone; a writable file in a folder that lets no file in, as nobody.
    for (const bool closedFolder : {false, true}) {
        const uid_t user = closedFolder && m_root ? 65534 : ::geteuid();
        // Each writer a recovery folder of its own making: one made by another user is passed
        // over for the shared one in the temporary folder, where other tests' writers meet.
        const Path state = m_tmp.path() / (closedFolder ? "state-nobody" : "state");
        fs::create_directories(state);
        ASSERT_EQ(::chown(state.c_str(), user, static_cast<gid_t>(-1)), 0);
        SetStateHome(state);
        for (const auto& [oldText, newText] : kRewrites) {
            int torn = 0; // kills that left the file neither old nor new, until the next start
            for (const char* call : calls) {
                for (int n = 1; n < 100; ++n) {
                    const std::string where = std::string(call) + " #" + std::to_string(n);
                    fs::permissions(m_folder, fs::perms::all);
                    if (closedFolder) {
                        fs::remove(m_other);
                        PutFile(m_file, oldText);
                        ASSERT_EQ(::chown(m_file.c_str(), user, static_cast<gid_t>(-1)), 0);
                        fs::permissions(m_folder, fs::perms(0555));
                    } else {
                        PutLinked(oldText);
                    }
                    const ProgramRun written = RunProgram(
                        As(closedFolder,
                           Traced(std::string(call) + ":signal=KILL:when=" + std::to_string(n),
                                  {MMG_REWRITE_ONCE, "write", m_folder.string(), "Boss", newText})));
                    if (!written.killed) { // past its last call of this kind
                        EXPECT_EQ(written.exitCode, 0) << where << written.shown;
                        EXPECT_EQ(ReadFileForTest(m_file), newText) << where;
                        break;
                    }
                    const std::string before = ReadFileForTest(m_file);
                    if (before != oldText && before != newText) { // its copy and journal are there
                        EXPECT_FALSE(NamesIn(state / "mobforge" / "recovery").empty()) << where;
                    }
                    // A start killed while it puts the old text back: the next start does it again.
                    if (before != oldText && before != newText) {
                        EXPECT_TRUE(RunProgram(As(closedFolder, Traced("write:signal=KILL:when=1",
                                                                       {MMG_REWRITE_ONCE, "recover"})))
                                        .killed)
                            << where;
                    }
                    const ProgramRun start = RunProgram(As(closedFolder, {MMG_REWRITE_ONCE, "recover"}));
                    EXPECT_EQ(start.exitCode, 0) << where;
                    const std::string after = ReadFileForTest(m_file);
                    EXPECT_TRUE(after == oldText || after == newText) << where << ": " << after;
                    if (!closedFolder) {
                        EXPECT_EQ(ReadFileForTest(m_other), after) << where;
                    }
                    if (before != oldText && before != newText) {
                        ++torn;
                        EXPECT_EQ(after, oldText) << where;
                        EXPECT_NE(start.shown.find(m_file.string() + "\r\n" + kRestored), std::string::npos)
                            << where << ": " << start.shown;
                    }
                    EXPECT_EQ(NamesIn(state / "mobforge" / "recovery"), std::set<std::string>{}) << where;
                    EXPECT_EQ(NamesIn(m_folder), std::set<std::string>{"Boss.yml"}) << where;
                }
            }
            EXPECT_GT(torn, 0) << "no kill met the file half rewritten";
        }
    }
    fs::permissions(m_folder, fs::perms::all);
}

TEST_F(KilledRewrite, OldTextThatCouldNotGoBackIsPutBackAtTheNextStart) {
    const auto& [oldText, newText] = kRewrites[1];
    PutLinked(oldText);
    // From its second call on the file (the first is the lock), every one fails.
    const ProgramRun written =
        RunProgram({MMG_REWRITE_ONCE, "fail", "2", m_folder.string(), "Boss", newText});
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_NE(written.shown.find(kOldTextAt), std::string::npos) << written.shown;
    const ProgramRun start = RunProgram({MMG_REWRITE_ONCE, "recover"});
    EXPECT_NE(start.shown.find(m_file.string() + "\r\n" + kRestored), std::string::npos) << start.shown;
    ExpectText(oldText, 0);
    EXPECT_EQ(NamesIn(m_state / "mobforge" / "recovery"), std::set<std::string>{});
}

// The requests that wait in the kernel for a lock of this process.
bool WaitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos &&
            line.find(" " + std::to_string(pid) + " ") != std::string::npos)
            return true;
    return false;
}

// Two copies of the program rewrite one hard-linked file, each through its own name: the second
// waits, without a byte written, until the first is done, then writes its text whole.
TEST_F(KilledRewrite, SecondWriterWaitsForTheFirst) {
    PutLinked("the old text, longer than either new one\r\n");
    int input[2], output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
        for (const int fd : {input[0], input[1], output[0], output[1]})
            ::close(fd);
        ::execl(MMG_REWRITE_ONCE, MMG_REWRITE_ONCE, "pause", m_folder.c_str(), "Boss", "first\r\n", nullptr);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    // The first holds the lock, its text written but the file not yet cut to its length.
    char paused[7] = {};
    ASSERT_EQ(::read(output[0], paused, 7), 7);
    ASSERT_EQ(std::string(paused, 7), "paused\n");
    const std::string halfWay = ReadFileForTest(m_file);

    const pid_t second = ::fork();
    if (second == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execl(MMG_REWRITE_ONCE, MMG_REWRITE_ONCE, "write", m_tmp.path().c_str(), "server", "second\r\n",
                nullptr);
        ::_exit(127);
    }
    // Either the second waits for the lock, as it must, or it has finished without waiting.
    int status = 0;
    pid_t ended = 0;
    while (!WaitsForALock(second) && (ended = ::waitpid(second, &status, WNOHANG)) == 0)
        ::usleep(1000);
    EXPECT_EQ(ended, 0) << "the second writer did not wait";
    EXPECT_EQ(ReadFileForTest(m_file), halfWay);

    ::close(input[1]); // the first goes on
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (ended == 0) {
        ASSERT_EQ(::waitpid(second, &status, 0), second);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(output[0]);
    ExpectText("second\r\n", 0);
    EXPECT_EQ(NamesIn(m_state / "mobforge" / "recovery"), std::set<std::string>{});
}
#endif

} // namespace
} // namespace mmg
