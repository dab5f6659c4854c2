// The program's own files pass the check: folders of random complete forms (a type chosen,
// numbers in health and damage, every prompt answered, every name they refer to generated too),
// filled through the windows' own handlers and written by the writers in either encoding, give
// no finding. A form left incomplete in one way gives exactly the finding that says so.
//
// The answers typed into prompts end up in plain YAML values, where a few texts mean something
// else to YAML whoever wrote them (": " or " #" inside, a leading "&", "*", "[" ...): those are
// true findings, so the generator types words of letters, digits, a few signs and Chinese
// characters there. The names and lore lines are written quoted and take any text a box holds.

#include "check/folder_check.h"
#include "core/encoding.h"
#include "core/gbk.h"
#include "items/item_file.h"
#include "items/item_handlers.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_file.h"
#include "mobs/mob_handlers.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_handlers.h"
#include "support/item_fixture.h"
#include "support/mob_fixture.h"
#include "support/random_texts.h"
#include "support/scripted_services.h"
#include "support/spawn_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mmg::check {
namespace {

using namespace mmg::test;
namespace fs = std::filesystem;

constexpr FileEncoding kEncodings[] = {FileEncoding::Gbk, FileEncoding::Utf8};

bool Writable(const Text& t) {
    return GbkToUtf8(t).has_value() && HasEnterableGbkForm(*GbkToUtf8(t));
}

// A text a box holds: no control character, and a form in both encodings.
bool BoxText(const Text& t) {
    for (const char c : t)
        if (IsControlCharacter(static_cast<unsigned char>(c))) return false;
    return Writable(t);
}

// A word that YAML reads as the text it is inside a plain value: letters, digits, "_", ".",
// "<", "=", ">", "~" and Chinese characters, beginning with a letter or a Chinese character.
bool PlainWord(const Text& t) {
    if (t.empty() || !Writable(t)) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x80) {
            // The full-width blank is a character like any other to YAML.
            ++i;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (i == 0 && !letter) return false;
        if (!letter && !(c >= '0' && c <= '9') && Text("_.<=>~").find(static_cast<char>(c)) == Text::npos)
            return false;
    }
    return true;
}

class FolderMaker {
public:
    explicit FolderMaker(std::uint32_t seed)
        : m_r(seed, {"true", "0.5", "<0.1", "=0", "~onAttack", "ZOMBIE"}) {}

    Text word() { return m_r.text(4, PlainWord); }
    Text boxText() { return m_r.text(12, BoxText); }
    Text integer() { return std::to_string(m_r.number(0, 5000)); }
    Text number() {
        return m_r.chance(50) ? integer()
                              : std::to_string(m_r.number(0, 999)) + "." + std::to_string(m_r.number(0, 99));
    }
    // A code of its own: the index keeps codes apart.
    Text code(const char* kind, int index) { return word() + "_" + kind + std::to_string(index); }

    RandomTexts& r() { return m_r; }

private:
    RandomTexts m_r;
};

struct Folder {
    std::vector<Text> items, mobs;
    std::vector<std::pair<std::string, Text>> files; // path under the folder, GBK text
};

void MakeItem(FolderMaker& m, Folder& folder, int index) {
    ItemFixture f;
    ScriptedServices s;
    f.编辑框_代号.setText(m.code("i", index));
    static const std::vector<Text> ids = {"276", "35:15", "DIAMOND_SWORD", "IRON_HELMET", "1"};
    f.编辑框_物品ID.setText(m.r().pick(ids));
    f.编辑框_物品数据值.setText(m.integer());
    f.编辑框_名称.setText(m.boxText());
    for (int i = m.r().count(); i > 0; --i) {
        f.编辑框_描述.setText(m.boxText());
        AddLoreLine(f.form);
    }
    for (int i = m.r().number(0, 3); i > 0; --i) {
        f.组合框_附魔.setSelection(m.r().number(0, f.组合框_附魔.count() - 1));
        s.answer(m.integer());
        AddEnchantment(f.form, s);
    }
    // Each attribute once: a second one would be a key given twice, which the check reports.
    std::vector<int> rows;
    for (int i = 0; i < f.组合框_属性.count(); ++i)
        if (m.r().chance(15)) rows.push_back(i);
    for (const int row : rows) {
        f.组合框_属性.setSelection(row);
        for (int k = 0; k < 4; ++k)
            s.answer(m.integer());
        AddAttribute(f.form, s);
    }
    folder.items.push_back(f.编辑框_代号.text());
    folder.files.push_back({"Items/i" + std::to_string(index) + ".yml", ItemFileText(f.form)});
}

