#include "mobs/mob_file.h"

#include "core/catalogue.h"
#include "core/file_framing.h"
#include "core/file_lines.h"
#include "core/game_data.h"
#include "core/gbk_step.h"
#include "core/numbers.h"
#include "core/quoting.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_memory_form.h"
#include "mobs/mob_skill_lines.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace mmg {

namespace {

// The texts of the file, named once for the writer and the reader. A head line is the indent,
// the key with its colon, a blank and the line end; a list line is the item start, the entry and
// the blank line end.
const Text kTypeKey = "Type: ";
const Text kDisplayKey = "Display: ";
const Text kHealthKey = "Health: ";
const Text kDamageKey = "Damage: ";
// The writer's head is "LegacySkills:"; the reader looks for its tail, so it reads a head
// "Skills:" just as well.
const Text kSkillsKey = "Skills:";
const Text kLegacySkillsKey = "Legacy" + kSkillsKey;
const Text kDropsKey = "Drops:";
const Text kEquipmentKey = "Equipment:";
const Text kOptionsKey = "Options:";
// Between the fields of a drop line, and between an equipment's name and its slot.
const Text kDropFieldSeparator = " ";
const Text kSlotSeparator = ":";
// The drop kinds whose line holds an amount and no chance.
const Text kExperienceDrop = "exp";
const Text kMoneyDrop = "money";

// The first N fields of an entry split at a one-byte delimiter, walking characters as SplitText
// does; a missing field is empty, which is also what SplitText's dropped empty last part gives.
// Views into the entry: a drop or equipment line costs no allocation of its own.
template <std::size_t N>
std::array<std::string_view, N> LeadingFields(std::string_view entry, char delimiter) {
    std::array<std::string_view, N> fields{};
    std::size_t k = 0, start = 0, i = 0;
    while (i < entry.size() && k < N) {
        if (entry[i] == delimiter) {
            fields[k++] = entry.substr(start, i - start);
            start = ++i;
        } else {
            i += TextWalkLength(entry, i);
        }
    }
    if (k < N && start < entry.size()) fields[k] = entry.substr(start);
    return fields;
}

void AppendListLine(Text& out, std::string_view entry) {
    out += kItemStart;
    out += entry;
    out += kBlankLineEnd;
}

void AppendDropLine(Text& out, std::string_view entry) {
    const auto f = LeadingFields<3>(entry, '|');
    out += kItemStart;
    out += f[0];
    out += kDropFieldSeparator;
    out += f[1];
    out += kDropFieldSeparator;
    if (f[0] != kExperienceDrop && f[0] != kMoneyDrop) {
        out += f[2];
        out += kDropFieldSeparator;
    }
    out += kLineEnd;
}

void AppendEquipmentLine(Text& out, std::string_view entry, std::int32_t slot) {
    out += kItemStart;
    out += LeadingFields<1>(entry, '|')[0];
    out += kSlotSeparator;
    out += NumberToText(slot);
    out += kBlankLineEnd;
}

// The list lines of the section of `key`, up to the head of `nextKey`. Cuts the item start of the
// first line and the blank of the last (its CR LF begins the end), then splits at the separators
// between lines. The framing is cut by its length, not compared.
std::vector<Text> SectionParts(const Text& text, const Text& key, const Text& nextKey) {
    const Text section = TextBetween(text, SectionStart(key), SectionEnd(nextKey));
    return SplitText(Text(DropBack(DropFront(section, kItemStart.size()), kBlank.size())), kItemSeparator);
}

void ReadDrops(const Text& text, ListEntries& list) {
    // The next head with the blank after its key: a head "Equipment:" without it ends no drops.
    for (const Text& part : SectionParts(text, kDropsKey, kEquipmentKey + kBlank)) {
        const std::vector<Text> f = SplitText(part, kDropFieldSeparator);
        if (f.empty()) continue;
        if (f[0] == kExperienceDrop || f[0] == kMoneyDrop) {
            if (f.size() < 2) continue;
            list.push_back({f[0] == kExperienceDrop ? ExperienceDropEntry(f[1]) : MoneyDropEntry(f[1])});
        } else if (f.size() >= 3) {
            // A plugin item cannot be told from a game item here; both come back as game items.
            list.push_back({GameItemDropEntry(f[0], f[1], f[2])});
        }
    }
}

void ReadOptions(const Text& text, ListEntries& list) {
    // The options run to the end of the file. Without their head there are none; the cut below
    // would take unrelated bytes.
    const Text head = SectionStart(kOptionsKey);
    const auto fromHead = FromFirst(text, kOptionsKey + kBlank);
    if (!fromHead) return;
    // Without the head line and the item start of the first line, and without the blank line end
    // of the last; the framing is cut by its length, not compared.
    const std::string_view lines =
        DropBack(DropFront(*fromHead, head.size() + kItemStart.size()), kBlankLineEnd.size());
    for (Text& part : SplitText(Text(lines), kItemSeparator))
        list.push_back({std::move(part)});
}

void ReadEquipment(const Text& text, ListEntries& list, const ComboBox& slots) {
    // The slots are the catalogue's, numbered by their place in it, as the writer numbers them.
    const auto slotCount = static_cast<int>(EquipmentSlotItems().size());
    for (const Text& part : SectionParts(text, kEquipmentKey, kOptionsKey)) {
        const std::vector<Text> f = SplitText(part, kSlotSeparator);
        if (f.size() < 2) continue;
        for (int slot = 0; slot < slotCount; ++slot) {
            if (f[1] != NumberToText(slot)) continue;
            list.push_back({EquipmentEntry(f[0], slots.itemText(slot)), slot});
            break;
        }
    }
}

void ReadSkills(const Text& text, ListEntries& list) {
    for (Text& part : SectionParts(text, kSkillsKey, kDropsKey))
        list.push_back({std::move(part)});
}

int TypeOf(const Text& text, const ComboBox& types) {
    const Text code = TextBetween(text, kTypeKey, kLineEnd);
    for (int i = 0; i < types.count(); ++i)
        if (CodeOfChoice(types.itemText(i)) == code) return i;
    return -1;
}

// The code's line and the four values, the same in both formats.
void AppendMonsterLines(Text& out, const MobForm& form) {
    const Text typeItem = form.组合框_种类.itemText(form.组合框_种类.selection());
    out += form.编辑框_代号.text() + kCodeEnd + kLineEnd;
    out += kIndent + kTypeKey + CodeOfChoice(typeItem) + kLineEnd;
    out += kIndent + kDisplayKey + kQuote + DoubleSingleQuotes(form.编辑框_名称.text(), QuoteWalk::Bytes) +
           kQuote + kLineEnd;
    out += kIndent + kHealthKey + form.编辑框_血量.text() + kLineEnd;
    out += kIndent + kDamageKey + form.编辑框_伤害.text() + kLineEnd;
}

// Today's format: the same keys, the sections as today's plugin reads them. An empty section is
// written as an empty list or map, so its YAML type stays what the plugin reads and the format can
// be told from the file: the blank after the key, then the empty list or map.
const Text kEmptyListValue = kBlank + kEmptyList;
const Text kEmptyMapValue = kBlank + kEmptyMap;
const Text kModernItemEnd = kLineEnd;
const Text kComment = "# ";
// The window's slots by their number, as today's plugin names them.
constexpr std::string_view kSlotWords[] = {"HAND", "FEET", "LEGS", "CHEST", "HEAD"};

// A list item or a map value as YAML reads it back as this very text: plain where it can be,
// else single-quoted.
Text YamlValue(const Text& t) {
    return NeedsSingleQuotes(t) ? kQuote + DoubleSingleQuotes(t, QuoteWalk::Bytes) + kQuote : t;
}

// The way back, for a value as a file holds it.
Text TextOfValue(std::string_view v) {
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'')
        return UndoubleSingleQuotes(Text(v.substr(1, v.size() - 2)), QuoteWalk::Bytes);
    return Text(v);
}

