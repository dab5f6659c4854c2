// Writing and reading item files on disk through the two buttons' handlers.

#include "core/gbk.h"
#include "core/read_result.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/item_handlers.h"
#include "support/item_fixture.h"
#include "support/read_checks.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace mmg::test {
namespace {

// Drives the generate and read handlers against real files in a temporary program folder, with
// prompts, file picks and questions answered by ScriptedServices. Forms are filled through the
// same add handlers the buttons use, written, and checked byte for byte or read into another form.
// The failure tests check both sides: the user gets a message, and the disk or the form stays as
// it was. Picks, answers and replies must be queued before the handler that consumes them is
// called.
const Text kDone = "\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF"; // 生成完毕

// Creates the items folder up front, because generating a file does not create missing folders.
// The form, GenerateItemFile and the assertions must all be given this same directory.
struct ProgramFolder {
    ProgramFolder() { CreatePluginFolders(dir.path(), {ItemsFolder(dir.path())}); }
    Path items() const { return ItemsFolder(dir.path()); }
    TempDir dir;
};

TEST(ItemFiles, GenerateWritesTheWorkedExample) {
    ProgramFolder program;
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    f.组合框_附魔.setSelection(4); // DAMAGE_ALL
    f.组合框_属性.setSelection(0); // Damage
    // The queue serves both handlers in call order: 5 becomes the enchantment level and 10 the
    // damage.
    s.answer("5").answer("10");
    AddEnchantment(f.form, s);
    AddAttribute(f.form, s);

    GenerateItemFile(f.form, s, program.dir.path());

    // The expected text pins the layout: CR LF line ends, a blank after each section head,
    // enchantments indented by two spaces and options by four. The list entries shrink to key and
    // value, so the labels shown in the form do not reach the file.
    EXPECT_EQ(ReadFileForTest(program.items() / "Test.yml"),
              "Test:\r\n"
              "  Id: 276\r\n"
              "  Data: 0\r\n"
              "  Display: '&b\xD7\xEA\xCA\xAF\xBD\xA3'\r\n"
              "  Lore: \r\n"
              "    - '&c\xC7\xBF\xB4\xF3\xB5\xC4\xB1\xA6\xBD\xA3'\r\n"
              "  Enchantments: \r\n"
              "  - DAMAGE_ALL:5\r\n"
              "  Options: \r\n"
              "    Damage: 10\r\n");
    EXPECT_EQ(s.messages, std::vector<Text>{kDone});
}

TEST(ItemFiles, WriteReadWriteGivesTheSameBytes) {
    ProgramFolder program;
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    f.编辑框_代号.setText("sword_1");
    f.编辑框_物品ID.setText("-12");
    f.编辑框_名称.setText(Gbk("&6King's \"剑\" \\"));
    // Empty lines stand at the start and in the middle but not at the end, since the reader drops
    // an empty last lore line. The others carry quotes that must be doubled on writing and halved
    // again on reading.
    for (const char* line : {"", "it's", "''", "", "&e\xD7\xEA\\\"", "last"}) {
        f.编辑框_描述.setText(line);
        AddLoreLine(f.form);
    }
    // The levels come out as -20, 43, 127 and 43, so negative numbers, and the same enchantment
    // given twice, must survive the trip.
    for (int enchantment : {0, 9, 21, 9}) {
        f.组合框_附魔.setSelection(enchantment);
        s.answer(std::to_string(enchantment * 7 - 20));
        AddEnchantment(f.form, s);
    }
    // Answers are used in row order: 12 damage, -3 health, 0.333 knockback, an empty movement
    // speed, 1, 2 and 300 for the colour, 7 for the player. Rows 6 and 7 ask nothing, so the two
    // answers queued next go to the two Lore entries.
    s.answer("12").answer("-3").answer("0.333").answer("").answer("1").answer("2").answer("300").answer("7");
    s.answer(Gbk("他说 \"好\" \\n 's")).answer("");
    for (int attribute : {0, 1, 2, 3, 4, 5, 6, 7, 8, 8}) {
        f.组合框_属性.setSelection(attribute);
        AddAttribute(f.form, s);
    }
    // A leftover would mean the answers had slipped to the wrong rows, so the test stops here.
    ASSERT_EQ(s.pendingAnswers(), 0u);
    GenerateItemFile(f.form, s, program.dir.path());
    const Path file = program.items() / "sword_1.yml";
    const std::string first = ReadFileForTest(file);

    ItemFixture back(program.dir.path());
    s.pick(file);
    ReadItemConfig(back.form, s);
    EXPECT_EQ(back.编辑框_名称.text(), f.编辑框_名称.text());
    EXPECT_EQ(back.列表框_描述.texts(), f.列表框_描述.texts());
    EXPECT_EQ(back.列表框_附魔.items(), f.列表框_附魔.items());
    ASSERT_EQ(back.列表框_属性.count(), f.列表框_属性.count());
    // Covers rows 0 to 7. The two Lore entries after them are checked by the count above and the
    // byte comparison below.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back.列表框_属性.itemText(i), f.列表框_属性.itemText(i));

    // The code read back is sword_1 again, so this overwrites the file just read, and the
    // comparison below sees the second write.
    GenerateItemFile(back.form, s, program.dir.path());
    EXPECT_EQ(ReadFileForTest(file), first);
    EXPECT_EQ(s.messages, (std::vector<Text>{kDone, kDone}));
}

TEST(ItemFiles, SecondWriteReplacesTheWholeFile) {
    ProgramFolder program;
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    // The lore box is empty, so this adds 50 empty lines. They make the first file much longer
    // than the second, and a write that did not truncate would leave its tail behind.
    for (int i = 0; i < 50; ++i)
        AddLoreLine(f.form);
    GenerateItemFile(f.form, s, program.dir.path());
    f.列表框_描述.clear();
    GenerateItemFile(f.form, s, program.dir.path());
    EXPECT_EQ(ReadFileForTest(program.items() / "Test.yml"), ItemFileText(f.form));
}

TEST(ItemFiles, CodesLeavingTheFolderAreRefused) {
    ProgramFolder program;
    // Both kinds of slash are tried, because Windows takes either one as a folder separator.
    for (const char* code : {"../up", "a/b", "a\\b"}) {
        SCOPED_TRACE(code);
        ItemFixture f(program.dir.path());
        ScriptedServices s;
        f.编辑框_代号.setText(code);
        GenerateItemFile(f.form, s, program.dir.path());
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0], kDone);
        // The refusal has to quote the code, so that the user can tell which box to change.
        EXPECT_NE(s.messages[0].find(code), Text::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(program.items()));
    // This is where "../up" would have landed had it been joined to the items folder.
    EXPECT_FALSE(std::filesystem::exists(PluginRoot(program.dir.path()) / "up.yml"));
}

