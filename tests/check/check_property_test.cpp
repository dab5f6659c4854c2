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
#include "core/catalogue.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/gbk.h"
#include "items/item_file.h"
#include "items/item_handlers.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_file.h"
#include "mobs/mob_handlers.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_handlers.h"
#include "support/editor_helpers.h"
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
#include <set>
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

// A plain word that is also a file name on every system (no "<" or ">", which Windows refuses).
bool FileWord(const Text& t) {
    return PlainWord(t) && t.find_first_of("<>") == Text::npos;
}

class FolderMaker {
public:
    // fileCodes: the codes become file names, written by the windows' handlers.
    explicit FolderMaker(std::uint32_t seed, bool fileCodes = false)
        : m_r(seed, {"true", "0.5", "<0.1", "=0", "~onAttack", "ZOMBIE"}), m_fileCodes(fileCodes) {}

    Text word() { return m_r.text(4, PlainWord); }
    Text boxText() { return m_r.text(12, BoxText); }
    Text integer() { return std::to_string(m_r.number(0, 5000)); }
    Text number() {
        return m_r.chance(50) ? integer()
                              : std::to_string(m_r.number(0, 999)) + "." + std::to_string(m_r.number(0, 99));
    }
    // A code of its own: the index keeps codes apart.
    Text code(const char* kind, int index) {
        return (m_fileCodes ? m_r.text(4, FileWord) : word()) + "_" + kind + std::to_string(index);
    }

    RandomTexts& r() { return m_r; }

private:
    RandomTexts m_r;
    bool m_fileCodes;
};

// The forms a folder was made from, each with the path its file has under the folder.
template <class Fixture> using FormsAt = std::vector<std::pair<std::string, std::unique_ptr<Fixture>>>;

struct Folder {
    std::vector<Text> items, mobs;
    std::vector<std::pair<std::string, Text>> files; // path under the folder, GBK text
    FormsAt<ItemFixture> itemForms;
    FormsAt<MobFixture> mobForms;
    FormsAt<SpawnFixture> spawnForms;
};

void MakeItem(FolderMaker& m, Folder& folder, int index, PluginFormat format) {
    auto owned = std::make_unique<ItemFixture>();
    ItemFixture& f = *owned;
    ScriptedServices s;
    f.编辑框_代号.setText(m.code("i", index));
    static const std::vector<Text> ids = {"276", "35:15", "DIAMOND_SWORD", "IRON_HELMET", "1"};
    f.编辑框_物品ID.setText(m.r().pick(ids));
    // Today's format names a legacy id with its data value by the game's table, which holds no
    // durability.
    f.编辑框_物品数据值.setText(format == PluginFormat::Modern ? Text("0") : m.integer());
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
    const std::string path = "Items/i" + std::to_string(index) + ".yml";
    folder.files.push_back({path, ItemFileText(f.form, format)});
    folder.itemForms.push_back({path, std::move(owned)});
}

// The answers a skill row asks for, every one given; each trigger and chance too. today: the
// answers are those that today's line can carry (a number from 1 to 4 fits every step: a slot, a potion's
// level); another answer keeps the 2014 line, which the check rightly tells in today's format.
void AnswerSkill(FolderMaker& m, MobFixture& f, ScriptedServices& s, int row, bool today = false) {
    f.组合框_技能.setSelection(row);
    const SkillRow& r = SkillRows()[static_cast<std::size_t>(row)];
    for (const SkillStep& step : r.steps) {
        const auto n = [&m] { return std::to_string(m.r().number(1, 4)); };
        // A prompt for coordinates wants three numbers joined by ":".
        if (today)
            s.answer(Holds(step.prompt, "xyz") ? n() + ":" + n() + ":" + n() : n());
        else
            s.answer(m.word());
    }
    static const std::vector<Text> triggers = {"<0.1", ">0.5", "=0", "~onAttack", "=0.25"};
    // A trigger typed as the health answer is not carried into today's line.
    static const std::vector<Text> todaysTriggers = {"<0.1", ">0.5", "=0", "=0.25"};
    s.answer(m.r().pick(today ? todaysTriggers : triggers)).answer(m.number());
    AddSkill(f.form, s);
}

