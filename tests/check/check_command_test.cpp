// mobforge-check run as a process, copied alone into a program folder with a Chinese name as users
// keep it: its exit status, its lines against the check's own report of the same folder, the folder
// and the encoding it takes from its arguments, its mobforge.ini or neither.

#include "check/cli/check_command.h"
#include "check/folder_check.h"
#include "check/rule_table.h"
#include "core/files.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "support/command_run.h"
#include "support/temp_dir.h"

#include "support/platform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace mmg::test {

namespace {

using check::Finding;
using check::Level;

// A monster file as the program writes it, GBK, with a Chinese display name on line 3.
const std::string kGbkMonster = "Boss:\r\n"
                                "  Type: ZOMBIE\r\n"
                                "  Display: '&c\xC1\xD2\xD1\xE6\xC8\xCB'\r\n"
                                "  Health: 30\r\n"
                                "  Damage: 15\r\n";
// Bytes on line 3 that are neither UTF-8 nor GBK: an error in either encoding.
const std::string kBadBytesMonster = "Bad:\r\n"
                                     "  Type: ZOMBIE\r\n"
                                     "  Display: '\xFF\xFF'\r\n"
                                     "  Health: 30\r\n"
                                     "  Damage: 15\r\n";

struct Planted {
    const char* file; // UTF-8, under the MythicMobs folder
    const std::string* bytes;
};
// A monster as the 2014 format writes it, with a skill under LegacySkills (line 6), which
// today's plugin never runs.
const std::string kLegacySkillsMonster = "Boss:\r\n"
                                         "  Type: ZOMBIE\r\n"
                                         "  Display: 'Boss'\r\n"
                                         "  Health: 30\r\n"
                                         "  Damage: 15\r\n"
                                         "  LegacySkills: \r\n"
                                         "  - damage 5:10:true <0.5 1 \r\n";
const std::vector<Planted> kClean = {{"Mobs/烈焰人.yml", &kGbkMonster}};
const std::vector<Planted> kBroken = {{"Mobs/烈焰人.yml", &kGbkMonster},
                                      {"Mobs/坏的/字节.yml", &kBadBytesMonster}};

struct Expected {
    std::string file;
    std::size_t line;
    Level level;
};

// A path as the command shows it: with the system's separators.
std::string Sep(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

std::string Utf8(const Text& gbk) {
    return GbkToUtf8(gbk).value();
}

Path FromUtf8(const std::string& utf8) {
    return Path(std::u8string(utf8.begin(), utf8.end()));
}

void Plant(const Path& pluginFolder, const std::vector<Planted>& files) {
    for (const auto& [file, bytes] : files) {
        const Path path = pluginFolder / FromUtf8(file);
        std::filesystem::create_directories(path.parent_path());
        ASSERT_FALSE(WriteWholeFile(path, *bytes));
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the output ends without a line end";
    return lines;
}

class CheckCommand : public ::testing::Test {
protected:
    TempDir m_tmp;
    const Path m_programDir = m_tmp.path() / u8"服务器 工具";
    const Path m_scratch = m_tmp.path() / "runs";
    Path m_exe;

    void SetUp() override {
        std::filesystem::create_directories(m_programDir);
        std::filesystem::create_directories(m_scratch);
        // A copy of its own, so that the folder beside it and the ini there are the test's.
        m_exe = m_programDir / Path(MMG_CHECK_EXE).filename();
        std::filesystem::copy_file(MMG_CHECK_EXE, m_exe);
    }

    CommandRun run(const std::vector<std::string>& args) { return RunCommand(m_exe, args, m_scratch); }
};

TEST(CheckCommandLine, IsTheCompilersFormatWithoutWhatTheFindingLacksAndEndsWithTheRule) {
    const Text text = Gbk("说明");
    const struct {
        Finding finding;
        std::string line;
    } cases[] = {
        {{"Mobs/a.yml", 4, 7, Level::Error, text, check::Rule::EquipmentSlot},
         "Mobs/a.yml:4:7: 错误: 说明 [equipment-slot]"},
        {{"Items/子/物品.yml", 12, 1, Level::Warning, text, check::Rule::KeyTwice},
         "Items/子/物品.yml:12:1: 警告: 说明 [key-twice]"},
        {{"Mobs/a.yml", 4, 0, Level::Warning, text, check::Rule::ElementMap},
         "Mobs/a.yml:4: 警告: 说明 [element-map]"},
        {{"Mobs/a.yml", 0, 0, Level::Error, text, check::Rule::FileTooLarge},
         "Mobs/a.yml: 错误: 说明 [file-too-large]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check::FindingLine(c.finding), Sep(c.line));
}

// A line shows what acts on a terminal as an escape, in the file's name and in the text alike,
// whatever part of the program wrote the text.
TEST(CheckCommandLine, ShowsWhatWouldActOnTheTerminal) {
    const Finding finding{"Mobs/a\x1b[2J\n.yml", 1, 1, Level::Warning, "x\x1b]52;c;eA==\x07\ry",
                          check::Rule::KeyTwice};
    EXPECT_EQ(check::FindingLine(finding),
              Sep("Mobs/") + "a\\x1b[2J\\n.yml:1:1: 警告: x\\x1b]52;c;eA==\\x07\\ry [key-twice]");
}

// Each run against the check's report of the same folder with the same encoding: one line per
// finding in its order, then the summary; and the findings that the planted files must give.
TEST_F(CheckCommand, PrintsTheFindingsOfTheFolderItIsGivenInTheEncodingItIsTold) {
    // Hangul, which no ANSI code page of Chinese Windows holds: only the wide command line carries
    // it on Windows.
    const Path otherFolder = m_tmp.path() / u8"插件 副本 한글" / "MythicMobs";
    const struct {
        const char* name;
        std::vector<std::string> args; // "{other}" stands for otherFolder
        std::optional<FileEncoding> ini;
        const std::vector<Planted>* besideTheProgram;
        const std::vector<Planted>* inOther;
        FileEncoding expected;
        int status;
        std::vector<Expected> findings;
    } cases[] = {
        {"a clean folder beside it, GBK by default",
         {},
         std::nullopt,
         &kClean,
         nullptr,
         FileEncoding::Gbk,
         0,
         {}},
        {"a GBK file where UTF-8 is told",
         {"--encoding=utf-8"},
         std::nullopt,
         &kClean,
         nullptr,
         FileEncoding::Utf8,
         0,
         {{"Mobs/烈焰人.yml", 3, Level::Warning}}},
        {"the ini's UTF-8",
         {},
         FileEncoding::Utf8,
         &kClean,
         nullptr,
         FileEncoding::Utf8,
         0,
         {{"Mobs/烈焰人.yml", 3, Level::Warning}}},
        {"the option over the ini",
         {"--encoding=GBK"},
         FileEncoding::Utf8,
         &kClean,
         nullptr,
         FileEncoding::Gbk,
         0,
         {}},
        {"the ini's GBK", {}, FileEncoding::Gbk, &kClean, nullptr, FileEncoding::Gbk, 0, {}},
        {"an error in a subfolder",
         {},
         std::nullopt,
         &kBroken,
         nullptr,
         FileEncoding::Gbk,
         1,
         {{"Mobs/坏的/字节.yml", 3, Level::Error}}},
        {"a folder named by a Chinese argument, not the one beside it",
         {"{other}"},
         std::nullopt,
         &kClean,
         &kBroken,
         FileEncoding::Gbk,
         1,
         {{"Mobs/坏的/字节.yml", 3, Level::Error}}},
        {"a folder after --, the encoding before it",
         {"--encoding=utf8", "--", "{other}"},
         std::nullopt,
         &kBroken,
         &kClean,
         FileEncoding::Utf8,
         0,
         {{"Mobs/烈焰人.yml", 3, Level::Warning}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Path here = PluginRoot(m_programDir);
        std::filesystem::remove_all(here);
        std::filesystem::remove_all(otherFolder);
        std::filesystem::remove(SettingsFile(m_programDir));
        Plant(here, *c.besideTheProgram);
        if (c.inOther) Plant(otherFolder, *c.inOther);
        if (c.ini) {
            ASSERT_FALSE(WriteEncodingSetting(m_programDir, *c.ini));
        }
        std::vector<std::string> args = c.args;
        for (std::string& arg : args) {
            if (arg != "{other}") continue;
            const std::u8string utf8 = otherFolder.u8string();
            arg.assign(utf8.begin(), utf8.end());
        }

        const CommandRun got = run(args);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.err, "");

        check::CheckOptions options;
        options.expected = c.expected;
        std::error_code failure;
        const std::optional<check::CheckReport> report =
            check::CheckFolder(c.inOther ? otherFolder : here, options, failure);
        ASSERT_TRUE(report) << failure.message();
        std::vector<std::string> want;
        std::vector<Expected> found;
        for (const Finding& f : report->findings) {
            want.push_back(Sep(f.file) + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) +
                           ": " + (f.level == Level::Error ? "错误" : "警告") + ": " + Utf8(f.text) + " [" +
                           std::string(check::RowOf(f.rule).name) + "]");
            found.push_back({f.file, f.line, f.level});
        }
        // The folder as it was given, or the default one's path.
        const std::u8string other = otherFolder.u8string();
        const std::string shown =
            Sep(c.inOther ? std::string(other.begin(), other.end()) : Utf8(PathForMessage(here)));
        want.push_back(Utf8(check::SummaryLine(*report)) + "（文件夹 " + shown + "）");
        EXPECT_EQ(Lines(got.out), want);
        ASSERT_EQ(found.size(), c.findings.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].file, c.findings[i].file);
            EXPECT_EQ(found[i].line, c.findings[i].line);
            EXPECT_EQ(found[i].level, c.findings[i].level);
        }
    }
}

// The plugin's format as the encoding: from the option, else the ini, else the 2014 one; each run
// against the check's report of the same folder in that format.
TEST_F(CheckCommand, ChecksInThePluginFormatItIsTold) {
    const std::vector<Planted> files = {{"Mobs/怪物.yml", &kLegacySkillsMonster}};
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::optional<PluginFormat> ini;
        PluginFormat plugin;
        int status;
        std::size_t findings;
    } cases[] = {
        {"the 2014 format by default", {}, std::nullopt, PluginFormat::Legacy, 0, 0},
        {"today's told", {"--plugin=5"}, std::nullopt, PluginFormat::Modern, 1, 1},
        {"the 2014 format told", {"--plugin=2"}, std::nullopt, PluginFormat::Legacy, 0, 0},
        {"the ini's today's", {}, PluginFormat::Modern, PluginFormat::Modern, 1, 1},
        {"the ini's 2014 format", {}, PluginFormat::Legacy, PluginFormat::Legacy, 0, 0},
        {"the option over the ini", {"--plugin=2"}, PluginFormat::Modern, PluginFormat::Legacy, 0, 0},
        {"with the encoding",
         {"--encoding=gbk", "--plugin=5"},
         PluginFormat::Legacy,
         PluginFormat::Modern,
         1,
         1},
    };
    const Path here = PluginRoot(m_programDir);
    Plant(here, files);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(SettingsFile(m_programDir));
        if (c.ini) {
            ASSERT_FALSE(WritePluginSetting(m_programDir, *c.ini));
        }
        const CommandRun got = run(c.args);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.err, "");

        check::CheckOptions options;
        options.plugin = c.plugin;
        std::error_code failure;
        const std::optional<check::CheckReport> report = check::CheckFolder(here, options, failure);
        ASSERT_TRUE(report) << failure.message();
        ASSERT_EQ(report->findings.size(), c.findings);
        std::vector<std::string> want;
        for (const Finding& f : report->findings) {
            EXPECT_EQ(f.line, 6u);
            EXPECT_EQ(f.level, Level::Error);
            want.push_back(check::FindingLine(f));
        }
        want.push_back(check::CommandSummary(*report, Utf8(PathForMessage(here)), 0));
        EXPECT_EQ(Lines(got.out), want);
    }