TEST(ItemFiles, FailedWriteIsToldAndKeepsWhatWasThere) {
    ProgramFolder program;
    std::filesystem::create_directory(program.items() / "Test.yml"); // a folder where the file goes
    TempDir bare;                                                    // no MythicMobs folder at all
    // Two different causes: in the first folder the target name is taken by a directory, in the
    // second the parent folder does not exist.
    for (const Path& dir : {program.dir.path(), bare.path()}) {
        SCOPED_TRACE(dir.string());
        ItemFixture f(dir);
        ScriptedServices s;
        GenerateItemFile(f.form, s, dir);
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_NE(s.messages[0], kDone);
    }
    EXPECT_TRUE(std::filesystem::is_directory(program.items() / "Test.yml"));
    // A failed write must not create the missing folder as a side effect.
    EXPECT_FALSE(std::filesystem::exists(ItemsFolder(bare.path())));
}

TEST(ItemFiles, CancelledOrUnreadablePickLeavesTheFormAsItWas) {
    ProgramFolder program;
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    // The form is moved away from its opening contents before the snapshot, so a read that merely
    // reset it would be noticed.
    f.编辑框_代号.setText("mine");
    f.组合框_属性.setSelection(6);
    AddAttribute(f.form, s);
    f.列表框_描述.select(0);
    const ItemFormState before = f.state();

    s.pick(std::nullopt).pick(program.items()); // Cancel, then a folder, which cannot be read
    ReadItemConfig(f.form, s);
    // Cancel is silent; the unreadable pick that follows accounts for the single message counted
    // below.
    EXPECT_TRUE(s.messages.empty());
    ReadItemConfig(f.form, s);
    EXPECT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(f.state(), before);

    ASSERT_EQ(s.dialogsShown.size(), 2u);
    EXPECT_EQ(s.dialogsShown[0].initialFolder, program.items());
    EXPECT_EQ(s.dialogsShown[0].filter, "\xC5\xE4\xD6\xC3\xCE\xC4\xBC\xFE\xA3\xA8*.yml\xA3\xA9|*.yml");
}