void AppendModernHead(Text& out, const Text& key, bool empty, const Text& emptyValue) {
    out += kIndent;
    out += key;
    if (empty) out += emptyValue;
    out += kLineEnd;
}

// A numeric id or "id:data" as today's material name; the name itself when it is none; nothing
// when it is an id the legacy table does not hold.
std::optional<Text> TodaysItemName(std::string_view name) {
    const std::size_t colon = name.find(':');
    const std::optional<int> id = game::LegacyNumber(name.substr(0, colon));
    if (!id) return Text(name);
    int data = 0;
    if (colon != std::string_view::npos) {
        const std::optional<int> d = game::LegacyNumber(name.substr(colon + 1));
        if (!d) return std::nullopt;
        data = *d;
    }
    const std::optional<std::string_view> material = game::LegacyMaterial(*id, data);
    if (!material) return std::nullopt;
    return Text(*material);
}

void AppendModernDropLine(Text& out, std::string_view entry, Unconverted* unconverted) {
    const auto f = LeadingFields<3>(entry, '|');
    Text line;
    if (f[0] == kExperienceDrop || f[0] == kMoneyDrop) {
        line.append(f[0]).append(kDropFieldSeparator).append(f[1]);
    } else {
        const std::optional<Text> name = TodaysItemName(f[0]);
        if (!name && unconverted) unconverted->push_back(Text(f[0]));
        line.append(name ? *name : Text(f[0])).append(kDropFieldSeparator).append(f[1]);
        line.append(kDropFieldSeparator).append(f[2]);
    }
    out.append(kItemStart).append(YamlValue(line)).append(kModernItemEnd);
}

