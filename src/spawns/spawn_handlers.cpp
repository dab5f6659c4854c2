#include "spawns/spawn_handlers.h"

#include "core/config_io.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"

namespace mmg {

void AddCondition(SpawnForm& form, Services& services) {
    const auto& catalogue = ConditionCatalogue();
    const int i = form.组合框_条件.selection();
    if (i < 0 || i >= static_cast<int>(catalogue.size())) return;
    const ConditionRow& row = catalogue[static_cast<std::size_t>(i)];
    Text answer;
    if (!services.askText(row.prompt, Text{}, InputMode::AnyText, answer)) return;
    form.列表框_条件.addItem(row.code + " " + answer);
}

void DeleteCondition(SpawnForm& form) {
    DeleteSelected(form.列表框_条件);
}

void GenerateSpawnFile(const SpawnForm& form, Services& services, const Path& programDir,
                       FileEncoding encoding) {
    static const Text done = Gbk("生成完毕");
    WriteConfigFile(services, SpawnsFolder(programDir), form.编辑框_代号.text(), SpawnFileText(form), done,
                    encoding, [](const Text& text) { return SpawnFileRewritten(text); });
}

void ReadSpawnConfig(SpawnForm& form, Services& services, FileEncoding choice) {
    const auto text = PickAndReadConfigFile(services, form.通用对话框1, choice);
    if (!text) return;
    const SpawnFileContent c = ParseSpawnFile(*text);
    if (!FitsForm(services, form.通用对话框1.fileName,
                  {{"刷怪代号", c.code},
                   {"怪物代号", c.mobName},
                   {"世界名称", c.worlds},
                   {"刷怪几率", c.chance},
                   {"刷怪优先权", c.priority}},
                  {&c.conditions}))
        return;
    // Told before the form changes: once it has, nothing may fail on the way.
    TellWhatIsNotKept(services, *text, SpawnFileRewritten(c));
    ApplySpawnFile(c, form);
}

} // namespace mmg
