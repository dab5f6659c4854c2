#pragma once
// The monster window's event handlers. The colour combo uses AppendColourCode directly.

#include "core/config_io.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"
#include "core/services.h"
#include "mobs/mob_form.h"

namespace mmg {

// 按钮_添加掉落: the prompts of the selected drop kind; any Cancel adds nothing.
void AddDrop(MobForm& form, Services& services);
// 按钮_添加装备: the equipment name for the selected slot; Cancel adds nothing.
void AddEquipment(MobForm& form, Services& services);
// 按钮_添加技能: the selected catalogue row; a cancelled prompt does not stop the row.
void AddSkill(MobForm& form, Services& services);
// 按钮_添加属性: the selected option's value; Cancel adds nothing.
void AddOption(MobForm& form, Services& services);
// The delete buttons: DeleteSelected on their list.
void DeleteDrop(MobForm& form);
void DeleteEquipment(MobForm& form);
void DeleteOption(MobForm& form);
void DeleteSkill(MobForm& form);
// 按钮_生成: writes Mobs/<code>.yml and says whether it was written.
bool GenerateMobFile(const MobForm& form, Services& services, const Path& programDir,
                     FileEncoding encoding = FileEncoding::Gbk, PluginFormat format = PluginFormat::Legacy);
// 按钮_读取配置: picks and reads a monster file; Cancel or an unreadable file changes nothing.
bool ReadMobConfig(MobForm& form, Services& services, FileEncoding choice = FileEncoding::Gbk,
                   PluginFormat chosen = PluginFormat::Legacy);
// The same read of a file chosen elsewhere (a finding of the folder check), without the dialog;
// given at, as ReadEditorFileAt reads with it. Each of these is true when the form took the file
// (or the file was written).
bool ReadMobConfigFile(MobForm& form, Services& services, const Path& file, FileEncoding choice,
                       PluginFormat chosen = PluginFormat::Legacy, const ReadAt* at = nullptr);

// The shared prompts of the skill catalogue: a copy of the answer, empty on Cancel.
Text AskRadius(Services& services);
Text AskDuration(Services& services);
Text AskHealthTrigger(Services& services);
Text AskChance(Services& services);
// Asks the health trigger and the chance, then appends "keyword parameter trigger chance " to the
// skill list.
void AddSkillWithTrigger(ListBox& skills, Services& services, const Text& keyword, const Text& parameter);

} // namespace mmg