void AppendModernEquipmentLine(Text& out, std::string_view entry, std::int32_t slot,
                               Unconverted* unconverted) {
    const std::string_view name = LeadingFields<1>(entry, '|')[0];
    Text line(name);
    if (slot >= 0 && slot < static_cast<std::int32_t>(std::size(kSlotWords))) {
        line.append(kBlank).append(kSlotWords[static_cast<std::size_t>(slot)]);
    } else {
        line.append(kSlotSeparator).append(NumberToText(slot));
        if (unconverted) unconverted->push_back(line);
    }
    out.append(kItemStart).append(YamlValue(line)).append(kModernItemEnd);
}

// "Key: value" with a key of letters, digits and "_": an option as today's map holds it.
bool IsOptionEntry(std::string_view entry) {
    const std::size_t colon = entry.find(": ");
    if (colon == std::string_view::npos || colon == 0) return false;
    for (char c : entry.substr(0, colon))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void AppendModernOptionLine(Text& out, const Text& entry, Unconverted* unconverted) {
    out += kInnerIndent;
    if (!IsOptionEntry(entry)) {
        // Anything else would break the map and with it the whole file; kept as a comment.
        out.append(kComment).append(entry).append(kLineEnd);
        if (unconverted) unconverted->push_back(entry);
        return;
    }
    const std::size_t colon = entry.find(": ");
    out.append(entry, 0, colon + 2).append(YamlValue(entry.substr(colon + 2))).append(kLineEnd);
}

void AppendModernSkillLines(Text& out, const Text& entry, Unconverted* unconverted) {
    if (const std::optional<std::vector<Text>> lines = ModernSkillLines(entry)) {
        for (const Text& line : *lines)
            out.append(kItemStart).append(YamlValue(line)).append(kLineEnd);
        return;
    }
    // Written as the window holds it; today's plugin reads it with another meaning, so the user is
    // told.
    if (unconverted) unconverted->push_back(entry);
    out.append(kItemStart).append(YamlValue(entry)).append(kLineEnd);
}

Text ModernMobFileText(const MobForm& form, Unconverted* unconverted) {
    const ListBox& skills = form.列表框_技能;
    const ListBox& drops = form.列表框_掉落物品;
    const ListBox& equipment = form.列表框_装备;
    const ListBox& options = form.列表框_属性;
    Text out;
    out.reserve(256 + 64 * static_cast<std::size_t>(skills.count() + drops.count() + equipment.count() +
                                                    options.count()));
    AppendMonsterLines(out, form);

    AppendModernHead(out, kSkillsKey, skills.count() == 0, kEmptyListValue);
    for (int i = 0; i < skills.count(); ++i)
        AppendModernSkillLines(out, skills.itemText(i), unconverted);
    AppendModernHead(out, kDropsKey, drops.count() == 0, kEmptyListValue);
    for (int i = 0; i < drops.count(); ++i)
        AppendModernDropLine(out, drops.itemText(i), unconverted);
    AppendModernHead(out, kEquipmentKey, equipment.count() == 0, kEmptyListValue);
    for (int i = 0; i < equipment.count(); ++i)
        AppendModernEquipmentLine(out, equipment.itemText(i), equipment.itemValue(i), unconverted);
    AppendModernHead(out, kOptionsKey, options.count() == 0, kEmptyMapValue);
    for (int i = 0; i < options.count(); ++i)
        AppendModernOptionLine(out, options.itemText(i), unconverted);
    return out;
}

// Today's format: a head "Skills:" as today's writer writes it (the 2014 one ends its heads with a
// blank), no "LegacySkills:", and options that are no list.
PluginFormat FormatOf(const std::vector<std::string_view>& lines) {
    bool skills = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::string_view line = lines[k];
        if (!ConsumeFront(line, kIndent) || line.starts_with(kBlank)) continue;
        if (line.starts_with(kLegacySkillsKey)) return PluginFormat::Legacy;
        if (line == kSkillsKey || line == kSkillsKey + kEmptyListValue) skills = true;
        if (line.starts_with(kOptionsKey) && k + 1 < lines.size() && lines[k + 1].starts_with(kItemStart))
            return PluginFormat::Legacy;
    }
    return skills ? PluginFormat::Modern : PluginFormat::Legacy;
}