    for (const char* bad : {"--plugin=4", "--plugin=5.x", "--plugin="}) {
        SCOPED_TRACE(bad);
        const CommandRun got = run({bad});
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_EQ(got.err, std::string("mobforge-check: 插件版本只能是 2 或 5，不是“") +
                               std::string(bad + std::string_view("--plugin=").size()) +
                               "”。\n用 --help 查看用法。\n");
    }
    const CommandRun help = run({"--help"});
    EXPECT_NE(help.out.find("\n  --plugin=2|5 "), std::string::npos) << help.out;
}

// An option's value after a blank as after "=", the rules left out by --ignore and counted in the
// summary, the rule table and the version.
// An ini that is a link is not read: the defaults are used, and the command says why.
TEST_F(CheckCommand, SaysWhyItsIniWasNotRead) {
    Plant(PluginRoot(m_programDir), {{"Mobs/怪物.yml", &kLegacySkillsMonster}});
    const Path real = m_programDir / "elsewhere.ini";
    std::ofstream(real, std::ios::binary) << "[mobforge]\r\nPlugin=5\r\n";
    std::filesystem::remove(SettingsFile(m_programDir));
    if (!MakeSymlink(real, SettingsFile(m_programDir)))
        GTEST_SKIP() << "this system makes no links for this user";
    const CommandRun got = run({});
    EXPECT_EQ(got.status, 0); // the 2014 format: LegacySkills is no finding
    EXPECT_TRUE(got.err.starts_with("mobforge-check: ")) << got.err;
    EXPECT_NE(got.err.find("mobforge.ini"), std::string::npos) << got.err;
    // Told, the encoding and the plugin both: nothing to say.
    EXPECT_EQ(run({"--encoding=gbk", "--plugin=2"}).err, "");
    std::filesystem::remove(SettingsFile(m_programDir));
}

