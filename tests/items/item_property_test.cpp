// Round trip of the item file over random forms: write, read into a fresh form, write again gives
// the same bytes. The generator avoids only what the file cannot carry, each named below with its
// reason; the second test shows that each of those really does not come back.

#include "core/numbers.h"
#include "core/quoting.h"
#include "items/item_catalogues.h"
#include "items/item_file.h"
#include "support/item_fixture.h"
#include "support/random_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mmg::test {
namespace {

// What the file holds after a trip through the disk: files are read up to their first zero byte.
Text WriteReadWrite(const ItemForm& form) {
    ItemFixture fresh;
    ReadItemFile(TextFromBytes(BytesOfText(ItemFileText(form))), fresh.form);
    return ItemFileText(fresh.form);
}

// Not carried, and so never generated:
// - a zero byte: a file is read up to its first zero byte;
// - a ":" in the key: the key is what stands before the file's first ":";
// - a line end (CR LF) in the id or data value: the reader cuts them at the first one;
// - a quote right before a line end in the name: doubled, it ends the name early;
// - a key text above its own line: the reader takes the file's first "Data: ", "Display: '",
//   "Options: " and section heads ("Lore: ", "Enchantments: " with their line end), so the id,
//   data value, name and lore lines hold no later one, also not through their line end;
// - the separator of a section (line end and the next line's start) inside an entry: in a lore
//   line (after its quotes are doubled), an enchantment name or an attribute value, the reader
//   splits there;
// - the end of the lore section (line end, "  Enchantments:") in a lore line, or in an attribute
//   value while the lore list is empty: the reader ends the section at the first one after its
//   head;
// - an empty last lore line (the split drops a trailing empty part);
// - a ":" in an enchantment name: the reader splits the line at ":";
// - a ": " in an attribute value: the reader splits the option line at ": ";
// - Unbreakable or HideFlags with a value other than "true": the reader gives their fixed entries,
//   or none for a false value.
//   (Attribute entries come from the catalogue only; the reader skips other keys.)
const Text kLoreSeparator = "'\r\n    - '";
const Text kLoreEnd = "\r\n  Enchantments:";

// The id and data lines end with a line end.
bool IdAllowed(const Text& t) {
    return !Holds(t, "\r\n") &&
           HoldsNone(t + "\r\n", {"Data: ", "Display: '", "Options: ", "Lore: \r\n", "Enchantments: \r\n"});
}

bool DataAllowed(const Text& t) {
    return !Holds(t, "\r\n") &&
           HoldsNone(t + "\r\n", {"Display: '", "Options: ", "Lore: \r\n", "Enchantments: \r\n"});
}

bool NameAllowed(const Text& t) {
    return HoldsNone(t, {"'\r\n", "Options: ", "Lore: \r\n", "Enchantments: \r\n"});
}

// A lore line is written between single quotes, each of its own quotes doubled.
bool LoreAllowed(const Text& t, bool last) {
    const Text written = DoubleSingleQuotes(t, QuoteWalk::Characters);
    return SplitsOnlyAtEnd(written, kLoreSeparator) && SplitsOnlyAtEnd(written + "'", kLoreEnd) &&
           HoldsNone(t, {"Options: ", "Enchantments: \r\n"}) && !(last && t.empty());
}

bool EnchantmentNameAllowed(const Text& t) {
    return !Holds(t, ":") && !Holds(t, "\r\n  - ");
}

class ItemFormGenerator {
public:
    explicit ItemFormGenerator(std::uint32_t seed)
        : m_r(seed, {"Id: ",
                     "Data: ",
                     "Display: '",
                     "Lore: ",
                     "Enchantments: ",
                     "Options: ",
                     "Lore: \r\n",
                     "Enchantments: \r\n",
                     "\r\n",
                     "'\r\n",
                     kLoreSeparator,
                     kLoreEnd,
                     "\r\n  - ",
                     "\r\n    ",
                     "\r\n  Options: ",
                     "    - '",
                     "  - ",
                     "'",
                     "''",
                     ": ",
                     ":",
                     "|",
                     "\"",
                     "true"}) {}

    void fill(ItemFixture& f) {
        f.编辑框_代号.setText(m_r.text(12, [](const Text& t) { return !Holds(t, ":"); }));
        f.编辑框_物品ID.setText(m_r.text(6, IdAllowed));
        f.编辑框_物品数据值.setText(m_r.text(6, DataAllowed));
        f.编辑框_名称.setText(m_r.text(12, NameAllowed));
        f.列表框_描述.clear();
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_描述.addItem(m_r.text(12, [&](const Text& t) { return LoreAllowed(t, i == 1); }));
        for (int i = m_r.count(); i > 0; --i)
            enchantment(f.列表框_附魔);
        const bool loreEmpty = f.列表框_描述.count() == 0;
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_属性.addItem(attribute(loreEmpty));
    }

private:
    // A catalogue enchantment or a name the catalogue lacks (as the reader gives it back), with a
    // level of any size.
    void enchantment(ListBox& list) {
        const std::int32_t level = m_r.integer();
        Text item = m_r.pick(EnchantmentItems());
        if (m_r.chance(30))
            item =
                m_r.text(6, [](const Text& t) { return EnchantmentNameAllowed(t) && !Holds(t, "|"); }) + "|";
        list.addItem(EnchantmentEntry(item, m_r.chance(80) ? NumberToText(level) : m_r.text(4)), level);
    }

