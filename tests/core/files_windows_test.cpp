// The rules of files_test.cpp that POSIX states with modes, owners and inodes, as Windows has
// them: the read-only attribute, attributes kept, reparse points, hard links counted by the
// system, folders that forbid new files, devices; and names in UTF-16.

#include "core/config_io.h"
#include "core/files.h"
#include "core/files_system.h"
#include "support/platform.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>
// windows.h names DeleteFileW "DeleteFile", which mmg has a function of.
#undef DeleteFile

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace mmg {
namespace {

namespace fs = std::filesystem;
using test::MakeSymlink;
using test::ReadFileForTest;
using test::TempDir;
using test::UnderWine;

void PutFile(const Path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder as Windows lists them, in UTF-16.
std::set<std::wstring> NamesIn(const Path& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileW((folder / L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

// The attributes a user sets (the system adds ARCHIVE to a file that changed).
constexpr DWORD kUserAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD AttributesOf(const Path& path) {
    return ::GetFileAttributesW(path.c_str()) & kUserAttributes;
}

// The file the system opens for path, with its identity and number of names.
struct Opened {
    Path final;
    std::uint64_t volume = 0, index = 0;
    DWORD links = 0;
};

Opened Open(const Path& path) {
    Opened opened;
    const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return opened;
    wchar_t buffer[1024];
    const DWORD length = ::GetFinalPathNameByHandleW(h, buffer, 1024, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length > 0 && length < 1024) opened.final = Path(std::wstring(buffer, length));
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(h, &info)) {
        opened.volume = info.dwVolumeSerialNumber;
        opened.index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
        opened.links = info.nNumberOfLinks;
    }
    ::CloseHandle(h);
    return opened;
}

constexpr const char* kNoLinks = "no such symbolic link here: Windows refuses links to users without the "
                                 "developer mode, Wine one that leads nowhere";

bool NoTemporaryIn(const Path& folder) {
    for (const std::wstring& name : NamesIn(folder))
        if (name.find(L".tmp") != std::wstring::npos) return false;
    return true;
}

TEST(WindowsFiles, ReadOnlyAttributeIsRefusedEvenForAdministrators) {
    for (const DWORD attributes :
         {DWORD{FILE_ATTRIBUTE_READONLY}, DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
          DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM}}) {
        TempDir tmp;
        const Path file = tmp.path() / "a.yml";
        PutFile(file, "old");
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), attributes));
        EXPECT_EQ(WriteWholeFile(file, "new"), std::errc::permission_denied) << attributes;
        EXPECT_EQ(AttributesOf(file), attributes);
        EXPECT_EQ(NamesIn(tmp.path()), std::set<std::wstring>{L"a.yml"});
        ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadFileForTest(file), "old");
    }
}

TEST(WindowsFiles, ReplacedFileKeepsItsAttributes) {
    // As the mode on POSIX: what the user set on the old file holds for the new one.
    for (const DWORD attributes : {DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM},
                                   DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}}) {
        TempDir tmp;
        const Path file = tmp.path() / "a.yml";
        PutFile(file, "old");
        ASSERT_TRUE(::SetFileAttributesW(file.c_str(), attributes));
        ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
        EXPECT_EQ(AttributesOf(file), attributes);
        EXPECT_EQ(ReadFileForTest(file), "new");
        EXPECT_EQ(NamesIn(tmp.path()), std::set<std::wstring>{L"a.yml"});
    }
    TempDir tmp; // a new file is an ordinary one
    ASSERT_EQ(WriteWholeFile(tmp.path() / "b.yml", "new"), std::error_code());
    EXPECT_EQ(AttributesOf(tmp.path() / "b.yml"), 0u);
}

// The access list of a file in the system's text form; empty when it cannot be read.
std::wstring AccessListOf(const Path& file) {
    PSECURITY_DESCRIPTOR sd = nullptr;
    std::wstring name = file.native();
    if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return {};
    wchar_t* text = nullptr;
    std::wstring list;
    if (::ConvertSecurityDescriptorToStringSecurityDescriptorW(sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &text, nullptr)) {
        list = text;
        ::LocalFree(text);
    }
    ::LocalFree(sd);
    return list;
}