// The answers a skill row asks for, every one given; each trigger and chance too.
void AnswerSkill(FolderMaker& m, MobFixture& f, ScriptedServices& s, int row) {
    f.组合框_技能.setSelection(row);
    const SkillRow& r = SkillRows()[static_cast<std::size_t>(row)];
    for (std::size_t k = 0; k < r.steps.size(); ++k)
        s.answer(m.word());
    static const std::vector<Text> triggers = {"<0.1", ">0.5", "=0", "~onAttack", "=0.25"};
    s.answer(m.r().pick(triggers)).answer(m.number());
    AddSkill(f.form, s);
}

std::unique_ptr<MobFixture> Mob(FolderMaker& m, const Folder& folder, int index) {
    auto f = std::make_unique<MobFixture>();
    ScriptedServices s;
    f->编辑框_代号.setText(m.code("m", index));
    f->组合框_种类.setSelection(m.r().number(0, f->组合框_种类.count() - 1));
    f->编辑框_名称.setText(m.boxText());
    f->编辑框_血量.setText(m.number());
    f->编辑框_伤害.setText(m.number());
    const auto& rows = SkillRows();
    for (int i = m.r().count(); i > 0; --i) {
        int row = 0;
        do
            row = m.r().number(0, static_cast<int>(rows.size()) - 1);
        while (rows[static_cast<std::size_t>(row)].kind == SkillKind::Refused);
        AnswerSkill(m, *f, s, row);
    }
    for (int i = m.r().count(); i > 0; --i) {
        const int kind = m.r().number(0, static_cast<int>(DropKinds().size()) - 1);
        f->组合框_掉落.setSelection(kind);
        static const std::vector<Text> ids = {"276", "35:15", "DIAMOND_SWORD", "GOLD_INGOT", "264"};
        switch (kind) {
        case 0:
        case 1:
            s.answer(m.integer());
            break;
        case 2:
            s.answer(m.r().pick(folder.items)).answer(m.number());
            break;
        default:
            s.answer(m.r().pick(ids)).answer(m.r().chance(50) ? m.integer() : "1-3").answer(m.number());
        }
        AddDrop(f->form, s);
    }
    for (int i = m.r().number(0, 5); i > 0; --i) {
        f->组合框_装备.setSelection(m.r().number(0, f->组合框_装备.count() - 1));
        s.answer(m.r().pick(folder.items));
        AddEquipment(f->form, s);
    }
    for (int i = m.r().number(0, 4); i > 0; --i) {
        f->组合框_属性.setSelection(m.r().number(0, f->组合框_属性.count() - 1));
        s.answer(m.word());
        AddOption(f->form, s);
    }
    return f;
}

std::unique_ptr<SpawnFixture> Spawn(FolderMaker& m, const Folder& folder, int index) {
    auto f = std::make_unique<SpawnFixture>();
    ScriptedServices s;
    f->编辑框_代号.setText(m.code("s", index));
    f->编辑框_怪物代号.setText(m.r().pick(folder.mobs));
    f->编辑框_世界名称.setText(m.word());
    f->编辑框_几率.setText(m.number());
    f->编辑框_优先权.setText(m.integer());
    for (int i = m.r().count(); i > 0; --i) {
        f->组合框_条件.setSelection(m.r().number(0, f->组合框_条件.count() - 1));
        s.answer(m.word());
        AddCondition(f->form, s);
    }
    return f;
}

// A folder of items, monsters and spawns made from complete forms.
Folder MakeFolder(std::uint32_t seed) {
    FolderMaker m(seed);
    Folder folder;
    for (int i = m.r().number(1, 3); i > 0; --i)
        MakeItem(m, folder, i);
    for (int i = m.r().number(1, 3); i > 0; --i) {
        const auto f = Mob(m, folder, i);
        folder.mobs.push_back(f->编辑框_代号.text());
        folder.files.push_back({"Mobs/m" + std::to_string(i) + ".yml", MobFileText(f->form)});
    }
    for (int i = m.r().number(1, 2); i > 0; --i)
        folder.files.push_back(
            {"RandomSpawns/s" + std::to_string(i) + ".yml", SpawnFileText(Spawn(m, folder, i)->form)});
    return folder;
}