TEST(ItemFiles, ReadPicksAndFillsAndTheDialogRemembersTheFile) {
    ProgramFolder program;
    const Path file = program.items() / "other.yml";
    // The file has no Data, Display or Lore line, so the read also shows how absent parts are
    // handled: the sample lore line the form opens with must be gone, not kept.
    ASSERT_EQ(WriteWholeFile(file, "other:\r\n  Id: 1\r\n  Options: \r\n    Unbreakable: true\r\n"),
              std::error_code());
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    s.pick(file);
    ReadItemConfig(f.form, s);
    EXPECT_EQ(f.编辑框_代号.text(), "other");
    EXPECT_EQ(f.编辑框_物品ID.text(), "1");
    EXPECT_TRUE(f.列表框_描述.items().empty());
    // The file holds only key and value; the label is put back when the entry is rebuilt.
    EXPECT_EQ(f.列表框_属性.texts(), std::vector<Text>{Gbk("Unbreakable|true|无限耐久度")});
    EXPECT_EQ(f.通用对话框1.fileName, file);
    EXPECT_TRUE(s.messages.empty());
}

// A hand-set false flag is read as no entry and so written as no line, which the server also reads
// as false; a true one comes back as it was.
TEST(ItemFiles, AFalseFlagKeepsItsMeaningThroughAReadAndAWrite) {
    ProgramFolder program;
    const Path file = program.items() / "Flags.yml";
    // The part before the options is kept apart so that the same bytes can be expected after the
    // write, leaving the flag line as the only difference.
    const Text head = "Flags:\r\n  Id: 1\r\n  Data: 0\r\n  Display: 'a'\r\n  Lore: \r\n  Enchantments: \r\n"
                      "  Options: \r\n";
    ASSERT_EQ(
        WriteWholeFile(file, head + "    Unbreakable: false\r\n    HideFlags: true\r\n    Damage: 3\r\n"),
        std::error_code());
    ItemFixture f(program.dir.path());
    ScriptedServices s;
    s.pick(file);
    // A hand-set line the program does not write: told at the read, asked about at the write.
    s.reply(true);
    ReadItemConfig(f.form, s);
    GenerateItemFile(f.form, s, program.dir.path());
    EXPECT_EQ(ReadFileForTest(file), head + "    HideFlags: true\r\n    Damage: 3\r\n");
    // The read names the line it could not keep, the write reports completion, and between them
    // one question is asked, which the queued reply answers.
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_NE(s.messages[0].find("    Unbreakable: false"), Text::npos);
    EXPECT_EQ(s.messages[1], kDone);
    EXPECT_EQ(s.questions.size(), 1u);
}

// The item form over controls that mark its first change.
struct MarkedItemForm : MarkedControls<ItemControls> {
    // Filling the form with its opening contents changes the controls too, so the mark is cleared
    // afterwards; otherwise the first change recorded would be the set-up's and not the read's.
    MarkedItemForm() {
        InitItemForm(form, "/nowhere");
        mark.firstChange.reset();
    }
};