TEST_F(CheckCommand, TakesValuesAfterABlankIgnoresRulesAndListsThem) {
    const Path here = PluginRoot(m_programDir);
    Plant(here, {{"Mobs/怪物.yml", &kLegacySkillsMonster}});
    const std::string shown = Utf8(PathForMessage(here));
    const auto report = [&](PluginFormat plugin) {
        check::CheckOptions options;
        options.plugin = plugin;
        std::error_code failure;
        return check::CheckFolder(here, options, failure).value_or(check::CheckReport{});
    };
    const check::CheckReport today = report(PluginFormat::Modern);
    ASSERT_EQ(today.findings.size(), 1u);
    ASSERT_EQ(today.findings[0].rule, check::Rule::LegacySkillsSection);

    CommandRun got = run({"--plugin", "5", "--encoding", "utf-8"});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(Lines(got.out), (std::vector<std::string>{check::FindingLine(today.findings[0]),
                                                        check::CommandSummary(today, shown, 0)}));
    EXPECT_NE(got.out.find(" [legacy-skills]\n"), std::string::npos) << got.out;

    got = run({"--plugin=5", "--ignore=legacy-skills,key-twice"});
    EXPECT_EQ(got.status, 0);
    check::CheckReport hidden = today;
    hidden.findings.clear();
    EXPECT_EQ(Lines(got.out), (std::vector<std::string>{check::CommandSummary(hidden, shown, 2)}));
    EXPECT_NE(got.out.find("隐藏了 2 类问题"), std::string::npos) << got.out;

    got = run({"--ignore=no-such-rule"});
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find("没有这条规则：no-such-rule"), std::string::npos) << got.err;

    got = run({"--rules"});
    EXPECT_EQ(got.status, 0);
    EXPECT_EQ(got.out, check::RuleTableMarkdown());

    got = run({"--version"});
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.out.starts_with("mobforge-check ")) << got.out;
    EXPECT_EQ(got.err, "");
}

