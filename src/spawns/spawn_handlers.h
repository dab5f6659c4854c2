#pragma once
// The event handlers of the random-spawn window.

#include "core/config_io.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"
#include "core/services.h"
#include "spawns/spawn_form.h"

namespace mmg {

// 按钮_添加条件: asks the chosen condition's prompt and appends "code answer".
void AddCondition(SpawnForm& form, Services& services);
// 按钮_删除条件: removes the selected condition.
void DeleteCondition(SpawnForm& form);
// 按钮_生成: writes RandomSpawns/<code>.yml and says "生成完毕" once it is on disk.
bool GenerateSpawnFile(const SpawnForm& form, Services& services, const Path& programDir,
                       FileEncoding encoding = FileEncoding::Gbk, PluginFormat format = PluginFormat::Legacy);
// 按钮_读入配置: picks a file and loads it; cancel or an unreadable file leaves the form as it was.
bool ReadSpawnConfig(SpawnForm& form, Services& services, FileEncoding choice = FileEncoding::Gbk,
                     PluginFormat chosen = PluginFormat::Legacy);
// The same read of a file chosen elsewhere (a finding of the folder check), without the dialog;
// given at, as ReadEditorFileAt reads with it. Each of these is true when the form took the file
// (or the file was written).
bool ReadSpawnConfigFile(SpawnForm& form, Services& services, const Path& file, FileEncoding choice,
                         PluginFormat chosen = PluginFormat::Legacy, const ReadAt* at = nullptr);

} // namespace mmg