// A file with the given lore lines, enchantments and options, each line a list entry.
Text ItemFileOf(int lore, int enchantments, int options) {
    // Each lore line is written as 'it''s', so reading it has to turn the doubled quote back into
    // one.
    Text t = "Test:\r\n  Id: 276\r\n  Data: 0\r\n  Display: 'a'\r\n  Lore: \r\n";
    for (int i = 0; i < lore; ++i)
        t += "    - 'it''s'\r\n";
    t += "  Enchantments: \r\n";
    for (int i = 0; i < enchantments; ++i)
        t += "  - DAMAGE_ALL:5\r\n";
    t += "  Options: \r\n";
    for (int i = 0; i < options; ++i)
        t += "    Damage: 10\r\n";
    return t;
}

TEST(ItemFiles, TheFormChangesOnlyOnceTheWholeFileIsRead) {
    ProgramFolder program;
    const Path file = program.items() / "m.yml";
    ASSERT_EQ(WriteWholeFile(file, ItemFileOf(2, 2, 2) + "    Unbreakable: true\r\n"), std::error_code());
    // The services are built inside the lambda so that each run starts with the pick still queued.
    ExpectAnAllocationFailureToLeaveTheFormAlone<MarkedItemForm>([&](MarkedItemForm& f) {
        ScriptedServices s;
        s.pick(file);
        ReadItemConfig(f.form, s);
    });
}

TEST(ItemFiles, AFileBeyondTheFormsBoundsIsRefusedWhole) {
    const Text notRead = Gbk("表单保持不变。");
    // 100001 is kMaxBoxCharacters + 1, the length of the text built on the next line. The cases
    // put the box's name in front of this shared tail.
    const Text tooLong = Gbk("的文字有 100001 个字符，超过了一个输入框 100000 个字符的上限。") + notRead;
    const Text over = WideText(kMaxBoxCharacters + 1);
    // Limits are tested on both sides. The entry limit counts all three lists together: 1 + 1 +
    // 9998 is exactly 10000 and is read, while 1 + 1 + 9999 is 10001 and is refused. Likewise a
    // name of 100000 characters passes and one more does not.
    const struct {
        const char* what;
        Text file;
        Text refusal; // after the file's name; empty: the file is read
    } cases[] = {
        {"10,000 entries in all the lists", ItemFileOf(1, 1, kMaxReadEntries - 2), ""},
        {"one more, in any list", ItemFileOf(1, 1, kMaxReadEntries - 1),
         Gbk("文件中的列表共有 10001 项，超过了 10000 项的上限。") + notRead},
        {"a name of 100,000 characters", "T:\r\n  Display: '" + WideText(kMaxBoxCharacters) + "'\r\n", ""},
        {"the code", over + ":\r\n", Gbk("文件中“物品代号”") + tooLong},
        {"the id", "T:\r\n  Id: " + over + "\r\n", Gbk("文件中“物品ID”") + tooLong},
        {"the data value", "T:\r\n  Data: " + over + "\r\n", Gbk("文件中“物品数据值”") + tooLong},
        {"the name", "T:\r\n  Display: '" + over + "'\r\n", Gbk("文件中“物品名称”") + tooLong},
    };
    ProgramFolder program;
    const Path file = program.items() / "big.yml";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteWholeFile(file, c.file), std::error_code());
        ItemFixture f;
        // These entries must vanish when the file is accepted and remain when it is refused, so a
        // partial fill or an append shows up either way.
        f.列表框_描述.addItem("old");
        f.列表框_附魔.addItem("OLD|x|1", 1);
        f.列表框_属性.addItem("Old|x|y");
        const ItemFormState before = f.state();
        ScriptedServices s;
        s.pick(file);
        ReadItemConfig(f.form, s);
        if (c.refusal.empty()) {
            EXPECT_TRUE(s.messages.empty());
            // The expected state comes from passing the same text straight to ReadItemFile on an
            // untouched form, which avoids spelling out 10000 entries.
            ItemFixture direct;
            ReadItemFile(c.file, direct.form);
            EXPECT_EQ(f.state(), direct.state());
        } else {
            EXPECT_EQ(s.messages,
                      std::vector<Text>{Gbk("无法读取文件：") + PathForMessage(file) + "\r\n" + c.refusal});
            EXPECT_EQ(f.state(), before);
        }
    }
}

} // namespace
} // namespace mmg::test