void ParseModernMobFile(const std::vector<std::string_view>& lines, const MobForm& form, MobFileContent& c) {
    enum class Section { None, Skills, Drops, Equipment, Options };
    Section section = Section::None;
    std::vector<Text> skillLines;
    const auto slotCount = static_cast<int>(EquipmentSlotItems().size());
    const auto valueOf = [](std::string_view line, const Text& key) -> std::optional<Text> {
        if (!ConsumeFront(line, kIndent) || !ConsumeFront(line, key)) return std::nullopt;
        return Text(line);
    };
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        std::string_view rawItem = line;
        if (ConsumeFront(rawItem, kItemStart)) {
            const Text itemText = TextOfValue(rawItem);
            const std::string_view item = itemText;
            switch (section) {
            case Section::Skills:
                skillLines.emplace_back(item);
                break;
            case Section::Drops: {
                const std::vector<Text> f = SplitText(Text(item), kDropFieldSeparator);
                if (f.size() == 2 && (f[0] == kExperienceDrop || f[0] == kMoneyDrop))
                    c.drops.push_back(
                        {f[0] == kExperienceDrop ? ExperienceDropEntry(f[1]) : MoneyDropEntry(f[1])});
                else if (f.size() == 3 && (game::MaterialVersions(f[0]) != 0 || f[1] != "1"))
                    c.drops.push_back({GameItemDropEntry(f[0], f[1], f[2])});
                else if (f.size() == 3)
                    c.drops.push_back({PluginItemDropEntry(f[0], f[2])});
                break;
            }
            case Section::Equipment: {
                const std::size_t blank = item.rfind(' ');
                if (blank == std::string_view::npos) break;
                const std::string_view word = item.substr(blank + 1);
                for (int slot = 0; slot < slotCount && slot < static_cast<int>(std::size(kSlotWords));
                     ++slot) {
                    if (word != kSlotWords[static_cast<std::size_t>(slot)]) continue;
                    c.equipment.push_back(
                        {EquipmentEntry(Text(item.substr(0, blank)), form.组合框_装备.itemText(slot)), slot});
                    break;
                }
                break;
            }
            case Section::None:
            case Section::Options:
                break;
            }
            continue;
        }
        std::string_view option = line;
        if (section == Section::Options && ConsumeFront(option, kInnerIndent) && IsOptionEntry(option)) {
            const std::size_t colon = option.find(": ");
            c.options.push_back({Text(option.substr(0, colon + 2)) + TextOfValue(option.substr(colon + 2))});
            continue;
        }
        std::string_view head = line;
        if (!ConsumeFront(head, kIndent) || head.starts_with(kBlank)) {
            section = Section::None;
            continue;
        }
        section = Section::None;
        const auto isHead = [&head](const Text& key, const Text& empty) {
            return head == key || head == key + empty;
        };
        if (isHead(kSkillsKey, kEmptyListValue))
            section = Section::Skills;
        else if (isHead(kDropsKey, kEmptyListValue))
            section = Section::Drops;
        else if (isHead(kEquipmentKey, kEmptyListValue))
            section = Section::Equipment;
        else if (isHead(kOptionsKey, kEmptyMapValue))
            section = Section::Options;
        else if (const auto type = valueOf(line, kTypeKey)) {
            for (int i = 0; i < form.组合框_种类.count(); ++i)
                if (CodeOfChoice(form.组合框_种类.itemText(i)) == *type) c.type = i;
        } else if (auto name = valueOf(line, kDisplayKey)) {
            std::string_view quoted = *name;
            if (ConsumeFront(quoted, kQuote) && ConsumeBack(quoted, kQuote))
                c.name = UndoubleSingleQuotes(Text(quoted), QuoteWalk::Bytes);
        } else if (auto health = valueOf(line, kHealthKey)) {
            c.health = std::move(*health);
        } else if (auto damage = valueOf(line, kDamageKey)) {
            c.damage = std::move(*damage);
        }
    }
    for (std::size_t k = 0; k < skillLines.size();) {
        if (const std::optional<SkillEntryRead> read =
                LegacySkillEntry(std::span<const Text>(skillLines).subspan(k))) {
            c.skills.push_back({read->entry});
            k += read->lines;
        } else {
            // A line the window did not convert (or a hand-written one) comes back as it stands.
            c.skills.push_back({skillLines[k++]});
        }
    }
}

} // namespace