std::vector<Finding> CheckWritten(const std::vector<std::pair<std::string, Text>>& files,
                                  FileEncoding encoding) {
    TempDir tmp;
    for (const auto& [path, text] : files) {
        const Path file = tmp.path() / path;
        fs::create_directories(file.parent_path());
        const std::optional<std::string> bytes = EncodeFileText(text, encoding);
        EXPECT_TRUE(bytes);
        std::ofstream(file, std::ios::binary) << bytes.value_or("");
    }
    CheckOptions options;
    options.expected = encoding;
    std::error_code failure;
    const std::optional<CheckReport> report = CheckFolder(tmp.path(), options, failure);
    EXPECT_TRUE(report);
    return report ? report->findings : std::vector<Finding>{};
}

std::string Dump(const std::vector<std::pair<std::string, Text>>& files) {
    std::string out;
    for (const auto& [path, text] : files)
        out += "--- " + path + "\n" + GbkToUtf8Lossy(text) + "\n";
    return out;
}

std::string Dump(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings)
        out += f.file + ":" + std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
               GbkToUtf8Lossy(f.text) + "\n";
    return out;
}

TEST(OwnFiles, CompleteFormsGiveNoFinding) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Folder folder = MakeFolder(seed);
        for (const FileEncoding encoding : kEncodings) {
            const std::vector<Finding> findings = CheckWritten(folder.files, encoding);
            ASSERT_TRUE(findings.empty()) << "seed " << seed << "\n" << Dump(findings) << Dump(folder.files);
        }
    }
}

// Where a finding stands, for comparing.
struct Place {
    std::string file;
    std::size_t line, column;
    Level level;
    bool operator==(const Place&) const = default;
};

std::vector<Place> Places(const std::vector<Finding>& findings) {
    std::vector<Place> out;
    for (const Finding& f : findings)
        out.push_back({f.file, f.line, f.column, f.level});
    return out;
}

// One monster spoilt in one way among complete forms: its finding, and only that. The monster
// file's lines stand fixed: code, Type, Display, Health, Damage, the skills' head, the skills.
struct Spoilt {
    const char* name;
    std::function<void(FolderMaker&, MobFixture&)> spoil;
    std::size_t line, column;
    Level level;
};

TEST(OwnFiles, IncompleteFormsGiveTheirTrueFindings) {
    const Spoilt cases[] = {
        {"no type chosen", [](FolderMaker&, MobFixture& f) { f.组合框_种类.setSelection(-1); }, 2, 8,
         Level::Warning},
        {"no health", [](FolderMaker&, MobFixture& f) { f.编辑框_血量.setText(""); }, 4, 10, Level::Error},
        {"damage in words", [](FolderMaker& m, MobFixture& f) { f.编辑框_伤害.setText(m.word()); }, 5, 11,
         Level::Error},
        // The last answer of a row empty: its recipe's ":" meets the blank before the trigger.
        {"an empty skill answer",
         [](FolderMaker& m, MobFixture& f) {
             f.列表框_技能.clear();
             ScriptedServices s;
             int row = 0;
             while (SkillRows()[static_cast<std::size_t>(row)].keyword != "damage")
                 ++row;
             f.组合框_技能.setSelection(row);
             s.answer(m.word()).answer(m.word()).answer("").answer("=0").answer("1");
             AddSkill(f.form, s);
         },
         7, 5, Level::Warning},
    };
    for (const Spoilt& c : cases) {
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            FolderMaker m(seed * 7919);
            Folder folder = MakeFolder(seed);
            const auto mob = Mob(m, folder, 99);
            c.spoil(m, *mob);
            folder.files.push_back({"Mobs/spoilt.yml", MobFileText(mob->form)});
            for (const FileEncoding encoding : kEncodings) {
                const std::vector<Finding> findings = CheckWritten(folder.files, encoding);
                EXPECT_EQ(Places(findings),
                          (std::vector<Place>{{"Mobs/spoilt.yml", c.line, c.column, c.level}}))
                    << c.name << ", seed " << seed << "\n"
                    << Dump(findings) << Dump(folder.files);
            }
        }
    }
}

TEST(OwnFiles, SpawnOfAMonsterNotGeneratedIsAnError) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        FolderMaker m(seed * 104729);
        Folder folder = MakeFolder(seed);
        Folder elsewhere;
        elsewhere.mobs = {Gbk("不存在的怪物")};
        folder.files.push_back({"RandomSpawns/spoilt.yml", SpawnFileText(Spawn(m, elsewhere, 99)->form)});
        for (const FileEncoding encoding : kEncodings)
            EXPECT_EQ(Places(CheckWritten(folder.files, encoding)),
                      (std::vector<Place>{{"RandomSpawns/spoilt.yml", 2, 12, Level::Error}}))
                << "seed " << seed;
    }
}

} // namespace
} // namespace mmg::check
