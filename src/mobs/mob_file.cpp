#include "mobs/mob_file.h"

#include "core/catalogue.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_memory_form.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace mmg {

namespace {

// The end of one list line and the start of the next.
const Text kSeparator = " \r\n  - ";

// The first N fields of an entry split at a one-byte delimiter, walking characters as SplitText
// does; a missing field is empty, which is also what SplitText's dropped empty last part gives.
// Views into the entry: a drop or equipment line costs no allocation of its own.
template <std::size_t N>
std::array<std::string_view, N> LeadingFields(std::string_view entry, char delimiter) {
    std::array<std::string_view, N> fields{};
    std::size_t k = 0, start = 0, i = 0;
    while (i < entry.size() && k < N) {
        const auto c = static_cast<unsigned char>(entry[i]);
        if (c == static_cast<unsigned char>(delimiter)) {
            fields[k++] = entry.substr(start, i - start);
            start = ++i;
        } else {
            i += c >= 0x80 ? 2 : 1;
        }
    }
    if (k < N && start < entry.size()) fields[k] = entry.substr(start);
    return fields;
}

void AppendListLine(Text& out, std::string_view entry) {
    out += "  - ";
    out += entry;
    out += " \r\n";
}

void AppendDropLine(Text& out, std::string_view entry) {
    const auto f = LeadingFields<3>(entry, '|');
    out += "  - ";
    out += f[0];
    out += ' ';
    out += f[1];
    out += ' ';
    if (f[0] != "exp" && f[0] != "money") {
        out += f[2];
        out += ' ';
    }
    out += kLineEnd;
}

void AppendEquipmentLine(Text& out, std::string_view entry, std::int32_t slot) {
    out += "  - ";
    out += LeadingFields<1>(entry, '|')[0];
    out += ':';
    out += NumberToText(slot);
    out += " \r\n";
}

// The list lines of one section: the head's CR LF is part of the start marker, so an empty
// list gives an empty section. Cuts the framing "  - " of the first line and the blank of the
// last, then splits at the separators between lines.
std::vector<Text> SectionParts(const Text& text, const Text& start, const Text& end) {
    const Text section = TextBetween(text, start, end);
    // Without the last byte, then without the first four: bytes 5 to length - 1.
    return SplitText(MidText(section, 5, TextLength(section) - 5), kSeparator);
}

void ReadDrops(const Text& text, ListEntries& list) {
    for (const Text& part : SectionParts(text, "Drops: \r\n", "\r\n  Equipment: ")) {
        const std::vector<Text> f = SplitText(part, " ");
        if (f.empty()) continue;
        if (f[0] == "exp" || f[0] == "money") {
            if (f.size() < 2) continue;
            list.push_back({f[0] == "exp" ? ExperienceDropEntry(f[1]) : MoneyDropEntry(f[1])});
        } else if (f.size() >= 3) {
            // A plugin item cannot be told from a game item here; both come back as game items.
            list.push_back({GameItemDropEntry(f[0], f[1], f[2])});
        }
    }
}

void ReadOptions(const Text& text, ListEntries& list) {
    const int p = FindText(text, "Options: ");
    // Without the head there are no options; the cut below would take unrelated bytes.
    if (p == -1) return;
    // The last (length - p - 14) bytes, which follow "Options: ", its CR LF and the "  - " of the
    // first line, then without the blank and the CR LF that end the last line.
    const int length = TextLength(text) - p - 14 - 3;
    for (Text& part : SplitText(MidText(text, p + 15, length), kSeparator))
        list.push_back({std::move(part)});
}

void ReadEquipment(const Text& text, ListEntries& list, const ComboBox& slots) {
    static const Text slotTexts[] = {"0", "1", "2", "3", "4"};
    for (const Text& part : SectionParts(text, "Equipment: \r\n", "\r\n  Options:")) {
        const std::vector<Text> f = SplitText(part, ":");
        if (f.size() < 2) continue;
        for (int slot = 0; slot < 5; ++slot) {
            if (f[1] != slotTexts[slot]) continue;
            list.push_back({EquipmentEntry(f[0], slots.itemText(slot)), slot});
            break;
        }
    }
}

void ReadSkills(const Text& text, ListEntries& list) {
    for (Text& part : SectionParts(text, "Skills: \r\n", "\r\n  Drops:"))
        list.push_back({std::move(part)});
}

int TypeOf(const Text& text, const ComboBox& types) {
    const Text code = TextBetween(text, "Type: ", kLineEnd);
    for (int i = 0; i < types.count(); ++i)
        if (CodeOfChoice(types.itemText(i)) == code) return i;
    return -1;
}

} // namespace

