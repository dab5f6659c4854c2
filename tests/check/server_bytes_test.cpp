// The check of one file, as the server reads its bytes: GBK's user-defined characters and the euro
// sign are characters to Java's decoder (the server's), not damage; the bytes it replaces are.
// And a file of nothing but one name given again and again, at the read bound, is told whole.
#include "check/check_rules.h"
#include "check/folder_check.h"
#include "core/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace mmg::check {
namespace {

std::size_t Count(const std::vector<Finding>& findings, Rule rule) {
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [rule](const Finding& f) { return f.rule == rule; }));
}

TEST(ServerBytes, GbkUserDefinedCharactersAreNoDamage) {
    // User-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0), unassigned places, and A2E3 (the euro).
    for (const char* pair : {"\xAA\xA1", "\xAF\xFE", "\xF8\xA1", "\xFE\xFE", "\xA1\x40", "\xA7\xA0",
                             "\xA2\xE3", "\xD7\xFA", "\xFE\x50", "\xA8\x92"}) {
        const std::string mob = std::string("Boss:\n  Type: ZOMBIE\n  Display: '\xC1\xD2") + pair + "'\n";
        const std::vector<Finding> findings =
            CheckFileBytes(mob, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml");
        EXPECT_EQ(Count(findings, Rule::BadBytes), 0U)
            << std::hex << int(static_cast<unsigned char>(pair[0]));
        EXPECT_EQ(Count(findings, Rule::GbkFile), 0U);
    }
    // What Java's decoder replaces: 0x80 and 0xFF alone, a lead byte before a line end or 7F.
    for (const char* bad : {"\x80", "\xFF", "\xC1\n", "\x81\x7F"}) {
        const std::string mob = std::string("Boss:\n  Type: ZOMBIE\n  Display: '\xC1\xD2") + bad + "'\n";
        const std::vector<Finding> findings =
            CheckFileBytes(mob, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml");
        ASSERT_EQ(Count(findings, Rule::BadBytes), 1U) << bad;
        const auto f = std::find_if(findings.begin(), findings.end(),
                                    [](const Finding& x) { return x.rule == Rule::BadBytes; });
        EXPECT_EQ(f->line, 3U);
        EXPECT_EQ(f->column, 14U);
    }
}

TEST(ServerBytes, ANameGivenAgainAtTheReadBound) {
    std::string yaml;
    while (yaml.size() + 3 <= static_cast<std::size_t>(kMaxFileBytes))
        yaml += "a:\n";
    const std::size_t lines = yaml.size() / 3;
    const std::vector<Finding> findings =
        CheckFileBytes(yaml, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml");
    EXPECT_EQ(Count(findings, Rule::NameTwiceInFile) + Count(findings, Rule::NameCopyInFile), lines - 1);
}

// A check asked to stop while it loads a file leaves that file unchecked: no finding of it.
TEST(ServerBytes, AStopDuringTheLoadLeavesTheFileUnchecked) {
    const std::string yaml = "Boss:\n  Type: ZOMBI\nBoss:\n  Type: ZOMBIE\n";
    const std::atomic<bool> stop{true};
    bool stopped = false;
    const FileFacts stoppedFacts = CheckFileFacts(yaml, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml",
                                                  {PluginFormat::Legacy, &stop}, stopped);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(stoppedFacts.findings.empty());
    EXPECT_TRUE(stoppedFacts.names.empty());
    const std::atomic<bool> go{false};
    const FileFacts facts = CheckFileFacts(yaml, FolderKind::Mobs, FileEncoding::Gbk, "Mobs/a.yml",
                                           {PluginFormat::Legacy, &go}, stopped);
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(facts.findings.empty());
}

} // namespace
} // namespace mmg::check