// The user running the tests, as the text form of the SID.
std::wstring CurrentUser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    alignas(TOKEN_USER) char buffer[256];
    DWORD size = 0;
    std::wstring sid;
    wchar_t* text = nullptr;
    if (::GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text)) {
        sid = text;
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return sid;
}

TEST(WindowsFiles, ReplacedFileKeepsItsAccessList) {
    if (UnderWine())
        GTEST_SKIP() << "Wine's ReplaceFileW renames the new file over the old one and keeps "
                        "no security descriptor";
    TempDir tmp;
    const Path file = tmp.path() / "a.yml";
    PutFile(file, "old");
    // A list of its own, not the folder's: the user may change the file, everyone else only read it.
    const std::wstring sddl = L"D:P(A;;FA;;;" + CurrentUser() + L")(A;;FR;;;WD)";
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr));
    const BOOL set = ::SetFileSecurityW(file.c_str(), DACL_SECURITY_INFORMATION, sd);
    ::LocalFree(sd);
    ASSERT_TRUE(set);
    const std::wstring before = AccessListOf(file);
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, AccessListOf(tmp.path()));

    ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
    EXPECT_EQ(ReadFileForTest(file), "new");
    EXPECT_EQ(AccessListOf(file), before);
    EXPECT_TRUE(NoTemporaryIn(tmp.path()));
}

TEST(WindowsFiles, WriteGoesThroughLinksToTheirTarget) {
    struct Case {
        const char* name;
        Path points; // what Mobs\a.yml holds; empty: the absolute path of the target
        Path target; // the file that gets the bytes, under the folder
    };
    const Case cases[] = {
        {"relative", L"b.yml", L"Mobs\\b.yml"},
        {"relative, other folder", L"..\\server\\a.yml", L"server\\a.yml"},
        {"absolute", {}, L"server\\a.yml"},
        {"chain", L"c.yml", L"server\\a.yml"}, // Mobs\c.yml -> ..\server\a.yml
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const Path root = tmp.path();
        const Path link = root / L"Mobs\\a.yml";
        fs::create_directory(root / "Mobs");
        fs::create_directory(root / "server");
        // Both files are there, so that every link leads somewhere (Wine cannot tell a host link
        // to a missing file from no file).
        PutFile(root / L"server\\a.yml", "old");
        PutFile(root / c.target, "old");
        if (!MakeSymlink(L"..\\server\\a.yml", root / L"Mobs\\c.yml")) GTEST_SKIP() << kNoLinks;
        ASSERT_TRUE(MakeSymlink(c.points.empty() ? root / c.target : c.points, link));

        ASSERT_EQ(WriteWholeFile(link, "new"), std::error_code());
        // Still a link, to the file that got the bytes.
        EXPECT_TRUE(test::IsSymlink(link));
        EXPECT_EQ(Open(link).final, Open(root / c.target).final);
        EXPECT_EQ(ReadFileForTest(root / c.target), "new");
        if (c.target != L"server\\a.yml") {
            EXPECT_EQ(ReadFileForTest(root / L"server\\a.yml"), "old");
        }
        EXPECT_TRUE(NoTemporaryIn(root / "Mobs"));
        EXPECT_TRUE(NoTemporaryIn(root / "server"));
    }
}

