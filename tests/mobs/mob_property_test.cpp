// Round trip of the monster file over random forms: write, read into a fresh form, write again
// gives the same bytes. The generator avoids only what the file cannot carry, each named below
// with its reason; the second test shows that each of those really does not come back.

#include "core/catalogue.h"
#include "core/gbk.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "support/mob_fixture.h"
#include "support/random_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace mmg::test {
namespace {

// What the file holds after a trip through the disk: files are read up to their first zero byte.
Text WriteReadWrite(const MobForm& form) {
    MobFixture fresh;
    ReadMobFile(TextFromBytes(BytesOfText(MobFileText(form))), fresh.form);
    return MobFileText(fresh.form);
}

// Not carried, and so never generated:
// - a zero byte: a file is read up to its first zero byte;
// - a ":" in the code: the code is what stands before the file's first ":";
// - a line end (CR LF) in the health or damage: the reader cuts them at the first one;
// - a quote right before a line end in the name: doubled, it ends the name early;
// - a key text above its own line: the reader takes the file's first "Health: ", "Damage: ",
//   "Options: " and section heads ("Skills: ", "Drops: ", "Equipment: " with their line end), so
//   the name holds none of them, the health and damage no later one, and the skills and drops no
//   later head, also not through the blank and line end that close a list line;
// - the end of a section (line end and the next head) inside it, or after it while it is empty:
//   the reader ends the section at the first one after its head;
// - a last skill or option that is empty or ends with the list separator (blank, line end,
//   "  - "): the reader's split drops a trailing empty part;
// - a blank in a written drop field (the reader splits the line at blanks), or an empty last
//   field (the split drops a trailing empty part and a drop of too few fields is skipped);
// - a ":" or the list separator in an equipment name (the reader splits the section at the
//   separator and the line at ":", and wants the slot second), or a slot number other than 0 to 4
//   (the reader keeps only those).
// The separator elsewhere in a skill or an option only splits it into two entries that are
// written as the same bytes again.
const Text kSeparator = " \r\n  - ";

bool NameAllowed(const Text& t) {
    return HoldsNone(
        t, {"'\r\n", "Health: ", "Damage: ", "Options: ", "Skills: \r\n", "Drops: \r\n", "Equipment: \r\n"});
}

// The health and damage lines end with a line end.
bool HealthAllowed(const Text& t) {
    return !Holds(t, "\r\n") &&
           HoldsNone(t + "\r\n", {"Damage: ", "Options: ", "Skills: \r\n", "Drops: \r\n", "Equipment: \r\n"});
}

bool DamageAllowed(const Text& t) {
    return !Holds(t, "\r\n") &&
           HoldsNone(t + "\r\n", {"Options: ", "Skills: \r\n", "Drops: \r\n", "Equipment: \r\n"});
}

bool LastEntryAllowed(const Text& entry) {
    return !entry.empty() && !EndsWith(entry, kSeparator);
}

// A skill line is the entry, a blank and a line end; after the last one comes the drops head.
bool SkillAllowed(const Text& entry) {
    return SplitsOnlyAtEnd(entry + " ", "\r\n  Drops:") &&
           HoldsNone(entry + " \r\n", {"Options: ", "Drops: \r\n", "Equipment: \r\n"});
}

// The drop line as the writer makes it: the first two or three fields, each followed by a blank.
// Without blanks in them, no field can hold a separator or the end of the section.
bool DropAllowed(const Text& entry) {
    const std::vector<Text> f = SplitText(entry, "|");
    const std::size_t written = (!f.empty() && (f[0] == "exp" || f[0] == "money")) ? 2 : 3;
    Text line;
    for (std::size_t i = 0; i < written; ++i) {
        const Text field = i < f.size() ? f[i] : Text{};
        if (Holds(field, " ")) return false;
        if (i + 1 == written && field.empty()) return false;
        line += field + " ";
    }
    return HoldsNone(line + "\r\n", {"Options: ", "Equipment: \r\n"});
}

// The writer writes the name up to its first "|"; without a ":" it cannot end the section.
bool EquipmentNameAllowed(const Text& name) {
    const int bar = FindText(name, "|");
    const Text written = bar == -1 ? name : LeftText(name, bar - 1);
    return !Holds(written, ":") && !Holds(written, kSeparator);
}

class MobFormGenerator {
public:
    explicit MobFormGenerator(std::uint32_t seed)
        : m_r(seed, {"Type: ",
                     "Display: '",
                     "Health: ",
                     "Damage: ",
                     "LegacySkills: ",
                     "Skills: ",
                     "Drops: ",
                     "Equipment: ",
                     "Options: ",
                     "Drops:",
                     "Equipment:",
                     "Options:",
                     "Skills: \r\n",
                     "Drops: \r\n",
                     "Equipment: \r\n",
                     "\r\n  Drops:",
                     "\r\n  Equipment: ",
                     "\r\n  Options:",
                     "\r\n",
                     "'\r\n",
                     kSeparator,
                     " \r\n  -",
                     "  - ",
                     "exp",
                     "money",
                     "''",
                     "|",
                     ":"}) {}

