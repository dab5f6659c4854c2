// Round trip of the item file in today's format over random complete forms whose id is a material
// name: written and read into a fresh form, they give the same form, and writing that again gives
// the same bytes. The generator avoids only what the format cannot carry, each named below with
// its reason; the second test shows that each of those really does not come back.

#include "core/numbers.h"
#include "core/quoting.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "support/item_fixture.h"
#include "support/random_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace mmg::test {
namespace {

Text Write(const ItemForm& form) {
    return ItemFileText(form, PluginFormat::Modern);
}

// What a form shows: its boxes and lists.
struct Shown {
    std::vector<Text> texts;
    std::vector<MemListBox::Item> lore, enchantments, attributes;
    bool operator==(const Shown&) const = default;
};

Shown ShownIn(const ItemFixture& f) {
    return {{f.编辑框_代号.text(), f.编辑框_物品ID.text(), f.编辑框_物品数据值.text(), f.编辑框_名称.text()},
            f.列表框_描述.items(),
            f.列表框_附魔.items(),
            f.列表框_属性.items()};
}

bool IsAttribute(const MemListBox::Item& entry) {
    const AttributeRow* row = AttributeRowOfKey(SplitText(entry.text, "|").at(0));
    return row && !row->attribute.empty();
}

// The file holds the attributes under their slot and the options after them: the form comes back
// with its attribute entries first, each kind in its order.
Shown Expected(const ItemFixture& f) {
    Shown s = ShownIn(f);
    std::stable_partition(s.attributes.begin(), s.attributes.end(), IsAttribute);
    return s;
}

// Read from the bytes of the file, up to the first zero byte, as the disk gives it.
void ReadInto(const Text& file, ItemFixture& fresh) {
    ReadItemFile(TextFromBytes(BytesOfText(file)), fresh.form);
}

// Not carried, and so never generated:
// - a zero byte: a file is read up to its first zero byte;
// - a line end (CR LF) in any text: the reader goes line by line;
// - a ":" in the key: the key is what stands before its line's first ":";
// - a key that YAML passes over, "#" first after its blanks: the key is the first line it reads;
// - an id that is no upper-case name: a legacy id ("276", "35:15") becomes its name, and a name is
//   upper-cased (letters a-z where a character begins);
// - an empty data value: without a Data line the data value is the window's "0", as "0" gives;
// - an enchantment named like a window's name or today's key for one: it comes back as the
//   window's entry; the level shown is not the number beside it: the file holds only the number;
// - a "|" in an attribute value: the entry's value ends at its first "|";
// - Unbreakable or HideFlags with a value other than "true": the reader gives their fixed entries,
//   or none for a false value.
//   (Attribute entries come from the catalogue only; the reader skips other keys.)
bool HasLowerCaseLetter(const Text& t) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (static_cast<unsigned char>(t[i]) >= 0x80)
            ++i;
        else if (t[i] >= 'a' && t[i] <= 'z')
            return true;
    }
    return false;
}

bool IsLegacyId(const Text& t) {
    const Text id = t.substr(0, t.find(':'));
    return !id.empty() && id.size() <= 5 && id.find_first_not_of("0123456789") == Text::npos;
}

bool CodeAllowed(const Text& t) {
    const std::size_t first = t.find_first_not_of(' ');
    return !Holds(t, ":") && !Holds(t, "\r\n") && !(first != Text::npos && t[first] == '#');
}

bool IdAllowed(const Text& t) {
    return !Holds(t, "\r\n") && !HasLowerCaseLetter(t) && !IsLegacyId(t);
}

bool EnchantmentNameAllowed(const Text& t) {
    return !Holds(t, "\r\n") && !Holds(t, "|") && EnchantmentLabel(t).empty() &&
           LegacyEnchantmentName(t).empty();
}

class ItemFormGenerator {
public:
    explicit ItemFormGenerator(std::uint32_t seed)
        : m_r(seed, {"Id: ",
                     "Data: ",
                     "Display: '",
                     "Lore: []",
                     "Attributes:",
                     "Attributes: {}",
                     "  Options: ",
                     "Options:",
                     "MainHand:",
                     "Head:",
                     "Damage: ",
                     " MULTIPLY_BASE",
                     "MULTIPLY_BASE",
                     "- ",
                     "  - ",
                     "    ",
                     "\r\n",
                     "'",
                     "''",
                     ": ",
                     ":",
                     "|",
                     "\"",
                     "#",
                     "{}",
                     "[]",
                     "sharpness",
                     "DAMAGE_ALL",
                     "DIAMOND_HELMET",
                     "true"}) {}