TEST(WindowsFiles, LinkToAMissingFileCreatesIt) {
    if (UnderWine()) GTEST_SKIP() << "Wine shows a host link to a missing file as no file at all";
    TempDir tmp;
    fs::create_directory(tmp.path() / "server");
    if (!MakeSymlink(L"server\\a.yml", tmp.path() / "a.yml")) GTEST_SKIP() << kNoLinks;
    ASSERT_EQ(WriteWholeFile(tmp.path() / "a.yml", "new"), std::error_code());
    EXPECT_NE(::GetFileAttributesW((tmp.path() / "a.yml").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_EQ(ReadFileForTest(tmp.path() / "server" / "a.yml"), "new");
}

TEST(WindowsFiles, WriteRefusesLinkThatNeverEnds) {
    TempDir tmp;
    // Under Wine no link can lead nowhere, and so neither to a link that leads back.
    if (!MakeSymlink(L"b.yml", tmp.path() / "a.yml") || !MakeSymlink(L"a.yml", tmp.path() / "b.yml"))
        GTEST_SKIP() << kNoLinks;
    EXPECT_EQ(WriteWholeFile(tmp.path() / "a.yml", "x"), std::errc::too_many_symbolic_link_levels);
    EXPECT_EQ(NamesIn(tmp.path()), (std::set<std::wstring>{L"a.yml", L"b.yml"}));
}

TEST(WindowsFiles, WriteUpdatesEveryNameOfAHardLinkedFile) {
    TempDir tmp;
    const Path first = tmp.path() / "a.yml";
    const Path second = tmp.path() / "server.yml";
    PutFile(first, "an old and longer text");
    ASSERT_TRUE(::CreateHardLinkW(second.c_str(), first.c_str(), nullptr));
    ASSERT_EQ(WriteWholeFile(first, "new"), std::error_code());
    EXPECT_EQ(ReadFileForTest(second), "new");
    ASSERT_EQ(WriteWholeFile(second, "newer text, and longer than the first"), std::error_code());
    EXPECT_EQ(ReadFileForTest(first), "newer text, and longer than the first");
    EXPECT_EQ(Open(first).index, Open(second).index);
    EXPECT_EQ(Open(first).volume, Open(second).volume);
    EXPECT_EQ(Open(first).links, 2u);
    EXPECT_EQ(NamesIn(tmp.path()), (std::set<std::wstring>{L"a.yml", L"server.yml"}));
}

// Denies everyone the creation of files in the folder, as an administrator may for a server's
// folder; true when the system then refuses a new file there.
bool ForbidNewFiles(const Path& folder) {
    EXPLICIT_ACCESSW deny{};
    wchar_t everyone[] = L"EVERYONE";
    deny.grfAccessPermissions = FILE_ADD_FILE;
    deny.grfAccessMode = DENY_ACCESS;
    deny.grfInheritance = NO_INHERITANCE;
    deny.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    deny.Trustee.ptstrName = everyone;
    PACL acl = nullptr;
    if (::SetEntriesInAclW(1, &deny, nullptr, &acl) != ERROR_SUCCESS) return false;
    std::wstring name = folder.native();
    const DWORD set = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, acl, nullptr);
    ::LocalFree(acl);
    if (set != ERROR_SUCCESS) return false;
    const Path probe = folder / "probe";
    const HANDLE h = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    ::CloseHandle(h);
    ::DeleteFileW(probe.c_str());
    return false;
}

TEST(WindowsFiles, WritableFileInAFolderThatForbidsNewFilesIsUpdatedInPlace) {
    TempDir tmp;
    const Path folder = tmp.path() / "Mobs";
    fs::create_directory(folder);
    const Path file = folder / "Boss.yml";
    PutFile(file, "an old and longer text");
    const Opened before = Open(file);
    if (!ForbidNewFiles(folder)) GTEST_SKIP() << "this system does not enforce access control lists (Wine)";
    ASSERT_EQ(WriteWholeFile(file, "new"), std::error_code());
    EXPECT_EQ(ReadFileForTest(file), "new");
    EXPECT_EQ(Open(file).index, before.index);
    EXPECT_EQ(WriteWholeFile(folder / "New.yml", "new"), std::errc::permission_denied);
    EXPECT_EQ(NamesIn(folder), std::set<std::wstring>{L"Boss.yml"});
}

TEST(WindowsFiles, DevicesAndPipesAreNeitherReadNorWritten) {
    // The file dialog could be given one; reading it would hang or give nothing.
    const Path pipe = L"\\\\.\\pipe\\mobforge-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server =
        ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // Nor replaced by a file, nor written into, and the write says what they are: a pipe that
    // waits for its client, and one that serves another.
    for (int k = 0; k < 2; ++k) {
        const WriteResult toPipe = WriteWholeFile(pipe, "x");
        EXPECT_EQ(toPipe.kind, FileKind::Fifo) << k;
        EXPECT_EQ(toPipe.where, pipe) << k;
    }
    EXPECT_EQ(ReadWholeFile(pipe), std::nullopt);
    ::CloseHandle(server);
    for (const wchar_t* device : {L"NUL", L"\\\\.\\NUL", L"CON"})
        EXPECT_EQ(ReadWholeFile(device), std::nullopt) << device;
    for (const wchar_t* device : {L"NUL", L"\\\\.\\NUL"}) {
        const WriteResult got = WriteWholeFile(device, "x");
        EXPECT_TRUE(got) << device;
        EXPECT_EQ(got.kind, FileKind::Device) << device;
    }
}

TEST(WindowsFiles, NamesAreTheirCharactersInUtf16) {
    // A folder with Chinese characters and a blank, as users name theirs, whatever the ANSI code
    // page (936 here, but a name need not be GBK: 😀 is not).
    TempDir tmp;
    const Path folder = tmp.path() / L"测试 文件夹\U0001F600";
    ASSERT_TRUE(CreateFolder(folder));
    CreatePluginFolders(folder, {PluginFolder(folder, "Mobs")});
    test::ScriptedServices services;
    EXPECT_TRUE(WriteConfigFile(services, PluginFolder(folder, "Mobs"), "\xC1\xD2\xD1\xE6\xC8\xCB \xA3\xB1",
                                "x", "done"));
    EXPECT_EQ(NamesIn(PluginFolder(folder, "Mobs")), std::set<std::wstring>{L"烈焰人 １.yml"});
    EXPECT_EQ(ReadWholeFile(PluginFolder(folder, "Mobs") / L"烈焰人 １.yml"), "x");
    EXPECT_EQ(NamesIn(tmp.path()), std::set<std::wstring>{L"测试 文件夹\U0001F600"});
    // A message names the folder as far as GBK can.
    EXPECT_EQ(PathForMessage(folder).substr(PathForMessage(tmp.path()).size()),
              "\\\xB2\xE2\xCA\xD4 \xCE\xC4\xBC\xFE\xBC\xD0?");
}

TEST(WindowsFiles, ShortNameOfAFileIsRefusedNamingTheFile) {
    TempDir tmp;
    const Path folder = tmp.path();
    const Path file = folder / L"LongMonsterName.yml";
    PutFile(file, "LongMonsterName:\r\n");
    wchar_t shortPath[MAX_PATH];
    const DWORD length = ::GetShortPathNameW(file.c_str(), shortPath, MAX_PATH);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, DWORD{MAX_PATH});
    const std::wstring shortName = Path(std::wstring(shortPath, length)).filename().native();
    if (shortName == L"LongMonsterName.yml") GTEST_SKIP() << "this volume keeps no short names";
    ASSERT_TRUE(shortName.ends_with(L".YML")) << Path(shortName);
    // The code, as a user would type it: the short name without its extension.
    Text code;
    for (const wchar_t c : shortName.substr(0, shortName.size() - 4))
        code += static_cast<char>(c);
    const CodeFile got = FileForCode(folder, code);
    EXPECT_EQ(got.refusal, CodeRefusal::OpensOther) << code;
    EXPECT_EQ(got.existing, file);
    EXPECT_TRUE(got.path.empty());

    // 代号“<code>”不能用作文件名（系统会把它当作文件夹里已有的“LongMonsterName.yml”），文件没有生成。
    const Text want =
        "\xB4\xFA\xBA\xC5\xA1\xB0" + code +
        "\xA1\xB1\xB2\xBB\xC4\xDC\xD3\xC3\xD7\xF7\xCE\xC4\xBC\xFE\xC3\xFB\xA3\xA8\xCF\xB5\xCD"
        "\xB3\xBB\xE1\xB0\xD1\xCB\xFC\xB5\xB1\xD7\xF7\xCE\xC4\xBC\xFE\xBC\xD0\xC0\xEF\xD2\xD1\xD3"
        "\xD0\xB5\xC4\xA1\xB0LongMonsterName.yml\xA1\xB1\xA3\xA9\xA3\xAC\xCE\xC4\xBC\xFE\xC3\xBB"
        "\xD3\xD0\xC9\xFA\xB3\xC9\xA1\xA3";
    test::ScriptedServices services;
    EXPECT_FALSE(WriteConfigFile(services, folder, code, "other", "done"));
    EXPECT_EQ(services.messages, std::vector<Text>{want});
    EXPECT_EQ(ReadFileForTest(file), "LongMonsterName:\r\n");
    EXPECT_EQ(NamesIn(folder), std::set<std::wstring>{L"LongMonsterName.yml"});
}

