/*
 * Connects the random-spawn window's buttons to the shared editor-file routines. Generating and
 * both ways of reading hand over the same bundle of five functions, which write the form's text,
 * parse a file, test its fit, rewrite it and apply it. The two condition buttons change the form's
 * list directly and touch no file.
 */
#include "spawns/spawn_handlers.h"

#include "core/config_io.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "spawns/spawn_catalogues.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_folder.h"

namespace mmg {

void AddCondition(SpawnForm& form, Services& services) {
    const auto& catalogue = ConditionCatalogue();
    const int i = form.组合框_条件.selection();
    // The selection indexes the catalogue directly, so the combo's items must keep the catalogue's
    // order. A negative or too large index ends here, before any prompt.
    if (i < 0 || i >= static_cast<int>(catalogue.size())) return;
    const ConditionRow& row = catalogue[static_cast<std::size_t>(i)];
    Text answer;
    if (!services.askText(row.prompt, Text{}, InputMode::AnyText, answer)) return;
    // An accepted empty answer still adds a row, with the blank at its end.
    form.列表框_条件.addItem(row.code + " " + answer);
}

void DeleteCondition(SpawnForm& form) {
    DeleteSelected(form.列表框_条件);
}

namespace {

const EditorFile<SpawnForm, SpawnFileContent>& SpawnFile() {
    // Built on the first call and kept, so the returned reference stays valid. The functions are
    // matched by position: keep their order.
    static const EditorFile<SpawnForm, SpawnFileContent> file{
        SpawnFileText,
        [](const Text& text, const SpawnForm&) { return ParseSpawnFile(text); },
        [](Services& services, const Path& name, const SpawnFileContent& c) {
            // Needs only the parsed content, not the form, so it can run before any control
            // changes.
            return FitsForm(services, name,
                            {{"刷怪代号", c.code},
                             {"怪物代号", c.mobName},
                             {"世界名称", c.worlds},
                             {"刷怪几率", c.chance},
                             {"刷怪优先权", c.priority}},
                            {&c.conditions});
        },
        [](const SpawnFileContent& c, const SpawnForm&) { return SpawnFileRewritten(c); },
        ApplySpawnFile,
    };
    return file;
}

} // namespace

bool GenerateSpawnFile(const SpawnForm& form, Services& services, const Path& programDir,
                       FileEncoding encoding, PluginFormat format) {
    // Converted to GBK once, on the first call.
    static const Text done = Gbk("生成完毕");
    return GenerateEditorFile(SpawnFile(), form, services, SpawnsFolder(programDir), done, encoding, format);
}

bool ReadSpawnConfig(SpawnForm& form, Services& services, FileEncoding choice, PluginFormat chosen) {
    return ReadEditorFile(SpawnFile(), form, services, choice, chosen);
}

bool ReadSpawnConfigFile(SpawnForm& form, Services& services, const Path& file, FileEncoding choice,
                         PluginFormat chosen, const ReadAt* at) {
    return ReadEditorFileAt(SpawnFile(), form, services, file, choice, chosen, at);
}

} // namespace mmg