// withWeather: the weather row may be chosen. Its 2014 line joins the weather's type and time,
// which the check rightly tells in either format.
std::unique_ptr<MobFixture> Mob(FolderMaker& m, const Folder& folder, int index,
                                PluginFormat format = PluginFormat::Legacy) {
    const bool withWeather = format == PluginFormat::Legacy;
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
        while (rows[static_cast<std::size_t>(row)].kind == SkillKind::Refused ||
               (!withWeather && rows[static_cast<std::size_t>(row)].keyword == "weather"));
        AnswerSkill(m, *f, s, row, format == PluginFormat::Modern);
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
    // Today's options are a map: each option once, as a second one is a key given twice.
    std::set<Text> options;
    for (int i = m.r().number(0, 4); i > 0; --i) {
        const int row = m.r().number(0, f->组合框_属性.count() - 1);
        if (format == PluginFormat::Modern &&
            !options.insert(CodeOfChoice(f->组合框_属性.itemText(row))).second)
            continue;
        f->组合框_属性.setSelection(row);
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

// A folder of items, monsters and spawns made from complete forms, written in the format.
Folder MakeFolder(std::uint32_t seed, PluginFormat format = PluginFormat::Legacy, bool fileCodes = false) {
    FolderMaker m(seed, fileCodes);
    Folder folder;
    for (int i = m.r().number(1, 3); i > 0; --i)
        MakeItem(m, folder, i, format);
    for (int i = m.r().number(1, 3); i > 0; --i) {
        auto f = Mob(m, folder, i, format);
        folder.mobs.push_back(f->编辑框_代号.text());
        const std::string path = "Mobs/m" + std::to_string(i) + ".yml";
        folder.files.push_back({path, MobFileText(f->form, format)});
        folder.mobForms.push_back({path, std::move(f)});
    }
    for (int i = m.r().number(1, 2); i > 0; --i) {
        auto f = Spawn(m, folder, i);
        const std::string path = "RandomSpawns/s" + std::to_string(i) + ".yml";
        folder.files.push_back({path, SpawnFileText(f->form, format)});
        folder.spawnForms.push_back({path, std::move(f)});
    }
    return folder;
}

CheckOptions Options(FileEncoding encoding, PluginFormat format) {
    CheckOptions options;
    options.expected = encoding;
    options.plugin = format;
    return options;
}

std::vector<Finding> CheckFolderFindings(const Path& folder, const CheckOptions& options) {
    std::error_code failure;
    const std::optional<CheckReport> report = CheckFolder(folder, options, failure);
    EXPECT_TRUE(report) << failure.message();
    return report ? report->findings : std::vector<Finding>{};
}

std::vector<Finding> CheckWritten(const std::vector<std::pair<std::string, Text>>& files,
                                  FileEncoding encoding, PluginFormat format = PluginFormat::Legacy) {
    TempDir tmp;
    for (const auto& [path, text] : files) {
        const Path file = tmp.path() / path;
        fs::create_directories(file.parent_path());
        const std::optional<std::string> bytes = EncodeFileText(text, encoding);
        EXPECT_TRUE(bytes);
        std::ofstream(file, std::ios::binary) << bytes.value_or("");
    }
    return CheckFolderFindings(tmp.path(), Options(encoding, format));
}

// The folder's forms written by the windows' own handlers into a fresh program folder, then the
// plugin folder they made checked.
std::vector<Finding> CheckGenerated(const Folder& folder, FileEncoding encoding, PluginFormat format) {
    TempDir tmp;
    // The folders the program makes when it starts.
    CreatePluginFolders(tmp.path(), HelpersFolders(tmp.path()));
    ScriptedServices s;
    for (const auto& [path, f] : folder.itemForms)
        GenerateItemFile(f->form, s, tmp.path(), encoding, format);
    for (const auto& [path, f] : folder.mobForms)
        GenerateMobFile(f->form, s, tmp.path(), encoding, format);
    for (const auto& [path, f] : folder.spawnForms)
        GenerateSpawnFile(f->form, s, tmp.path(), encoding, format);
    EXPECT_EQ(s.pendingAnswers(), 0u);
    return CheckFolderFindings(PluginRoot(tmp.path()), Options(encoding, format));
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

// Each editor's sample form, every part filled, in its folder: no finding in either encoding.
TEST(OwnFiles, EachEditorsSampleGivesNoFinding) {
    std::vector<std::pair<std::string, Text>> files;
    for (const EditorHelpers& editor : EditorHelpersTable())
        files.push_back({std::string(editor.folder) + "/sample.yml", editor.sample(PluginFormat::Legacy)});
    for (const FileEncoding encoding : kEncodings) {
        const std::vector<Finding> findings = CheckWritten(files, encoding);
        EXPECT_TRUE(findings.empty()) << Dump(findings) << Dump(files);
    }
}

TEST(OwnFiles, CompleteFormsInEitherFormatGiveNoFindingInThatFormat) {
    for (const PluginFormat format : {PluginFormat::Legacy, PluginFormat::Modern}) {
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            const Folder folder = MakeFolder(seed, format, true);
            for (const FileEncoding encoding : kEncodings) {
                const std::vector<Finding> written = CheckWritten(folder.files, encoding, format);
                ASSERT_TRUE(written.empty())
                    << "format " << static_cast<int>(format) << ", seed " << seed << "\n"
                    << Dump(written) << Dump(folder.files);
                const std::vector<Finding> generated = CheckGenerated(folder, encoding, format);
                ASSERT_TRUE(generated.empty())
                    << "generated, format " << static_cast<int>(format) << ", seed " << seed << "\n"
                    << Dump(generated) << Dump(folder.files);
            }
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