// What it cannot check ends with 2 and says why on standard error, and prints no report.
TEST_F(CheckCommand, EndsWithTwoAndAReasonWhenItCannotCheck) {
    const Path file = m_tmp.path() / u8"文件.yml";
    ASSERT_FALSE(WriteWholeFile(file, kGbkMonster));
    const auto utf8 = [](const Path& path) {
        const std::u8string u = path.u8string();
        return std::string(u.begin(), u.end());
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string saysWhy; // a part of the message
    } cases[] = {
        {"no folder beside it", {}, "没有这个文件夹"},
        {"no such folder", {utf8(m_tmp.path() / u8"没有的")}, "没有这个文件夹"},
        {"a file, not a folder", {utf8(file)}, "不是文件夹"},
        {"an encoding it does not know", {"--encoding=latin1", utf8(m_tmp.path())}, "latin1"},
        {"an option it does not know", {"--verbose"}, "--verbose"},
        {"two folders", {utf8(m_tmp.path()), utf8(m_programDir)}, "只能检查一个文件夹"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun got = run(c.args);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_TRUE(got.err.starts_with("mobforge-check: ")) << got.err;
        EXPECT_NE(got.err.find(c.saysWhy), std::string::npos) << got.err;
    }

    // "/?" as Windows' own commands take it, not as a folder.
    for (const char* help : {"--help", "-h", "/?"}) {
        const CommandRun got = run({help, "--bogus"});
        EXPECT_EQ(got.status, 0);
        EXPECT_TRUE(got.out.starts_with(
            "用法：mobforge-check [--encoding=gbk|utf-8] [--plugin=2|5] [--ignore=规则,...] [文件夹]\n"))
            << got.out;
        EXPECT_EQ(got.err, "");
    }
}

// On a Windows command line "…\\folder\\" arrives with a quote at its end: one is dropped when what
// is left is a folder, and nothing else is touched (nor anything off Windows).
TEST(FolderArgument, DropsTheQuoteWindowsLeavesAfterABackslash) {
    const auto utf8 = [](const Path& path) {
        const std::u8string u = path.u8string();
        return std::string(u.begin(), u.end());
    };
    TempDir tmp;
    const Path folder = tmp.path() / u8"干净";
    std::filesystem::create_directories(folder);
    ASSERT_FALSE(WriteWholeFile(tmp.path() / "file", "a: 1\n"));
    const std::string name = utf8(folder);
    const std::string file = utf8(tmp.path() / "file");
    const struct {
        std::string given;
        bool windows;
        std::string meant;
    } cases[] = {
        {name + "\"", true, name},
        {name + "\"\"", true, name + "\"\""},
        {name + "\"", false, name + "\""},
        {file + "\"", true, file + "\""},
        {utf8(tmp.path() / "none") + "\"", true, utf8(tmp.path() / "none") + "\""},
        {"\"", true, "\""},
        {name, true, name},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check::FolderArgument(c.given, c.windows), c.meant)
            << c.given << (c.windows ? " on Windows" : "");
}

// The folder as a careless "…\\MythicMobs\\" leaves it on Windows' command line, a quote at its end:
// checked there; elsewhere a quote is a name's own character, and no such folder is there.
TEST_F(CheckCommand, ChecksTheFolderBeforeAStrayQuoteOnWindows) {
    const Path folder = m_tmp.path() / u8"干净";
    Plant(folder, kClean);
    const std::u8string name = folder.u8string();
    const CommandRun got = run({std::string(name.begin(), name.end()) + "\""});
#ifdef _WIN32
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.err, "");
    EXPECT_NE(got.out.find("（文件夹 " + GbkToUtf8Lossy(PathForMessage(folder)) + "）"), std::string::npos)
        << got.out;
#else
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find("没有这个文件夹"), std::string::npos) << got.err;
#endif
}

