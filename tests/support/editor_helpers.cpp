/*
 * Gives tests one table row for each of the three editors, so that the same test can run over
 * monsters, items and random spawns. A fill function puts sample content into a fixture's form,
 * and the templates turn it into the functions of a row: one gives the sample's code, one its file
 * text, and one reads a picked file and generates it again. The rows also list the values expected
 * in the sample files, so a fill function and its row must change together.
 */
#include "support/editor_helpers.h"

#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/item_handlers.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"
#include "mobs/mob_handlers.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_folder.h"
#include "spawns/spawn_handlers.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"
#include "support/spawn_fixture.h"

namespace mmg::test {

namespace {

void FillMob(MobFixture& f) {
    f.编辑框_代号.setText(Gbk("僵尸王"));
    // The kind is looked up by the start of its text, so the sample does not depend on its place
    // in the list. The bar in the prefix keeps out longer names that begin with ZOMBIE.
    for (int i = 0; i < f.组合框_种类.count(); ++i)
        if (f.组合框_种类.itemText(i).starts_with("ZOMBIE|")) f.组合框_种类.setSelection(i);
    // The apostrophe is there to test quoting: the table expects it back as a single one inside
    // the text.
    f.编辑框_名称.setText(Gbk("&c僵尸'王"));
    f.编辑框_血量.setText("200");
    f.编辑框_伤害.setText("10");
    // Both skill entries end with a blank, which the values expected in the table do not have.
    f.列表框_技能.addItem(Gbk("燃烧 ~onAttack 0.5 "));
    f.列表框_技能.addItem("damage 5:10:true <0.5 1 ");
    f.列表框_掉落物品.addItem(ExperienceDropEntry("10"));
    f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1-3", "0.5"));
    f.列表框_装备.addItem(EquipmentEntry("DIAMOND_SWORD", f.组合框_装备.itemText(0)), 0);
    f.列表框_属性.addItem("MovementSpeed: 0.3");
}

} // namespace

void FillSampleItem(ItemFixture& f) {
    f.编辑框_代号.setText(Gbk("烈焰剑"));
    f.编辑框_物品ID.setText("276");
    f.编辑框_物品数据值.setText("0");
    f.编辑框_名称.setText(Gbk("&6烈焰'剑"));
    // Emptied first so that the two lines below are Lore[0] and Lore[1], whatever the fixture put
    // there.
    f.列表框_描述.clear();
    f.列表框_描述.addItem(Gbk("&7第一行：火焰"));
    f.列表框_描述.addItem(Gbk("第二行"));
    // Index 4 must stay the DAMAGE_ALL row of the catalogue, since the table expects DAMAGE_ALL:5.
    f.列表框_附魔.addItem(EnchantmentEntry(EnchantmentItems()[4], "5"), 5);
    f.列表框_属性.addItem(AttributeEntry(*AttributeRowOfKey("Damage"), "10", "10"));
    f.列表框_属性.addItem("Unbreakable|true|" + Gbk("无法破坏"));
}

namespace {

void FillSpawn(SpawnFixture& f) {
    f.编辑框_代号.setText(Gbk("夜晚刷怪"));
    f.编辑框_怪物代号.setText(Gbk("僵尸王"));
    f.编辑框_世界名称.setText("world");
    f.编辑框_几率.setText("0.5");
    f.编辑框_优先权.setText("1");
    f.列表框_条件.addItem("night");
    f.列表框_条件.addItem("raining true");
    f.列表框_条件.addItem("playerwithin 20");
}

// Write is a template argument so that each editor's writer fits the one function type a row
// holds. The null pointer means that no list of unconverted entries is asked for.
template <class Fixture, void (*Fill)(Fixture&), auto Write> Text Sample(PluginFormat format) {
    Fixture f;
    Fill(f);
    return Write(f.form, format, nullptr);
}

// Takes the code from a filled form, so a row need not state it apart from the paths of its
// expected values.
template <class Fixture, void (*Fill)(Fixture&)> Text CodeOf() {
    Fixture f;
    Fill(f);
    return f.编辑框_代号.text();
}

template <class Fixture, auto Read, auto Generate>
std::vector<Text> ReadAndWrite(const Path& programDir, const Path& file, FileEncoding choice,
                               PluginFormat format) {
    // The pick must be set before Read, which asks the services for its file. Generate then works
    // on the form that Read filled, and because both use the same services, the messages returned
    // are those of reading followed by those of writing.
    Fixture f(programDir);
    ScriptedServices s;
    s.pick(file);
    Read(f.form, s, choice, format);
    Generate(f.form, s, programDir, choice, format);
    return s.messages;
}

// Each expected value is a path, a type and a text, with list places counted from 0: the second
// drop of the monster is Drops[1], 276 1-3 0.5. The spawn row names its monster by Mobname, the
// key of the 2014 format, so its values fit a sample written as Legacy.
const EditorHelpers kHelpers[] = {
    {"monster",
     kMobsFolder,
     "按钮_读取配置",
     CodeOf<MobFixture, FillMob>,
     Sample<MobFixture, FillMob, MobFileText>,
     {{"僵尸王.Type", "String", "ZOMBIE"},
      {"僵尸王.Display", "String", "&c僵尸'王"},
      {"僵尸王.Health", "Integer", "200"},
      {"僵尸王.Damage", "Integer", "10"},
      {"僵尸王.LegacySkills[0]", "String", "燃烧 ~onAttack 0.5"},
      {"僵尸王.LegacySkills[1]", "String", "damage 5:10:true <0.5 1"},
      {"僵尸王.Drops[0]", "String", "exp 10"},
      {"僵尸王.Drops[1]", "String", "276 1-3 0.5"},
      {"僵尸王.Equipment[0]", "String", "DIAMOND_SWORD:0"},
      {"僵尸王.Options[0].MovementSpeed", "Double", "0.3"}},
     ReadAndWrite<MobFixture, ReadMobConfig, GenerateMobFile>},
    {"item",
     kItemsFolder,
     "按钮_读入配置",
     CodeOf<ItemFixture, FillSampleItem>,
     Sample<ItemFixture, FillSampleItem, ItemFileText>,
     {{"烈焰剑.Id", "Integer", "276"},
      {"烈焰剑.Data", "Integer", "0"},
      {"烈焰剑.Display", "String", "&6烈焰'剑"},
      {"烈焰剑.Lore[0]", "String", "&7第一行：火焰"},
      {"烈焰剑.Lore[1]", "String", "第二行"},
      {"烈焰剑.Enchantments[0]", "String", "DAMAGE_ALL:5"},
      {"烈焰剑.Options.Damage", "Integer", "10"},
      {"烈焰剑.Options.Unbreakable", "Boolean", "true"}},
     ReadAndWrite<ItemFixture, ReadItemConfig, GenerateItemFile>},
    {"random spawn",
     kSpawnsFolder,
     "按钮_读入配置",
     CodeOf<SpawnFixture, FillSpawn>,
     Sample<SpawnFixture, FillSpawn, SpawnFileText>,
     {{"夜晚刷怪.Mobname", "String", "僵尸王"},
      {"夜晚刷怪.Worlds", "String", "world"},
      {"夜晚刷怪.Chance", "Double", "0.5"},
      {"夜晚刷怪.Priority", "Integer", "1"},
      {"夜晚刷怪.Conditions[0]", "String", "night"},
      {"夜晚刷怪.Conditions[1]", "String", "raining true"},
      {"夜晚刷怪.Conditions[2]", "String", "playerwithin 20"}},
     ReadAndWrite<SpawnFixture, ReadSpawnConfig, GenerateSpawnFile>},
};

} // namespace

std::span<const EditorHelpers> EditorHelpersTable() {
    return kHelpers;
}

// The pointer leads into the table and stays valid while the program runs; a folder that belongs
// to no editor gives null, which callers must check.
const EditorHelpers* HelpersOfFolder(std::string_view folder) {
    for (const EditorHelpers& h : kHelpers)
        if (h.folder == folder) return &h;
    return nullptr;
}

// The folders come in the order of the table's rows.
std::vector<Path> HelpersFolders(const Path& programDir) {
    std::vector<Path> folders;
    for (const EditorHelpers& h : kHelpers)
        folders.push_back(PluginFolder(programDir, h.folder));
    return folders;
}

} // namespace mmg::test