    // A row of the catalogue with random answers, as the add handler builds its entry.
    Text attribute(bool loreEmpty) {
        const std::vector<AttributeRow>& rows = AttributeRows();
        const AttributeRow& row =
            rows[static_cast<std::size_t>(m_r.number(0, static_cast<int>(rows.size()) - 1))];
        if (row.prompts.empty()) return AttributeEntry(row, row.fixedValue, {});
        for (;;) {
            const Text answer = m_r.text(8);
            const Text value = row.quoted ? '"' + EscapeForDoubleQuotes(answer) + '"' : answer;
            const Text entry = AttributeEntry(row, value, answer);
            const std::vector<Text> parts = SplitText(entry, "|");
            const Text written = parts.size() > 1 ? parts[1] : Text{};
            if (!Holds(written, ": ") && SplitsOnlyAtEnd(written, "\r\n    ") &&
                !(loreEmpty && Holds(written + "\r\n", kLoreEnd)))
                return entry;
        }
    }

    RandomTexts m_r;
};

TEST(ItemRoundTrip, WritingWhatWasReadGivesTheSameBytes) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        ItemFixture f;
        ItemFormGenerator(seed).fill(f);
        const Text written = ItemFileText(f.form);
        ASSERT_EQ(WriteReadWrite(f.form), written) << "seed " << seed;
    }
}

TEST(ItemRoundTrip, WhatTheGeneratorAvoidsDoesNotComeBack) {
    const AttributeRow& unbreakable = *AttributeRowOfKey("Unbreakable");
    const AttributeRow& damage = *AttributeRowOfKey("Damage");
    const std::vector<std::pair<const char*, std::function<void(ItemFixture&)>>> cases = {
        {"zero byte",
         [](ItemFixture& f) {
             f.编辑框_物品数据值.setText(std::string("1\0"
                                                     "2",
                                                     3));
         }},
        {"line end in the id", [](ItemFixture& f) { f.编辑框_物品ID.setText("27\r\n6"); }},
        {"quote before a line end in the name", [](ItemFixture& f) { f.编辑框_名称.setText("a'\r\nb"); }},
        {"lore separator in a lore line", [](ItemFixture& f) { f.列表框_描述.addItem("a'\r\n    - 'b"); }},
        {"separator in an enchantment name",
         [](ItemFixture& f) { f.列表框_附魔.addItem(EnchantmentEntry("a\r\n  - b|", "1"), 1); }},
        {"separator in an attribute value",
         [&](ItemFixture& f) { f.列表框_属性.addItem(AttributeEntry(damage, "1\r\n    x", "1\r\n    x")); }},
        {"end of the empty lore in an attribute value",
         [&](ItemFixture& f) {
             f.列表框_描述.clear();
             f.列表框_属性.addItem(AttributeEntry(damage, "1\r\n  Enchantments:", "1"));
         }},
        {"colon in the key", [](ItemFixture& f) { f.编辑框_代号.setText("a:b"); }},
        {"Data: in the id", [](ItemFixture& f) { f.编辑框_物品ID.setText("Data: 1"); }},
        {"Display: ' in the data value", [](ItemFixture& f) { f.编辑框_物品数据值.setText("Display: 'x"); }},
        // The options are taken from 15 bytes after the first "Options: ".
        {"Options: in a lore line",
         [](ItemFixture& f) { f.列表框_描述.addItem("Options: 123456Damage: 7"); }},
        {"id ending in Lore: ", [](ItemFixture& f) { f.编辑框_物品ID.setText("Lore: "); }},
        {"data value ending in Enchantments: ",
         [](ItemFixture& f) { f.编辑框_物品数据值.setText("Enchantments: "); }},
        {"empty last lore line", [](ItemFixture& f) { f.列表框_描述.addItem(""); }},
        {"colon in an enchantment name",
         [](ItemFixture& f) { f.列表框_附魔.addItem(EnchantmentEntry("a:b|", "1"), 1); }},
        {"colon and blank in an attribute value",
         [&](ItemFixture& f) { f.列表框_属性.addItem(AttributeEntry(damage, "a: b", "a: b")); }},
        {"Unbreakable not true",
         [&](ItemFixture& f) { f.列表框_属性.addItem(AttributeEntry(unbreakable, "false", {})); }},
    };
    for (const auto& [what, change] : cases) {
        ItemFixture f;
        change(f);
        EXPECT_NE(WriteReadWrite(f.form), ItemFileText(f.form)) << what;
    }
}

} // namespace
} // namespace mmg::test