Text MobFileText(const MobForm& form) {
    const ListBox& skills = form.列表框_技能;
    const ListBox& drops = form.列表框_掉落物品;
    const ListBox& equipment = form.列表框_装备;
    const ListBox& options = form.列表框_属性;
    Text out;
    // A guess; the string still grows geometrically beyond it.
    out.reserve(256 + 48 * static_cast<std::size_t>(skills.count() + drops.count() + equipment.count() +
                                                    options.count()));

    const Text typeItem = form.组合框_种类.itemText(form.组合框_种类.selection());
    out += form.编辑框_代号.text() + ":\r\n";
    out += "  Type: " + CodeOfChoice(typeItem) + kLineEnd;
    out += "  Display: '" + DoubleSingleQuotes(form.编辑框_名称.text(), QuoteWalk::Bytes) + "'\r\n";
    out += "  Health: " + form.编辑框_血量.text() + kLineEnd;
    out += "  Damage: " + form.编辑框_伤害.text() + kLineEnd;

    out += "  LegacySkills: \r\n";
    for (int i = 0; i < skills.count(); ++i)
        AppendListLine(out, skills.itemText(i));
    out += "  Drops: \r\n";
    for (int i = 0; i < drops.count(); ++i)
        AppendDropLine(out, drops.itemText(i));
    out += "  Equipment: \r\n";
    for (int i = 0; i < equipment.count(); ++i)
        AppendEquipmentLine(out, equipment.itemText(i), equipment.itemValue(i));
    out += "  Options: \r\n";
    for (int i = 0; i < options.count(); ++i)
        AppendListLine(out, options.itemText(i));
    return out;
}

MobFileContent ParseMobFile(const Text& text, const MobForm& form) {
    MobFileContent c;
    c.code = LeftText(text, FindText(text, ":") - 1);
    c.type = TypeOf(text, form.组合框_种类);
    c.name = UndoubleSingleQuotes(TextBetween(text, "Display: '", "'\r\n"), QuoteWalk::Bytes);
    c.health = TextBetween(text, "Health: ", kLineEnd);
    c.damage = TextBetween(text, "Damage: ", kLineEnd);
    ReadDrops(text, c.drops);
    ReadOptions(text, c.options);
    ReadEquipment(text, c.equipment, form.组合框_装备);
    ReadSkills(text, c.skills);
    return c;
}

void ApplyMobFile(const MobFileContent& c, MobForm& form) {
    form.列表框_技能.clear();
    form.列表框_属性.clear();
    form.列表框_掉落物品.clear();
    form.列表框_装备.clear();

    form.编辑框_代号.setText(c.code);
    if (c.type != -1) form.组合框_种类.setSelection(c.type);
    form.编辑框_名称.setText(c.name);
    form.编辑框_血量.setText(c.health);
    form.编辑框_伤害.setText(c.damage);

    AddItems(form.列表框_掉落物品, c.drops);
    AddItems(form.列表框_属性, c.options);
    AddItems(form.列表框_装备, c.equipment);
    AddItems(form.列表框_技能, c.skills);
}

void ReadMobFile(const Text& text, MobForm& form) {
    ApplyMobFile(ParseMobFile(text, form), form);
}

Text MobFileRewritten(const Text& text, const MobForm& like) {
    return MobFileRewritten(ParseMobFile(text, like), like);
}

Text MobFileRewritten(const MobFileContent& content, const MobForm& like) {
    MobMemoryForm scratch;
    std::vector<Text> types;
    types.reserve(static_cast<std::size_t>(like.组合框_种类.count()));
    for (int i = 0; i < like.组合框_种类.count(); ++i)
        types.push_back(like.组合框_种类.itemText(i));
    scratch.组合框_种类.setItems(types);
    ApplyMobFile(content, scratch.form);
    return MobFileText(scratch.form);
}

} // namespace mmg
