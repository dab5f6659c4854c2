/*
 * Turns what is selected in the monster window into lines of its lists, and hands whole-file work
 * to the shared editor routines. An add handler reads its combo's index, asks its questions
 * through Services and appends one entry at the end, so leaving early keeps the list as it was.
 * For drops, skills and options the index is also the catalogue row number, so combo items and
 * rows must stay in the same order. A cancelled prompt ends a drop, equipment or option, while a
 * skill carries on with the answers it has. Generating and reading share one table of functions,
 * MobFile.
 */
#include "mobs/mob_handlers.h"

#include "core/catalogue.h"
#include "core/config_io.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "mobs/mob_folder.h"

#include <cstddef>

namespace mmg {

namespace {

// A fresh answer at every call, so a cancelled prompt gives the empty text.
Text AskShared(Services& services, const Text& prompt) {
    Text answer;
    // The result is dropped, so callers cannot tell Cancel from an empty answer.
    services.askText(prompt, {}, InputMode::AnyText, answer);
    return answer;
}

// Builds a skill's parameter by walking the recipe one character at a time: R, D, P and the digits
// 1 to 3 are replaced by answers, anything else is copied. With own answers 4 and 7, the recipe
// "1:2" gives "4:7".
Text JoinParameter(const std::string& recipe, const Text& radius, const Text& duration,
                   const std::vector<Text>& own, const Text& direct) {
    Text p;
    for (char piece : recipe) {
        switch (piece) {
        case 'R':
            p += radius;
            break;
        case 'D':
            p += duration;
            break;
        case 'P':
            p += direct;
            break;
        case '1':
        case '2':
        case '3': {
            const auto index = static_cast<std::size_t>(piece - '1');
            // A digit with no matching own answer adds nothing, which keeps the index inside the
            // vector.
            if (index < own.size()) p += own[index];
            break;
        }
        default:
            p += piece;
        }
    }
    return p;
}

} // namespace

Text AskRadius(Services& services) {
    return AskShared(services, RadiusPrompt());
}
Text AskDuration(Services& services) {
    return AskShared(services, DurationPrompt());
}
Text AskHealthTrigger(Services& services) {
    return AskShared(services, HealthTriggerPrompt());
}
Text AskChance(Services& services) {
    return AskShared(services, ChancePrompt());
}

void AddSkillWithTrigger(ListBox& skills, Services& services, const Text& keyword, const Text& parameter) {
    // Separate statements fix the order of the two prompts; inside one concatenation the order of
    // the calls would not be guaranteed.
    const Text trigger = AskHealthTrigger(services);
    const Text chance = AskChance(services);
    skills.addItem(keyword + " " + parameter + " " + trigger + " " + chance + " ");
}

void AddDrop(MobForm& form, Services& services) {
    const int k = form.组合框_掉落.selection();
    const auto& kinds = DropKinds();
    // A negative index means nothing is selected; the upper bound guards the lookup if the combo
    // holds more items than the catalogue.
    if (k < 0 || k >= static_cast<int>(kinds.size())) return;
    const DropKind& kind = kinds[static_cast<std::size_t>(k)];
    DropAnswers answers;
    // Each answer lands in the slot named by the prompt's field, so the entry builder does not
    // depend on the order of asking.
    for (const DropPrompt& p : kind.prompts)
        if (!services.askText(p.prompt, p.initial, p.mode, answers[p.field])) return;
    form.列表框_掉落物品.addItem(kind.entry(answers));
}

void AddEquipment(MobForm& form, Services& services) {
    static const Text prompt = Gbk("请输入装备的名称(只能使用此插件定制的装备)");
    const int slot = form.组合框_装备.selection();
    if (slot < 0) return;
    Text name;
    if (!services.askText(prompt, {}, InputMode::AnyText, name)) return;
    // The entry names the slot by its combo text, and the slot's index is stored along with the
    // item.
    form.列表框_装备.addItem(EquipmentEntry(name, form.组合框_装备.itemText(slot)), slot);
}

void AddSkill(MobForm& form, Services& services) {
    const int k = form.组合框_技能.selection();
    const auto& rows = SkillRows();
    if (k < 0 || k >= static_cast<int>(rows.size())) return;
    const SkillRow& row = rows[static_cast<std::size_t>(k)];
    // Refused rows end here, before any prompt is shown.
    if (row.kind == SkillKind::Refused) {
        services.showMessage(row.message);
        return;
    }

    Text direct, radius, duration;
    Text shared;           // the one answer of all the row's own prompts; Cancel keeps what it held
    std::vector<Text> own; // the shared answer as it stood after each own prompt
    for (const SkillStep& step : row.steps) {
        switch (step.kind) {
        case StepKind::Radius:
            radius = AskRadius(services);
            break;
        case StepKind::Duration:
            duration = AskDuration(services);
            break;
        case StepKind::Parameter:
            services.askText(step.prompt, {}, InputMode::AnyText, direct);
            break;
        case StepKind::Own:
            // With a first answer of 5 and a cancelled second prompt, own becomes 5, 5: the
            // positions the recipe's digits refer to stay filled.
            services.askText(step.prompt, step.initial, InputMode::AnyText, shared);
            own.push_back(shared);
            break;
        }
    }

    // Full rows carry a joined parameter between keyword and trigger; the remaining kinds leave
    // that field out. The parameter is joined before the trigger and chance are asked.
    if (row.kind == SkillKind::Full) {
        AddSkillWithTrigger(form.列表框_技能, services, row.keyword,
                            JoinParameter(row.recipe, radius, duration, own, direct));
        return;
    }
    const Text trigger = AskHealthTrigger(services);
    const Text chance = AskChance(services);
    form.列表框_技能.addItem(row.keyword + " " + trigger + " " + chance + " ");
}

void AddOption(MobForm& form, Services& services) {
    const int k = form.组合框_属性.selection();
    const auto& rows = OptionRows();
    if (k < 0 || k >= static_cast<int>(rows.size())) return;
    const OptionRow& row = rows[static_cast<std::size_t>(k)];
    Text answer;
    if (!services.askText(row.prompt, row.initial, InputMode::AnyText, answer)) return;
    // The key comes from the combo item's own text, while the prompt came from the catalogue row
    // of the same index.
    form.列表框_属性.addItem(CodeOfChoice(form.组合框_属性.itemText(k)) + ": " + answer);
}

void DeleteDrop(MobForm& form) {
    DeleteSelected(form.列表框_掉落物品);
}

void DeleteEquipment(MobForm& form) {
    DeleteSelected(form.列表框_装备);
}

void DeleteOption(MobForm& form) {
    DeleteSelected(form.列表框_属性);
}

void DeleteSkill(MobForm& form) {
    DeleteSelected(form.列表框_技能);
}

namespace {

// Binds the monster form to the generic editor routines: making the text, parsing it, checking
// that it fits, rewriting it and applying it. Built at the first call and shared by generating and
// both ways of reading.
const EditorFile<MobForm, MobFileContent>& MobFile() {
    static const EditorFile<MobForm, MobFileContent> file{
        MobFileText,
        ParseMobFile,
        [](Services& services, const Path& name, const MobFileContent& c) {
            // Pairs each text field with the label it is reported under, and passes the four lists
            // by address, so they are not copied.
            return FitsForm(
                services, name,
                {{"怪物代号", c.code}, {"怪物名称", c.name}, {"怪物血量", c.health}, {"怪物伤害", c.damage}},
                {&c.drops, &c.equipment, &c.options, &c.skills});
        },
        [](const MobFileContent& c, const MobForm& form) { return MobFileRewritten(c, form); },
        ApplyMobFile,
    };
    return file;
}

} // namespace

bool GenerateMobFile(const MobForm& form, Services& services, const Path& programDir, FileEncoding encoding,
                     PluginFormat format) {
    static const Text done = Gbk("生成完毕！");
    return GenerateEditorFile(MobFile(), form, services, MobsFolder(programDir), done, encoding, format);
}

bool ReadMobConfig(MobForm& form, Services& services, FileEncoding choice, PluginFormat chosen) {
    return ReadEditorFile(MobFile(), form, services, choice, chosen);
}

bool ReadMobConfigFile(MobForm& form, Services& services, const Path& file, FileEncoding choice,
                       PluginFormat chosen, const ReadAt* at) {
    return ReadEditorFileAt(MobFile(), form, services, file, choice, chosen, at);
}

} // namespace mmg
