// The server loads what the program writes: each editor's file, written in GBK and in UTF-8, read
// by SnakeYAML as the server reads it (the file's bytes in that encoding), gives the form's texts.

#include "core/encoding.h"
#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_folder.h"
#include "support/editor_helpers.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"
#include "yaml/server_load.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace mmg::test {
namespace {

using Values = std::map<std::string, LoadedValue>;

// Shorthand for an expected value that loads as a Java String. Values of other types are written
// out as a type and text pair, since "8" as an Integer and "8" as a String must not compare equal.
LoadedValue S(std::string value) {
    return {"String", std::move(value)};
}

// One case of a table-driven check. The loaded values are compared with expected as whole maps, so
// a path that loads but isn't listed fails the case just as a missing one does.
struct EditorFile {
    // Goes into the file's name and the failure trace, so it must be unique within its table and
    // fit for a file name; two cases with one name would write to the same path.
    const char* editor;
    // Kept as a function and called once for each encoding, so a fresh form is filled and written
    // each time.
    std::function<Text()> write; // the writer's text for a filled form
    Values expected;             // what the server loads from it
};

// The sample item without its enchantment and with one attribute: its empty section loads as no
// value.
Text BareItemText() {
    ItemFixture f;
    FillSampleItem(f);
    // Has to come after FillSampleItem, which fills these lists; clearing first would leave the
    // sample's rows in the file.
    f.列表框_附魔.clear();
    f.列表框_属性.clear();
    // The first two parts of the entry reach the file as Options.Unbreakable, loaded as a Boolean.
    // The Chinese label after the second bar appears in no expected value.
    f.列表框_属性.addItem("Unbreakable|true|" + Gbk("无法破坏"));
    return ItemFileText(f.form);
}

// Each editor's sample from the editors' helpers, and the cases beside them.
std::vector<EditorFile> LegacyFiles() {
    std::vector<EditorFile> files;
    for (const EditorHelpers& editor : EditorHelpersTable()) {
        Values expected;
        // Turns the helper's flat list of samples into a map by path, the shape in which the
        // loader returns its values.
        for (const LoadedSample& v : editor.loaded)
            expected[v.path] = {v.type, v.value};
        // The lambda refers to the table's own element and runs after this function has returned,
        // so EditorHelpersTable() must hand out storage that outlives the call. Looping over
        // copies would leave the reference dangling.
        files.push_back({editor.name, [&editor] { return editor.sample(PluginFormat::Legacy); }, expected});
    }
    // The cleared enchantments are expected as type "null" in this format, while the armour case
    // below expects an empty List in today's format.
    files.push_back({"item without enchantments",
                     BareItemText,
                     {{"烈焰剑.Id", {"Integer", "276"}},
                      {"烈焰剑.Data", {"Integer", "0"}},
                      {"烈焰剑.Display", S("&6烈焰'剑")},
                      {"烈焰剑.Lore[0]", S("&7第一行：火焰")},
                      {"烈焰剑.Lore[1]", S("第二行")},
                      {"烈焰剑.Enchantments", {"null", ""}},
                      {"烈焰剑.Options.Unbreakable", {"Boolean", "true"}}}});
    return files;
}

// Today's format (plugin 5.x): every row of the item window's catalogues, and every spawn
// condition, load with the types the plugin reads them as: Attributes a map of slots whose values
// are maps, Options a map, Enchantments and Lore lists of texts, the spawn's Type a text.
Text ModernItemText() {
    ItemFixture f;
    f.编辑框_代号.setText(Gbk("烈焰剑"));
    f.编辑框_名称.setText(Gbk("&6烈焰'剑"));
    f.列表框_描述.clear();
    f.列表框_描述.addItem(Gbk("&7第一行：火焰"));
    // An empty line of lore must keep its place and its type: Lore[1] is expected as an empty
    // String, not as null and not dropped.
    f.列表框_描述.addItem("");
    const std::vector<Text>& enchantments = EnchantmentItems();
    for (std::size_t i = 0; i < enchantments.size(); ++i) {
        // Levels count up from 1 so that each row has its own: the first loads as "power 1", the
        // last as "aqua_affinity 22". A row that is lost or out of order then shows in the
        // comparison.
        const auto level = static_cast<std::int32_t>(i + 1);
        f.列表框_附魔.addItem(EnchantmentEntry(enchantments[i], std::to_string(level)), level);
    }
    // Matched to AttributeRows() by position, so a row with prompts needs its answer at the same
    // index. The empty texts hold the places of rows that take no answer. The last one is typed
    // with its quotes and a backslash, "a\"b", and must load as a"b.
    const char* const values[] = {"8", "5", "0.5", "0.2", "255,0,16", "197", "", "", "\"a\\\"b\""};
    for (std::size_t i = 0; i < AttributeRows().size(); ++i) {
        const AttributeRow& row = AttributeRows()[i];
        // A row without prompts writes its fixedValue and leaves its place in values unused.
        f.列表框_属性.addItem(row.prompts.empty() ? AttributeEntry(row, row.fixedValue, {})
                                                  : AttributeEntry(row, values[i], values[i]));
    }
    return ItemFileText(f.form, PluginFormat::Modern);
}

// Armour with one attribute and nothing else in its lists: the empty sections keep their types
// (an empty map loads as no value at all, a null would show).
Text ModernHelmetText() {
    ItemFixture f;
    f.编辑框_代号.setText("Helm");
    f.编辑框_物品ID.setText("310");
    // Clears the lore the form starts with; Helm.Lore is then expected as an empty List.
    f.列表框_描述.clear();
    // The pointer is dereferenced unchecked, so the key must exist in the catalogue. With item 310
    // the value is expected under Attributes.Head, where the sword's attributes are under
    // MainHand.
    f.列表框_属性.addItem(AttributeEntry(*AttributeRowOfKey("Health"), "4", "4"));
    return ItemFileText(f.form, PluginFormat::Modern);
}

Text ModernSpawnText() {
    // Paired with ConditionCatalogue() by position: the first row and "arena" give "inregion
    // arena", the last gives "thundering true". A row added to the catalogue needs an answer at
    // its index here and a line in the expected values.
    const char* const answers[] = {"arena", "spawn", "1", "true", "20", "5", "true", "false", "true"};
    SpawnFixture f;
    f.编辑框_代号.setText(Gbk("夜晚刷怪"));
    f.编辑框_怪物代号.setText(Gbk("僵尸王"));
    f.编辑框_几率.setText("0.5");
    for (std::size_t i = 0; i < ConditionCatalogue().size(); ++i)
        f.列表框_条件.addItem(ConditionCatalogue()[i].code + " " + answers[i]);
    return SpawnFileText(f.form, PluginFormat::Modern);
}

// Types matter as much as texts here: 0.5 alone loads as a Double, but "0.2 MULTIPLY_BASE" and
// "255,0,16" must load as Strings.
Values ModernItemValues() {
    Values v = {{"烈焰剑.Id", S("DIAMOND_SWORD")},
                {"烈焰剑.Display", S("&6烈焰'剑")},
                {"烈焰剑.Lore[0]", S("&7第一行：火焰")},
                {"烈焰剑.Lore[1]", S("")},
                {"烈焰剑.Attributes.MainHand.Damage", {"Integer", "8"}},
                {"烈焰剑.Attributes.MainHand.Health", {"Integer", "5"}},
                {"烈焰剑.Attributes.MainHand.KnockbackResistance", {"Double", "0.5"}},
                {"烈焰剑.Attributes.MainHand.MovementSpeed", S("0.2 MULTIPLY_BASE")},
                {"烈焰剑.Options.Color", S("255,0,16")},
                {"烈焰剑.Options.Player", {"Integer", "197"}},
                {"烈焰剑.Options.Unbreakable", {"Boolean", "true"}},
                {"烈焰剑.Options.HideFlags", {"Boolean", "true"}},
                {"烈焰剑.Options.Lore", S("a\"b")}};
    // Written out by hand in the catalogue's order rather than read from it, so a wrong key or a
    // changed order in the catalogue fails the test.
    const char* const keys[] = {"power",
                                "flame",
                                "infinity",
                                "punch",
                                "sharpness",
                                "bane_of_arthropods",
                                "smite",
                                "efficiency",
                                "unbreaking",
                                "fire_aspect",
                                "knockback",
                                "fortune",
                                "looting",
                                "respiration",
                                "protection",
                                "blast_protection",
                                "feather_falling",
                                "fire_protection",
                                "projectile_protection",
                                "silk_touch",
                                "thorns",
                                "aqua_affinity"};
    // The inner parentheses build a std::string first; without them two char pointers would be
    // added, which does not compile.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        v["烈焰剑.Enchantments[" + std::to_string(i) + "]"] = S(keys[i] + (" " + std::to_string(i + 1)));
    return v;
}

// A monster with a skill of a few rows, every drop kind, a slot word and options: Skills a list
// of texts, no LegacySkills, Options a map; empty sections keep their types.
Text ModernMobText() {
    MobFixture f;
    f.编辑框_代号.setText(Gbk("僵尸王"));
    f.组合框_种类.setSelection(39); // ZOMBIE
    f.编辑框_名称.setText(Gbk("&c僵尸'王"));
    f.编辑框_血量.setText("200");
    f.编辑框_伤害.setText("10");
    // Expected as "damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5": the 3
    // becomes the radius, the 10 the amount, <0.1 a percentage, and the closing 0.5 stays as it
    // is.
    f.列表框_技能.addItem("damage 3:10:true <0.1 0.5 ");
    // The text holds ": ", which YAML could read as a key and its value. The leading 0 gives
    // @PlayersOnServer instead of a radius, =0 becomes ~onDeath, and the single quotes become
    // double ones.
    f.列表框_技能.addItem(Gbk("msg 0:'僵尸王: 倒下了' =0 1 "));
    f.列表框_掉落物品.addItem(ExperienceDropEntry("10"));
    f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1", "0.5"));
    // The index 4 is passed both through its label and as the item's data, and is expected to load
    // as the slot word HEAD.
    f.列表框_装备.addItem(EquipmentEntry("KingsCrown", f.组合框_装备.itemText(4)), 4);
    f.列表框_属性.addItem("MovementSpeed: 0.3");
    f.列表框_属性.addItem("PreventOtherDrops: true");
    return MobFileText(f.form, PluginFormat::Modern);
}

Text ModernEmptyMobText() {
    MobFixture f;
    // Nothing but the code is set, so the expected name, health 30 and damage 15 come from the
    // fixture and the writer. No kind is chosen here, and Type is expected as null.
    f.编辑框_代号.setText("Bare");
    return MobFileText(f.form, PluginFormat::Modern);
}

// Built before main runs. The writers are stored, not called, so no form is made at that point;
// ModernItemValues() is called, which is fine because it uses nothing but literals.
const EditorFile kModernFiles[] = {
    {"monster",
     ModernMobText,
     {{"僵尸王.Type", S("ZOMBIE")},
      {"僵尸王.Display", S("&c僵尸'王")},
      {"僵尸王.Health", {"Integer", "200"}},
      {"僵尸王.Damage", {"Integer", "10"}},
      {"僵尸王.Skills[0]", S("damage{amount=10;ignoreArmor=true} @PlayersInRadius{r=3} <10% 0.5")},
      {"僵尸王.Skills[1]", S("message{m=\"僵尸王: 倒下了\"} @PlayersOnServer ~onDeath 1")},
      {"僵尸王.Drops[0]", S("exp 10")},
      {"僵尸王.Drops[1]", S("DIAMOND_SWORD 1 0.5")},
      {"僵尸王.Equipment[0]", S("KingsCrown HEAD")},
      {"僵尸王.Options.MovementSpeed", {"Double", "0.3"}},
      {"僵尸王.Options.PreventOtherDrops", {"Boolean", "true"}}}},
    {"bare monster",
     ModernEmptyMobText,
     {{"Bare.Type", {"null", ""}},
      {"Bare.Display", S("&c烈焰人")},
      {"Bare.Health", {"Integer", "30"}},
      {"Bare.Damage", {"Integer", "15"}},
      {"Bare.Skills", {"List", ""}},
      {"Bare.Drops", {"List", ""}},
      {"Bare.Equipment", {"List", ""}}}},
    {"item", ModernItemText, ModernItemValues()},
    {"armour",
     ModernHelmetText,
     {{"Helm.Id", S("DIAMOND_HELMET")},
      {"Helm.Display", S("&b钻石剑")},
      {"Helm.Lore", {"List", ""}},
      {"Helm.Enchantments", {"List", ""}},
      {"Helm.Attributes.Head.Health", {"Integer", "4"}}}},
    {"random spawn",
     ModernSpawnText,
     {{"夜晚刷怪.Type", S("僵尸王")},
      {"夜晚刷怪.Worlds", S("world")},
      {"夜晚刷怪.Chance", {"Double", "0.5"}},
      {"夜晚刷怪.Priority", {"Integer", "1"}},
      {"夜晚刷怪.Conditions[0]", S("inregion arena")},
      {"夜晚刷怪.Conditions[1]", S("notinregion spawn")},
      {"夜晚刷怪.Conditions[2]", S("lunarphase 1")},
      {"夜晚刷怪.Conditions[3]", S("outside true")},
      {"夜晚刷怪.Conditions[4]", S("playerwithin 20")},
      {"夜晚刷怪.Conditions[5]", S("playernotwithin 5")},
      {"夜晚刷怪.Conditions[6]", S("raining true")},
      {"夜晚刷怪.Conditions[7]", S("sunny false")},
      {"夜晚刷怪.Conditions[8]", S("thundering true")}}},
};

// The two members must name the same encoding: one is used to write the bytes, the other tells
// Java how to read them.
struct Encoding {
    FileEncoding encoding;
    const char* charset;
};

TEST(ServerLoad, TheServerLoadsTheFormsTextsFromEachFileInEitherEncoding) {
    const std::vector<EditorFile> samples = LegacyFiles();
    TempDir dir;
    for (const Encoding& e : {Encoding{FileEncoding::Gbk, "GBK"}, Encoding{FileEncoding::Utf8, "UTF-8"}}) {
        std::vector<Path> files;
        for (const EditorFile& file : samples) {
            // The charset is part of the name, so the second pass does not overwrite the first
            // one's files in the shared folder.
            files.push_back(dir.path() / (std::string(file.editor) + "-" + e.charset + ".yml"));
            // Binary mode keeps Windows from changing the line ends. The stream is a temporary,
            // closed at the end of this statement, so the bytes are on disk before Java reads
            // them. The dereference needs a text that the encoding can hold.
            std::ofstream(files.back(), std::ios::binary) << *EncodeFileText(file.write(), e.encoding);
        }
        // Called once per encoding, after all the files are written, so Java starts twice in this
        // test and not once per file.
        const std::vector<LoadedFile> loaded = LoadAsServer(e.charset, files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(std::string(samples[i].editor) + " in " + e.charset);
            // A refusal does not stop the loop, so one run reports the state of all the files.
            EXPECT_FALSE(loaded[i].refused) << loaded[i].error;
            EXPECT_EQ(loaded[i].values, samples[i].expected);
        }
    }
}

// Runs the whole of kModernFiles, so the two monsters and the armour are checked here too, in both
// encodings.
TEST(ServerLoad, TodaysItemAndSpawnFilesLoadWithTheTypesThePluginReads) {
    TempDir dir;
    for (const Encoding& e : {Encoding{FileEncoding::Gbk, "GBK"}, Encoding{FileEncoding::Utf8, "UTF-8"}}) {
        std::vector<Path> files;
        for (const EditorFile& file : kModernFiles) {
            files.push_back(dir.path() / (std::string(file.editor) + "-5-" + e.charset + ".yml"));
            std::ofstream(files.back(), std::ios::binary) << *EncodeFileText(file.write(), e.encoding);
        }
        const std::vector<LoadedFile> loaded = LoadAsServer(e.charset, files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(std::string(kModernFiles[i].editor) + " in " + e.charset);
            EXPECT_FALSE(loaded[i].refused) << loaded[i].error;
            EXPECT_EQ(loaded[i].values, kModernFiles[i].expected);
        }
    }
}

// Every row of the skill catalogue, as the window writes its entry, with answers that hold what
// YAML could take for something else (": ", " #", quotes): each of today's lines loads as one text,
// in its own place, and no LegacySkills is written.
TEST(ServerLoad, EveryCatalogueRowsLineLoadsAsOneText) {
    // An entry is the name, its answers joined by colons, the health condition and the chance,
    // with a space after each; a blank part still leaves its space, hence the runs at the end. The
    // list is typed by hand, so a new catalogue row must be added here to be covered.
    const std::vector<Text> entries = {
        "activatespawner Boss   ",
        Gbk("bartimer 10:5:'Boss: 来了 #1' <0.5 1 "),
        "cmd 'say a: b' =0 1 ",
        "damage 3:10:true <0.1 0.5 ",
        "damageall 3:10:true  1 ",
        "damageself 10:false >0.5 1 ",
        "equip KingsCrown:4   ",
        "explosion 5:4:true:false  0.2 ",
        "forcepull 8   ",
        "forcepullnear 8:2:1   ",
        "healself 20 <0.3 1 ",
        "ignite 4:100   ",
        "igniteall 4:100   ",
        "lightning 0:6   ",
        "lightningall 6:6   ",
        Gbk("msg 20:'快跑: 它来了' =0.1 1 "),
        "newtarget 15   ",
        "potion 5:SLOW:100:2   ",
        "potionself SPEED:200:1   ",
        "pushbutton 200:150:15   ",
        "suicide =0 1 ",
        "teleport 10  0.5 ",
        "teleportlocation 200:64:-15   ",
        "teleportnear 3:2:10   ",
        "throw 6:2:1.5   ",
        "weather rain600 <1 1 ",
        "mount Horse1   ",
        "dismount  1 ",
        "spawnpassenger Rider   ",
        "ejectpassenger   ",
        "mountplayer <5  ",
        "togglelever 1:2:3:40   ",
        "sethealth 50   ",
        "setmaxhealth 500   ",
    };
    MobFixture f;
    f.编辑框_代号.setText("Rows");
    for (const Text& entry : entries)
        f.列表框_技能.addItem(entry);
    // Filled by the writer through the pointer; it must come back empty, or some entry had no line
    // in today's format.
    Unconverted unconverted;
    const Text text = MobFileText(f.form, PluginFormat::Modern, &unconverted);
    EXPECT_TRUE(unconverted.empty());
    TempDir dir;
    const Path file = dir.path() / "rows.yml";
    std::ofstream(file, std::ios::binary) << *EncodeFileText(text, FileEncoding::Utf8);
    const LoadedFile loaded = LoadAsServer("UTF-8", {file}).at(0);
    ASSERT_FALSE(loaded.refused) << loaded.error;
    // The boss bar's two lines, and one line for each other entry.
    const std::size_t lines = entries.size() + 1;
    for (std::size_t k = 0; k < lines; ++k) {
        const std::string path = "Rows.Skills[" + std::to_string(k) + "]";
        // Stops the test here, because at() on a missing path would throw.
        ASSERT_TRUE(loaded.values.contains(path)) << path;
        EXPECT_EQ(loaded.values.at(path).type, "String") << path;
    }
    // Together with the loop this fixes the exact count: 34 entries give indexes 0 to 34, and an
    // entry split in two would show up as Skills[35].
    EXPECT_FALSE(loaded.values.contains("Rows.Skills[" + std::to_string(lines) + "]"));
    // The boss bar is the second entry, after one that takes a single line, so its first line is
    // at index 1. The 10 becomes r=10 and <0.5 becomes <50%; the ": " and " #" inside the title
    // must survive.
    EXPECT_EQ(loaded.values.at("Rows.Skills[1]").value, "barCreate{name=bartimer;display=\"Boss: 来了 #1\"} "
                                                        "@PlayersInRadius{r=10} <50% 1");
    // Compares by prefix because a list's items load under paths with an index, such as "[0]",
    // after the section's name.
    for (const auto& [path, value] : loaded.values)
        EXPECT_FALSE(path.starts_with("Rows.LegacySkills")) << path;
}

// Why UTF-8 matters: a GBK file on a server that reads UTF-8 loads without an error, and every
// Chinese character is lost.
TEST(ServerLoad, AGbkFileOnAUtf8ServerLosesItsChinese) {
    TempDir dir;
    const Path file = dir.path() / "gbk.yml";
    const EditorHelpers* spawns = HelpersOfFolder(kSpawnsFolder);
    ASSERT_TRUE(spawns);
    // The sample's text is already GBK, so it is written as it stands, without EncodeFileText.
    std::ofstream(file, std::ios::binary) << spawns->sample(PluginFormat::Legacy);
    const LoadedFile loaded = LoadAsServer("UTF-8", {file}).at(0);
    ASSERT_FALSE(loaded.refused);
    EXPECT_FALSE(loaded.values.contains("夜晚刷怪.Mobname"));
    // The same number of values loads as from a good file, so the structure survives and nothing
    // but the text tells that something went wrong.
    EXPECT_EQ(loaded.values.size(), spawns->loaded.size());
}

TEST(ServerLoad, ARefusedFileGivesItsPosition) {
    TempDir dir;
    const Path file = dir.path() / "bad.yml";
    std::ofstream(file, std::ios::binary) << "a:\r\n  b: 'open\r\n";
    const LoadedFile loaded = LoadAsServer("UTF-8", {file}).at(0);
    EXPECT_TRUE(loaded.refused);
    EXPECT_EQ(loaded.errorLine, 3);
}

} // namespace
} // namespace mmg::test