// A folder that holds none of the plugin's folders (a system folder, a server's plugins folder one
// level too high) is not "clean": it ends with 2, and the message names the folder and says why.
// Any one of them makes a plugin folder, Packs in any case.
TEST_F(CheckCommand, RefusesAFolderWithoutThePluginsFolders) {
    const Path plugins = m_tmp.path() / u8"插件们";
    std::filesystem::create_directories(plugins / "MythicMobs" / "Mobs");
    ASSERT_FALSE(WriteWholeFile(plugins / "config.yml", "a: 1\n"));
    const std::string shown = GbkToUtf8Lossy(PathForMessage(plugins));
    CommandRun got = run({shown});
    EXPECT_EQ(got.status, 2);
    EXPECT_EQ(got.out, "");
    EXPECT_NE(got.err.find("“" + shown + "”"), std::string::npos) << got.err;
    EXPECT_NE(got.err.find("不是插件文件夹"), std::string::npos) << got.err;

    for (const char* one : {"Mobs", "Items", "RandomSpawns", "Skills", "DropTables", "Packs", "PACKS"}) {
        SCOPED_TRACE(one);
        const Path folder = m_tmp.path() / (std::string("only-") + one);
        std::filesystem::create_directories(folder / one);
        got = run({GbkToUtf8Lossy(PathForMessage(folder))});
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_NE(got.out.find("没有发现问题"), std::string::npos) << got.out;
    }
}