    void fill(MobFixture& f) {
        f.编辑框_代号.setText(m_r.text(12, [](const Text& t) { return !Holds(t, ":"); }));
        f.组合框_种类.setSelection(m_r.number(-1, f.组合框_种类.count() - 1));
        f.编辑框_名称.setText(m_r.text(12, NameAllowed));
        f.编辑框_血量.setText(m_r.text(6, HealthAllowed));
        f.编辑框_伤害.setText(m_r.text(6, DamageAllowed));
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_技能.addItem(skill(i == 1));
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_掉落物品.addItem(drop());
        for (int i = m_r.count(); i > 0; --i) {
            const int slot = m_r.number(0, 4);
            const Text name = m_r.text(8, EquipmentNameAllowed);
            f.列表框_装备.addItem(EquipmentEntry(name, EquipmentSlotItems()[static_cast<std::size_t>(slot)]),
                                  slot);
        }
        // An empty section ends at the first end marker after its head, wherever that is.
        std::vector<Text> ends;
        if (f.列表框_技能.count() == 0) ends.push_back("\r\n  Drops:");
        if (f.列表框_掉落物品.count() == 0) ends.push_back("\r\n  Equipment: ");
        if (f.列表框_装备.count() == 0) ends.push_back("\r\n  Options:");
        for (int i = m_r.count(); i > 0; --i)
            f.列表框_属性.addItem(option(i == 1, ends));
    }

private:
    // "keyword parameter trigger chance " of a full row, "keyword trigger chance " of a short one,
    // each answer as typed; now and then any text, as a hand-edited file gives it back.
    Text skill(bool last) {
        for (;;) {
            Text entry;
            const SkillRow& row = SkillRows()[static_cast<std::size_t>(m_r.number(0, 36))];
            if (m_r.chance(20)) {
                entry = m_r.text(12);
            } else if (row.kind == SkillKind::Refused) {
                continue;
            } else {
                entry = row.keyword + " ";
                if (row.kind == SkillKind::Full) entry += m_r.text(6) + " ";
                entry += m_r.text(4) + " " + m_r.text(4) + " ";
            }
            if (SkillAllowed(entry) && (!last || LastEntryAllowed(entry))) return entry;
        }
    }

    // "Code: value", or now and then any text.
    Text option(bool last, const std::vector<Text>& ends) {
        for (;;) {
            const Text item = m_r.pick(m_options);
            const Text entry = m_r.chance(20) ? m_r.text(12) : CodeOfChoice(item) + ": " + m_r.text(8);
            if (HoldsNone(entry + " \r\n", ends) && (!last || LastEntryAllowed(entry))) return entry;
        }
    }

    // One of the kinds, with random answers.
    Text drop() {
        for (;;) {
            Text entry;
            switch (m_r.number(0, 3)) {
            case 0:
                entry = ExperienceDropEntry(m_r.text(4));
                break;
            case 1:
                entry = MoneyDropEntry(m_r.text(4));
                break;
            case 2:
                entry = PluginItemDropEntry(m_r.text(6), m_r.text(4));
                break;
            default:
                entry = GameItemDropEntry(m_r.text(6), m_r.text(4), m_r.text(4));
            }
            if (DropAllowed(entry)) return entry;
        }
    }

