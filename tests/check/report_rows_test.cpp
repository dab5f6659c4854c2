// What the check's window shows of a report, without the widgets.

#include "check/folder_identity.h"
#include "check/report_rows.h"
#include "core/gbk.h"
#include "support/temp_dir.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>

namespace mmg::check {
namespace {

// Pins the words a window shows for findings, progress and failures, comparing them byte for byte.
// Most tests hand literals to one conversion function, while two run CheckFolder on a temporary
// folder and pass its finding or its error on to RowOfFinding or FailureLine. File names are
// expected in UTF-8 and messages in GBK, so the two encodings stand side by side in one row. No
// test shares state with another.
TEST(ReportRows, AFindingsFolderIsTheFirstPartOfItsFileExactly) {
    const struct {
        const char* file;
        std::optional<FolderKind> folder;
    } cases[] = {
        {"Mobs/Boss.yml", FolderKind::Mobs},
        {"Mobs/深处/Boss.yml", FolderKind::Mobs},
        {"Items/Sword.txt", FolderKind::Items},
        {"RandomSpawns/Rain.yml", FolderKind::RandomSpawns},
        {"DropTables/Loot.yml", FolderKind::DropTables},
        {"Skills/Fire.yml", FolderKind::Skills},
        // The server reads only its own folder names, in their case.
        {"mobs/Boss.yml", std::nullopt},
        {"MobsOld/Boss.yml", std::nullopt},
        {"Mobs.yml", std::nullopt},
        {"Other/Mobs/Boss.yml", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfFinding(c.file), c.folder) << c.file;
}

// The expected path is built from a u8 literal, because on Windows a path made from plain chars
// would be read in the system's code page and not as UTF-8. The result starts with
// WalkPath(folder), not with the bare folder.
TEST(ReportRows, TheFileOfAFindingIsItsUtf8NameUnderTheFolder) {
    const Path folder = Path("plugin") / "MythicMobs";
    const Path file = FileOfFinding(folder, "Mobs/\xE6\xB7\xB1\xE5\xA4\x84/Boss.yml"); // Mobs/深处/Boss.yml
    EXPECT_EQ(file, WalkPath(folder) / "Mobs" / Path(u8"深处") / "Boss.yml");
}

TEST(ReportRows, ARowShowsTheLineOnlyWhereThereIsOne) {
    // The same GBK text goes into both rows and must come out unchanged, since it holds nothing
    // that needs escaping.
    const Text text = Gbk("缺少 Type");
    const FindingRow row = RowOfFinding({"Mobs/深处.yml", 12, 5, Level::Warning, text});
    // With the system's separator.
#ifdef _WIN32
    EXPECT_EQ(row.file, "Mobs\\深处.yml");
#else
    EXPECT_EQ(row.file, "Mobs/深处.yml");
#endif
    EXPECT_EQ(row.line, "12");
    EXPECT_EQ(row.level, "\xBE\xAF\xB8\xE6"); // 警告
    EXPECT_EQ(row.text, text);
    const FindingRow whole = RowOfFinding({"Items/a.yml", 0, 0, Level::Error, text});
    EXPECT_EQ(whole.line, "");
    EXPECT_EQ(whole.level, "\xB4\xED\xCE\xF3"); // 错误
}

TEST(ReportRows, OnlyTheFoldersWithoutAnEditorSayWhyNoneOpens) {
    // The kind is cast to int so that a failing case prints a number.
    for (const FolderKind kind : {FolderKind::Mobs, FolderKind::Items, FolderKind::RandomSpawns})
        EXPECT_EQ(NoEditorFor(kind), "") << static_cast<int>(kind);
    EXPECT_EQ(NoEditorFor(FolderKind::DropTables),
              Gbk("这个文件在 DropTables 文件夹中，本程序没有编辑这种文件的窗口。"));
    EXPECT_EQ(NoEditorFor(FolderKind::Skills),
              Gbk("这个文件在 Skills 文件夹中，本程序没有编辑这种文件的窗口。"));
}

TEST(ReportRows, ProgressCountsOnceTheTotalIsKnown) {
    // A total of 0 means not yet counted, so no "0/0" appears.
    EXPECT_EQ(ProgressLine(0, 0), Gbk("正在检查……"));
    EXPECT_EQ(ProgressLine(3, 120), Gbk("正在检查……（3/120）"));
}

TEST(ReportRows, AFailureNamesTheFolderAndWhyInWords) {
    const Path folder = Path("srv") / "MythicMobs";
    // Taken from PathForMessage, so the expected sentences hold on systems with different
    // separators.
    const Text where = PathForMessage(folder);
    EXPECT_EQ(FailureLine(folder, std::make_error_code(std::errc::no_such_file_or_directory)),
              Gbk("无法检查文件夹：") + where + Gbk("，文件夹不存在。"));
    EXPECT_EQ(FailureLine(folder, std::make_error_code(std::errc::permission_denied)),
              Gbk("无法检查文件夹：") + where + Gbk("，你没有读取这个文件夹的权限。"));
    // An error without a sentence of its own falls back to its number, which is read from the
    // object because it differs between systems.
    const std::error_code other = std::make_error_code(std::errc::function_not_supported);
    EXPECT_EQ(FailureLine(folder, other), Gbk("无法检查文件夹：") + where + Gbk("，检查时出错（错误码 ") +
                                              std::to_string(other.value()) + Gbk("）。"));
}

// A row shows what a file's name or text holds that would act (an escape, a line end, an
// override) as the command's lines do, through a real folder, and a text that came from elsewhere
// (a path in a sentence) likewise.
TEST(ReportRows, ARowShowsEscapesLineEndsAndOverridesVisibly) {
    test::TempDir tmp;
    const Path mobs = tmp.path() / "Mobs";
    std::filesystem::create_directories(mobs);
#ifndef _WIN32
    // POSIX allows an escape and a line end in a name. Windows refuses control characters, so its
    // branch uses the override U+202E instead.
    const Path name = mobs / "d\x1b[2J\n.yml";
    const std::string shownName = "Mobs/d\\x1b[2J\\n.yml";
#else
    const Path name = mobs / Path(u8"d\u202E.yml");
    const std::string shownName = "Mobs\\d\\u202e.yml";
#endif
    ASSERT_FALSE(WriteWholeFile(name, "D:\n  Type: \"\\e]52;c;eA==\\a\\u202Eyas\"\n"));
    std::error_code failure;
    const std::optional<CheckReport> report = CheckFolder(tmp.path(), {}, failure);
    ASSERT_TRUE(report) << failure.message();
    ASSERT_EQ(report->findings.size(), 1u);
    const FindingRow row = RowOfFinding(report->findings[0]);
    EXPECT_EQ(row.file, shownName);
    EXPECT_NE(row.text.find("\\x1b]52;c;eA==\\x07\\u202eyas"), std::string::npos) << row.text;

    // The two bytes of 剑 must survive whole while the controls around them are spelled out.
    const FindingRow other =
        RowOfFinding({"Mobs/a.yml", 0, 0, Level::Warning, "a\x1b[8m\r\n\x07" + Gbk("剑")});
    EXPECT_EQ(other.text, "a\\x1b[8m\\r\\n\\x07" + Gbk("剑"));
    // A lead byte before DEL is no pair to the server: the DEL is shown too.
    EXPECT_EQ(RowOfFinding({"Mobs/a.yml", 0, 0, Level::Warning, "\x81\x7f"}).text, "\x81\\x7f");
}

TEST(ReportRows, AFolderWithoutThePluginsFoldersIsAFailureThatSaysSo) {
    test::TempDir tmp;
    std::filesystem::create_directories(tmp.path() / "plugins");
    std::error_code failure;
    // The folder exists and can be read, yet there is no report, and the reason comes back through
    // failure.
    EXPECT_FALSE(CheckFolder(tmp.path(), {}, failure));
    EXPECT_EQ(failure, NotPluginFolder());
    const Text line = FailureLine(tmp.path(), failure);
    EXPECT_TRUE(line.starts_with(Gbk("无法检查文件夹：") + PathForMessage(tmp.path()) +
                                 Gbk("，里面没有 Mobs、Items")))
        << GbkToUtf8Lossy(line);
    EXPECT_NE(line.find(Gbk("不是插件文件夹")), std::string::npos);
}

} // namespace
} // namespace mmg::check