TEST(WindowsFiles, LongPathsGetThePrefixThatLiftsTheLimit) {
    const std::wstring deep = std::wstring(120, L'x') + L"\\" + std::wstring(120, L'y');
    struct Case {
        std::wstring given, want;
    };
    const Case cases[] = {
        {L"C:\\a\\b.yml", L"C:\\a\\b.yml"},
        {L"a.yml", L"a.yml"},
        {L"C:\\" + deep + L"\\b.yml", L"\\\\?\\C:\\" + deep + L"\\b.yml"},
        // The prefix turns the system's clean-up off: slashes, "." and ".." are resolved first.
        {L"C:/" + deep + L"/./z/../b.yml", L"\\\\?\\C:\\" + deep + L"\\b.yml"},
        {L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
        {L"\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + deep},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::SystemPath(c.given).native(), c.want) << Path(c.given);
}

TEST(WindowsFiles, FilesInAFolderBeyondMaxPathAreWrittenAndRead) {
    // Wine lifts the limit for every program, so this shows the calls, not the limit.
    TempDir tmp;
    Path folder = tmp.path();
    for (const wchar_t part : {L'a', L'b', L'c'}) {
        folder /= std::wstring(100, part);
        ASSERT_TRUE(CreateFolder(folder));
    }
    ASSERT_GT(folder.native().size(), std::size_t{MAX_PATH});
    CreatePluginFolders(folder, {PluginFolder(folder, "Mobs")});
    const Path mobs = PluginFolder(folder, "Mobs");
    test::ScriptedServices services;
    ASSERT_TRUE(WriteConfigFile(services, mobs, "Boss", "old", "done"));
    ASSERT_TRUE(WriteConfigFile(services, mobs, "Boss", "new", "done"));
    EXPECT_FALSE(WriteConfigFile(services, mobs, "boss", "other", "done"));
    EXPECT_EQ(ReadWholeFile(mobs / "Boss.yml"), "new");
    EXPECT_EQ(NamesIn(mobs), std::set<std::wstring>{L"Boss.yml"});
    DeleteFile(mobs / "Boss.yml");
    EXPECT_TRUE(NamesIn(mobs).empty());
}

TEST(WindowsFiles, ProgramDirIsTheFolderOfTheRunningProgram) {
    // This program, copied into a folder with Chinese characters and a blank, finds itself there
    // (Files.ProgramDirHoldsTheProgram), started from another folder.
    TempDir tmp;
    const Path folder = tmp.path() / L"测试 文件夹";
    ASSERT_TRUE(CreateFolder(folder));
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    ASSERT_TRUE(::CopyFileW(self, (folder / L"core_tests.exe").c_str(), TRUE));
    std::wstring command =
        L"\"" + (folder / L"core_tests.exe").native() + L"\" --gtest_filter=Files.ProgramDirHoldsTheProgram";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 tmp.path().c_str(), &startup, &process));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
}

// The prefix of long paths is the file layer's: a message shows the path as the user writes it,
// the start-up's word on a rewrite among them.
TEST(WindowsFiles, MessagesShowNoLongPathPrefix) {
    EXPECT_EQ(PathForMessage(L"\\\\?\\C:\\x\\Boss.yml"), "C:\\x\\Boss.yml");
    EXPECT_EQ(PathForMessage(L"\\\\?\\UNC\\server\\share\\Boss.yml"), "\\\\server\\share\\Boss.yml");
    EXPECT_EQ(PathForMessage(L"C:\\x\\Boss.yml"), "C:\\x\\Boss.yml");
    const Text message =
        MessageForInterruptedRewrites({{L"\\\\?\\C:\\x\\Boss.yml", InterruptedRewrite::Outcome::NotRestored,
                                        L"\\\\?\\C:\\state\\1-0.kept"}});
    EXPECT_EQ(message.find("\\\\?\\"), Text::npos) << message;
    EXPECT_NE(message.find("\r\nC:\\x\\Boss.yml\r\n"), Text::npos) << message;
    EXPECT_NE(message.find("C:\\state\\1-0.kept"), Text::npos) << message;
}

} // namespace
} // namespace mmg