    RandomTexts m_r;
    const std::vector<Text> m_options = OptionItems();
};

TEST(MobRoundTrip, WritingWhatWasReadGivesTheSameBytes) {
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        MobFixture f;
        MobFormGenerator(seed).fill(f);
        const Text written = MobFileText(f.form);
        ASSERT_EQ(WriteReadWrite(f.form), written) << "seed " << seed;
    }
}

TEST(MobRoundTrip, WhatTheGeneratorAvoidsDoesNotComeBack) {
    const std::vector<std::pair<const char*, std::function<void(MobFixture&)>>> cases = {
        {"zero byte",
         [](MobFixture& f) {
             f.编辑框_伤害.setText(std::string("1\0"
                                               "2",
                                               3));
         }},
        {"line end in the health", [](MobFixture& f) { f.编辑框_血量.setText("3\r\n0"); }},
        {"quote before a line end in the name", [](MobFixture& f) { f.编辑框_名称.setText("a'\r\nb"); }},
        {"section head in the name", [](MobFixture& f) { f.编辑框_名称.setText("Skills: \r\n  - x"); }},
        {"separator at the end of the last option",
         [](MobFixture& f) { f.列表框_属性.addItem("a \r\n  - "); }},
        {"end of the empty skills in an option",
         [](MobFixture& f) { f.列表框_属性.addItem("a\r\n  Drops: \r\n  - exp 5"); }},
        {"end of the skills in a skill", [](MobFixture& f) { f.列表框_技能.addItem("a\r\n  Drops: "); }},
        {"colon in the code", [](MobFixture& f) { f.编辑框_代号.setText("a:b"); }},
        {"Health: in the name", [](MobFixture& f) { f.编辑框_名称.setText("Health: 9"); }},
        {"Damage: in the health", [](MobFixture& f) { f.编辑框_血量.setText("Damage: 9"); }},
        {"Options: in the damage", [](MobFixture& f) { f.编辑框_伤害.setText("Options: 9"); }},
        {"Options: through a skill's blank", [](MobFixture& f) { f.列表框_技能.addItem("x Options:"); }},
        {"damage ending in Skills: ", [](MobFixture& f) { f.编辑框_伤害.setText("Skills: "); }},
        {"health ending in Drops: ",
         [](MobFixture& f) {
             f.编辑框_血量.setText("Drops: ");
             f.列表框_掉落物品.addItem(ExperienceDropEntry("5"));
         }},
        // The early equipment section takes in the drop lines after it, and "exp x:2" has a slot.
        {"skill ending in Equipment:",
         [](MobFixture& f) {
             f.列表框_技能.addItem("Equipment:");
             f.列表框_掉落物品.addItem(ExperienceDropEntry("x:2"));
             f.列表框_掉落物品.addItem(ExperienceDropEntry("5"));
         }},
        {"drop ending in Equipment:",
         [](MobFixture& f) {
             f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1", "Equipment:"));
             f.列表框_掉落物品.addItem(ExperienceDropEntry("x:2"));
             f.列表框_掉落物品.addItem(ExperienceDropEntry("5"));
         }},
        {"empty last skill", [](MobFixture& f) { f.列表框_技能.addItem(""); }},
        {"empty last option",
         [](MobFixture& f) {
             f.列表框_属性.addItem("FollowRange: 1");
             f.列表框_属性.addItem("");
         }},
        {"blank in a drop field",
         [](MobFixture& f) { f.列表框_掉落物品.addItem(GameItemDropEntry("Iron Sword", "1", "0.1")); }},
        {"empty last drop field", [](MobFixture& f) { f.列表框_掉落物品.addItem(ExperienceDropEntry("")); }},
        {"colon in an equipment name",
         [](MobFixture& f) { f.列表框_装备.addItem(EquipmentEntry("a:b", Gbk("手持")), 0); }},
        {"slot number 5",
         [](MobFixture& f) { f.列表框_装备.addItem(EquipmentEntry("Test", Gbk("帽子")), 5); }},
    };
    for (const auto& [what, change] : cases) {
        MobFixture f;
        change(f);
        EXPECT_NE(WriteReadWrite(f.form), MobFileText(f.form)) << what;
    }
}

} // namespace
} // namespace mmg::test