Text MobFileText(const MobForm& form, PluginFormat format, Unconverted* unconverted) {
    if (format == PluginFormat::Modern) return ModernMobFileText(form, unconverted);
    const ListBox& skills = form.列表框_技能;
    const ListBox& drops = form.列表框_掉落物品;
    const ListBox& equipment = form.列表框_装备;
    const ListBox& options = form.列表框_属性;
    Text out;
    // A guess; the string still grows geometrically beyond it.
    out.reserve(256 + 48 * static_cast<std::size_t>(skills.count() + drops.count() + equipment.count() +
                                                    options.count()));

    AppendMonsterLines(out, form);

    AppendHeadLine(out, kLegacySkillsKey);
    for (int i = 0; i < skills.count(); ++i)
        AppendListLine(out, skills.itemText(i));
    AppendHeadLine(out, kDropsKey);
    for (int i = 0; i < drops.count(); ++i)
        AppendDropLine(out, drops.itemText(i));
    AppendHeadLine(out, kEquipmentKey);
    for (int i = 0; i < equipment.count(); ++i)
        AppendEquipmentLine(out, equipment.itemText(i), equipment.itemValue(i));
    AppendHeadLine(out, kOptionsKey);
    for (int i = 0; i < options.count(); ++i)
        AppendListLine(out, options.itemText(i));
    return out;
}

MobFileContent ParseMobFile(const Text& text, const MobForm& form) {
    MobFileContent c;
    c.code = LeftText(text, FindText(text, kCodeEnd) - 1);
    const std::vector<std::string_view> lines = LinesOf(text);
    c.format = FormatOf(lines);
    if (c.format == PluginFormat::Modern) {
        ParseModernMobFile(lines, form, c);
        return c;
    }
    c.type = TypeOf(text, form.组合框_种类);
    c.name =
        UndoubleSingleQuotes(TextBetween(text, kDisplayKey + kQuote, kQuote + kLineEnd), QuoteWalk::Bytes);
    c.health = TextBetween(text, kHealthKey, kLineEnd);
    c.damage = TextBetween(text, kDamageKey, kLineEnd);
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
    return MobFileText(scratch.form, content.format);
}

} // namespace mmg