// Nothing of a file's name or text reaches the terminal raw: an escape that would clear the screen
// and print a clean summary, a bell, a clipboard write (OSC 52), a line end in a name that would
// forge a finding's line, an override that would reorder one. Each shows as a visible escape, and
// every line is a finding's or the summary.
TEST_F(CheckCommand, ShowsEscapesLineEndsAndOverridesOfNamesAndTextsVisibly) {
    const Path plugin = m_tmp.path() / "MythicMobs";
    std::filesystem::create_directories(plugin / "Mobs");
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / "a.yml",
                                "A:\n  Type: \"\\e[2J\\e[H\\u68c0\\a\\e]52;c;eA==\\a\\e[8m\"\n"));
#ifndef _WIN32
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / "b\nx.yml:1:1: \xE9\x94\x99\xE8\xAF\xAF: forged.yml",
                                "B:\n  Type: NOBODY\n"));
#endif
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / Path(u8"c\u202Elmy.yml"), "C:\n  Type: NOBODY\n"));
    const CommandRun got = run({GbkToUtf8Lossy(PathForMessage(plugin))});
    EXPECT_EQ(got.status, 0); // unknown types are warnings
    for (const char c : got.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    for (const char* acting : {"\x7F", "\xE2\x80\xAA", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA9"})
        EXPECT_EQ(got.out.find(acting), std::string::npos);
    const std::vector<std::string> lines = Lines(got.out);
#ifndef _WIN32
    ASSERT_EQ(lines.size(), 4u) << got.out;
    EXPECT_TRUE(lines[1].starts_with("Mobs/b\\nx.yml:1:1: 错误: forged.yml:2:9: 警告: ")) << lines[1];
#else
    ASSERT_EQ(lines.size(), 3u) << got.out;
#endif
    EXPECT_NE(lines[0].find("“\\x1b[2J\\x1b[H检\\x07\\x1b]52;c;eA==\\x07\\x1b[8m”"), std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[lines.size() - 2].starts_with(Sep("Mobs/") + "c\\u202elmy.yml:2:9: ")) << got.out;
}

// Each name is shown as itself: a name that is no text as its bytes (two such files defining one
// monster are two files), and the paths with the system's separators, the folder's as given too.
TEST_F(CheckCommand, ShowsEachNameAsItselfWithTheSystemsSeparators) {
    const Path plugin = m_tmp.path() / "MythicMobs";
    std::filesystem::create_directories(plugin / "Mobs" / "sub");
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / "sub" / "a.yml", "A:\n  Type: ZOMBIE\n  Health: x\n"));
#ifndef _WIN32
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / "\xBD\xA3.yml", "Boss:\n  Type: ZOMBIE\n"));
    ASSERT_FALSE(WriteWholeFile(plugin / "Mobs" / "\xBD\xA4.yml", "Boss:\n  Type: SKELETON\n"));