    void fill(ItemFixture& f) {
        const auto noLineEnd = [](const Text& t) { return !Holds(t, "\r\n"); };
        f.编辑框_代号.setText(m_r.text(12, CodeAllowed));
        f.编辑框_物品ID.setText(m_r.chance(30) ? m_r.pick(kArmour) : m_r.text(6, IdAllowed));
        f.编辑框_物品数据值.setText(m_r.chance(40) ? Text("0") : m_r.text(6, [&](const Text& t) {
            return noLineEnd(t) && !t.empty();
        }));
        f.编辑框_名称.setText(m_r.text(12, noLineEnd));
        f.列表框_描述.clear();
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_描述.addItem(m_r.text(12, noLineEnd));
        for (int i = m_r.count(); i > 0; --i)
            enchantment(f.列表框_附魔);
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_属性.addItem(attribute());
    }

private:
    // A catalogue enchantment or a name the catalogue lacks, with a level of any size, as the add
    // button makes them.
    void enchantment(ListBox& list) {
        const std::int32_t level = m_r.integer();
        const Text item =
            m_r.chance(70) ? m_r.pick(EnchantmentItems()) : m_r.text(6, EnchantmentNameAllowed) + "|";
        list.addItem(EnchantmentEntry(item, NumberToText(level)), level);
    }

    // A row of the catalogue with a random answer, as a read gives its entry.
    Text attribute() {
        const std::vector<AttributeRow>& rows = AttributeRows();
        const AttributeRow& row =
            rows[static_cast<std::size_t>(m_r.number(0, static_cast<int>(rows.size()) - 1))];
        if (row.prompts.empty()) return AttributeEntry(row, row.fixedValue, {});
        for (;;) {
            const Text answer = m_r.text(8);
            const Text value = row.quoted ? '"' + EscapeForDoubleQuotes(answer) + '"' : answer;
            if (!Holds(value, "\r\n") && !Holds(value, "|")) return AttributeEntry(row, value, value);
        }
    }

    const std::vector<Text> kArmour = {"DIAMOND_HELMET", "IRON_CHESTPLATE", "LEATHER_LEGGINGS",
                                       "GOLDEN_BOOTS"};
    RandomTexts m_r;
};

TEST(ItemModernRoundTrip, ReadingWhatWasWrittenGivesTheSameFormAndBytes) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        ItemFixture f;
        ItemFormGenerator(seed).fill(f);
        const Text written = Write(f.form);
        ItemFixture fresh;
        ReadInto(written, fresh);
        ASSERT_EQ(ShownIn(fresh), Expected(f)) << "seed " << seed;
        ASSERT_EQ(Write(fresh.form), written) << "seed " << seed;
    }
}

TEST(ItemModernRoundTrip, WhatTheGeneratorAvoidsDoesNotComeBack) {
    const AttributeRow& unbreakable = *AttributeRowOfKey("Unbreakable");
    const AttributeRow& damage = *AttributeRowOfKey("Damage");
    const std::vector<std::pair<const char*, std::function<void(ItemFixture&)>>> cases = {
        {"zero byte", [](ItemFixture& f) { f.编辑框_名称.setText(std::string("a\0b", 3)); }},
        {"line end in a lore line", [](ItemFixture& f) { f.列表框_描述.addItem("a\r\nb"); }},
        {"line end in the data value", [](ItemFixture& f) { f.编辑框_物品数据值.setText("1\r\n  Id: X"); }},
        {"colon in the key", [](ItemFixture& f) { f.编辑框_代号.setText("a:b"); }},
        {"a key YAML passes over", [](ItemFixture& f) { f.编辑框_代号.setText(" #a"); }},
        {"a legacy id", [](ItemFixture& f) { f.编辑框_物品ID.setText("276"); }},
        {"a name in lower case", [](ItemFixture& f) { f.编辑框_物品ID.setText("stone"); }},
        {"an empty data value", [](ItemFixture& f) { f.编辑框_物品数据值.setText(""); }},
        {"an enchantment named like today's key",
         [](ItemFixture& f) { f.列表框_附魔.addItem(EnchantmentEntry("sharpness|", "1"), 1); }},
        {"a level shown otherwise than its number",
         [](ItemFixture& f) { f.列表框_附魔.addItem(EnchantmentEntry(EnchantmentItems()[0], "2.5"), 2); }},
        {"a bar in an attribute value",
         [&](ItemFixture& f) { f.列表框_属性.addItem(AttributeEntry(damage, "1|2", "1|2")); }},
        {"Unbreakable not true",
         [&](ItemFixture& f) { f.列表框_属性.addItem(AttributeEntry(unbreakable, "1", {})); }},
    };
    for (const auto& [what, change] : cases) {
        ItemFixture f;
        change(f);
        ItemFixture fresh;
        ReadInto(Write(f.form), fresh);
        EXPECT_NE(ShownIn(fresh), ShownIn(f)) << what;
    }
}

} // namespace
} // namespace mmg::test
