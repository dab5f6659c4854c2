// Writes the seed corpora: files that the three writers produce from a few forms, and inputs of
// the text target built from the texts those files are taken apart with.
// Usage: fuzz_seeds <corpus folder>   (fuzz/corpus in the source tree)

#include "check_input.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "spawns/spawn_file.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/spawn_fixture.h"
#include "text_input.h"

#include <cstdio>
#include <string>
#include <vector>

namespace mmg::fuzz {
namespace {

using test::ItemFixture;
using test::MobFixture;
using test::SpawnFixture;

// Position in the returned list matters: main takes at(1) as the mob text for the text target, so
// the full Legacy form has to stay the second push. A new seed belongs after it.
std::vector<Text> MobSeeds() {
    std::vector<Text> seeds;
    MobFixture initial;
    seeds.push_back(MobFileText(initial.form));

    MobFixture full;
    full.组合框_种类.setSelection(6); // BLAZE
    full.编辑框_名称.setText(Gbk("&c烈焰'人"));
    full.列表框_技能.addItem("skill{s=Heal} ~onTimer:20 0.5 ");
    full.列表框_技能.addItem(Gbk("message{m=<mob.name>你好} ~onDamaged 1 "));
    full.列表框_掉落物品.addItem(ExperienceDropEntry("5"));
    full.列表框_掉落物品.addItem(MoneyDropEntry("10"));
    full.列表框_掉落物品.addItem(PluginItemDropEntry("Test", "0.1"));
    full.列表框_掉落物品.addItem(GameItemDropEntry("276", "1-3", "0.5"));
    full.列表框_装备.addItem(EquipmentEntry("Test", Gbk("手持")), 0);
    full.列表框_装备.addItem(EquipmentEntry(Gbk("头盔"), Gbk("帽子")), 4);
    full.列表框_属性.addItem("FollowRange: 1");
    full.列表框_属性.addItem("PreventItemPickup: true");
    seeds.push_back(MobFileText(full.form));

    // Today's format: catalogue lines that convert, two lines of the boss bar, and what does not.
    MobFixture modern;
    // These lines are stored as they stand, and conversion to the other format happens only when
    // MobFileText writes the form with PluginFormat::Modern.
    modern.列表框_技能.addItem("damage 3:10:true <0.1 0.5 ");
    modern.列表框_技能.addItem("bartimer 10:5:'boss' =0 1 ");
    modern.列表框_技能.addItem("weather rain600 <1 1 ");
    modern.列表框_技能.addItem(Gbk("燃烧 ~onAttack 0.5 "));
    modern.列表框_掉落物品.addItem(GameItemDropEntry("35:15", "1-3", "0.5"));
    modern.列表框_掉落物品.addItem(PluginItemDropEntry("Test", "0.1"));
    modern.列表框_装备.addItem(EquipmentEntry("Test", Gbk("帽子")), 4);
    modern.列表框_属性.addItem("FollowRange: 1");
    modern.列表框_属性.addItem("no option");
    seeds.push_back(MobFileText(modern.form, PluginFormat::Modern));
    // The initial form has not been touched since its Legacy text was taken, so the same untouched
    // state is seeded in both formats.
    seeds.push_back(MobFileText(initial.form, PluginFormat::Modern));
    return seeds;
}

// As with the mobs, at(1) of the result is used by main, so the full Legacy form must remain the
// second push.
std::vector<Text> ItemSeeds() {
    std::vector<Text> seeds;
    ItemFixture initial;
    seeds.push_back(ItemFileText(initial.form));

    ItemFixture full;
    full.编辑框_名称.setText(Gbk("&b钻'石剑"));
    full.列表框_描述.addItem("");
    full.列表框_描述.addItem(Gbk("&a第二行"));
    full.列表框_附魔.addItem(EnchantmentEntry(EnchantmentItems()[4], "5"), 5);
    full.列表框_附魔.addItem(EnchantmentEntry("LUCK|", "2.7"), 2);
    // One entry for each row of the attribute table, so a row added there reaches the seeds by
    // itself. A row without prompts takes its fixed value, a quoted one takes "abc" with the
    // quotes as part of the value, and the others take 0.5. The value is passed twice, for both
    // value arguments of AttributeEntry.
    for (const AttributeRow& row : AttributeRows()) {
        const Text value = row.prompts.empty() ? row.fixedValue : row.quoted ? Text("\"abc\"") : Text("0.5");
        full.列表框_属性.addItem(AttributeEntry(row, value, value));
    }
    seeds.push_back(ItemFileText(full.form));

    // Today's format: as the writer makes it, and as a hand may write it (another order, comments,
    // four blanks of indent, a second item).
    seeds.push_back(ItemFileText(initial.form, PluginFormat::Modern));
    // The Legacy text of this form was taken above, so the new ID shows up only in the Modern seed
    // that follows.
    full.编辑框_物品ID.setText("310");
    seeds.push_back(ItemFileText(full.form, PluginFormat::Modern));
    seeds.push_back(
        "# swords\r\nSword:\r\n    Attributes:\r\n        All:\r\n            Damage: 10 ADD\r\n"
        "        Feet:\r\n            MovementSpeed: 0.1 MULTIPLY_BASE\r\n    Lore:\r\n    - 'a''b'\r\n"
        "    - plain\r\n    Enchantments:\r\n    - sharpness 5\r\n    - DAMAGE_ALL:2\r\n"
        "    Id: diamond_sword\r\n    Options:\r\n        Unbreakable: false\r\n"
        "Other:\r\n  Id: STONE\r\n");
    return seeds;
}

// main takes at(1) from this list too: the full Legacy form stays second.
std::vector<Text> SpawnSeeds() {
    std::vector<Text> seeds;
    SpawnFixture initial;
    seeds.push_back(SpawnFileText(initial.form));

    SpawnFixture full;
    full.编辑框_世界名称.setText(Gbk("世界 "));
    full.列表框_条件.addItem("raining true");
    full.列表框_条件.addItem("playerwithin 20");
    full.列表框_条件.addItem("sunny ");
    seeds.push_back(SpawnFileText(full.form));

    // Today's format: as the writer makes it, and as the plugin's documentation writes it.
    seeds.push_back(SpawnFileText(full.form, PluginFormat::Modern));
    // The bare "-" is a list entry without a value, and Day is a second section that has nothing
    // but a Type.
    seeds.push_back(
        "Night:\r\n  Type: Boss\r\n  Action: ADD\r\n  Conditions:\r\n    - raining true\r\n    -\r\n"
        "  Worlds: world\r\n  Chance: 0.5\r\n  Priority: 2\r\nDay:\r\n  Type: Other\r\n");
    return seeds;
}

// Builds each seed from three texts, two integers and a double. The first three seeds pair a whole
// written file with short pieces such as "Options: " that the text operations can look for.
std::vector<std::string> TextSeeds(const Text& mobFile, const Text& itemFile, const Text& spawnFile) {
    // The order is that of TextInput's fields. No text may hold a zero byte: ParseTextInput cuts
    // at the first one, so the rest of that text would slide into the next field and the numbers
    // would be read from the wrong bytes.
    const auto input = [](Text t, Text s, Text u, std::int32_t n, std::int32_t p, double v) {
        return EncodeTextInput({std::move(t), std::move(s), std::move(u), n, p, v});
    };
    // In the last seed "\x81" is a literal of its own because a hex escape takes in every hex
    // digit after it, and the letters a and b are hex digits.
    return {
        input(mobFile, " \r\n  - ", "Options: ", 14, 3, 0.1 * 100),
        input(itemFile, "Lore: \r\n", "\r\n  Enchantments:", -2, 7, 12.5),
        input(spawnFile, "Chance: ", " \r\n", 5, 0, 1e13),
        input(ExperienceDropEntry("5"), "|", ":", 4, 1, 0.00001),
        input(Gbk("　 １０.５ｅ２"), Gbk("的"), "\xA3\xAE", -1, -7, -3.0),
        input("a:b:c", ":", "a||b", 3, 2147483647, 1.0 / 3),
        // Many failed candidates for a long delimiter: the search goes over to its linear scan.
        input(Text(300, 'a') + "aaaaaaab", "aaaaaaab",
              "\x81"
              "aaaaaaab",
              0, 0, 0.0),
    };
}

// Each writer's files in both encodings, each expected in both; and the files beside them that
// the check reads too, with the faults administrators make.
std::vector<std::string> CheckSeeds(const std::vector<Text>& mobs, const std::vector<Text>& items,
                                    const std::vector<Text>& spawns) {
    std::vector<std::string> seeds;
    // The kind is an index into kCheckKinds and goes into the first byte with the encoding: kind 3
    // gives 6 for Gbk and 7 for Utf8, and ParseCheckInput gets 3 back from either by halving.
    const auto add = [&](int kind, const std::string& bytes) {
        for (const FileEncoding expected : {FileEncoding::Gbk, FileEncoding::Utf8})
            seeds.push_back(EncodeCheckInput(kind, expected, bytes));
    };
    // The order must follow the first three of kCheckKinds (Mobs, Items, RandomSpawns), since the
    // position here is passed on as the kind.
    const std::vector<Text>* written[] = {&mobs, &items, &spawns};
    // A text gives up to four seeds, two encodings of its bytes times two expected ones. Where
    // EncodeFileText returns nothing, that encoding is left out.
    for (int kind = 0; kind < 3; ++kind)
        for (const Text& text : *written[kind])
            for (const FileEncoding encoding : {FileEncoding::Gbk, FileEncoding::Utf8})
                if (const auto bytes = EncodeFileText(text, encoding)) add(kind, *bytes);
    add(3, "\xE6\x8E\x89\xE8\x90\xBD:\n  - exp 10\n  - DIAMOND_SWORD 1 0.5\n  - 35:15 1-3 1\n");
    // In the last entry the ": " inside the braces makes YAML read a mapping with the key
    // "message{m=a" instead of one string.
    add(4, "\xE6\x8A\x80\xE8\x83\xBD:\n  Cooldown: 5\n  Skills:\n  - damage{a=10} @target\n  - message{m=a: "
           "b}\n");
    // Among the faults are a tab as indent, the key A twice, a letter O in the number 2O, an
    // unquoted &c that YAML takes for an anchor, an empty list entry and an alias *x whose anchor
    // is nowhere defined.
    add(0, "A:\n\tType: ZOMBIE\nA:\n  Type: ZOMBI\n  Health: 2O\n  Display: &c\n  Skills:\n  - a: b\n  -\n"
           "  Equipment:\n  - DIAMOND_SWORD:7\n  Drops: [*x]\n");
    // The quote before world is never closed, so the "---" line falls inside the quoted text.
    add(2, "R:\n  Mobname: Nobody\n  Worlds: 'world\n---\nS: 1\n");
    return seeds;
}

// Names count from 1 in list order, so inserting a seed in the middle renames those after it. The
// first failed write ends the function with false, and the files written before it stay.
bool WriteSeeds(const Path& folder, const std::vector<std::string>& seeds) {
    CreateFolder(folder);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const Path file = JoinPath(folder, "seed" + std::to_string(i + 1));
        if (const std::error_code error = WriteWholeFile(file, seeds[i])) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.message().c_str());
            return false;
        }
    }
    return true;
}

} // namespace
} // namespace mmg::fuzz

int main(int argc, char** argv) {
    using namespace mmg::fuzz;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const mmg::Path root = argv[1];
    mmg::CreateFolder(root);
    const auto mobs = MobSeeds();
    const auto items = ItemSeeds();
    const auto spawns = SpawnSeeds();
    // The && chain stops at the first folder that fails, leaving the later ones unwritten. Each
    // subfolder bears the name of its fuzz target.
    const bool ok = WriteSeeds(root / "fuzz_mobs_reader", {mobs.begin(), mobs.end()}) &&
                    WriteSeeds(root / "fuzz_items_reader", {items.begin(), items.end()}) &&
                    WriteSeeds(root / "fuzz_spawns_reader", {spawns.begin(), spawns.end()}) &&
                    // The text target's seeds are cut from the full form's 2014 files.
                    WriteSeeds(root / "fuzz_text", TextSeeds(mobs.at(1), items.at(1), spawns.at(1))) &&
                    WriteSeeds(root / "fuzz_check", CheckSeeds(mobs, items, spawns));
    // 1 means a write failed, as distinct from 2 for a wrong call.
    return ok ? 0 : 1;
}