#endif
    std::string given = GbkToUtf8Lossy(PathForMessage(plugin));
    std::replace(given.begin(), given.end(), '\\', '/');
    const CommandRun got = run({given});
    const std::vector<std::string> lines = Lines(got.out);
#ifndef _WIN32
    ASSERT_EQ(lines.size(), 3u) << got.out;
    EXPECT_TRUE(lines[1].starts_with("Mobs/\\xbd\\xa4.yml:1:1: 错误: ")) << lines[1];
    EXPECT_NE(lines[1].find("Mobs/\\xbd\\xa3.yml"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("[name-twice-across]")) << lines[1];
#else
    ASSERT_EQ(lines.size(), 2u) << got.out;
#endif
    EXPECT_TRUE(lines[0].starts_with(Sep("Mobs/sub/a.yml:3:"))) << got.out;
    EXPECT_TRUE(lines.back().ends_with("（文件夹 " + Sep(given) + "）")) << lines.back();
}

#ifndef _WIN32
// The system's reasons in Chinese: a folder that is a loop of links cannot be checked, and the
// message says so in the program's words, not in the system's English. (Windows names no such
// reason for a loop.)
TEST_F(CheckCommand, SaysWhyInChineseWhenTheSystemRefuses) {
    const Path loop = m_tmp.path() / "loop";
    std::error_code made;
    std::filesystem::create_directory_symlink(loop, loop, made);
    if (made) GTEST_SKIP() << "this system makes no links for this user";
    const CommandRun got = run({GbkToUtf8Lossy(PathForMessage(loop))});
    EXPECT_EQ(got.status, 2);
    EXPECT_NE(got.err.find("符号链接层次太多"), std::string::npos) << got.err;
    EXPECT_EQ(got.err.find("symbolic"), std::string::npos) << got.err;
}

// The folder to check, given or the default beside the command, as a link that the server's
// account planted towards root's folder: not followed, an exit of 2 that says why. Root's own
// link there is followed.
TEST_F(CheckCommand, DoesNotFollowAFolderLinkPlantedByAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give links to another user";
    std::filesystem::permissions(m_tmp.path(), std::filesystem::perms(0755));
    const Path rootOnly = m_tmp.path() / "rootonly";
    std::filesystem::create_directories(rootOnly / "Mobs");
    ASSERT_FALSE(WriteWholeFile(rootOnly / "Mobs" / "secret.yml", "Secret:\n  Type: ROOTONLY\n"));
    std::filesystem::permissions(rootOnly, std::filesystem::perms(0700));
    const Path given = m_tmp.path() / "MM2";
    const Path beside = m_programDir / "MythicMobs";
    const struct {
        const char* name;
        Path link;
        std::vector<std::string> args;
    } cases[] = {
        {"the folder given", given, {GbkToUtf8Lossy(PathForMessage(given))}},
        {"the folder beside the command", beside, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code made;
        std::filesystem::create_directory_symlink(rootOnly, c.link, made);
        ASSERT_FALSE(made) << made.message();
        ASSERT_EQ(::lchown(c.link.c_str(), 65534, 65534), 0);
        CommandRun got = run(c.args);
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.out, "");
        EXPECT_NE(got.err.find("别的用户建立的链接"), std::string::npos) << got.err;

        ASSERT_EQ(::lchown(c.link.c_str(), 0, 0), 0);
        got = run(c.args);
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_NE(got.out.find("ROOTONLY"), std::string::npos) << got.out;
        std::filesystem::remove(c.link);
    }
}
#endif

} // namespace

} // namespace mmg::test
