#pragma once
// The event handlers of the item window.

#include "core/config_io.h"
#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"
#include "core/services.h"
#include "items/item_form.h"

namespace mmg {

// 组合框_颜色a / 组合框_颜色b picked: the code goes onto the name / the lore line being typed.
void NameColour(ItemForm& form);
void LoreColour(ItemForm& form);
// 按钮_添加描述: the lore line as typed (even empty) becomes the last lore entry.
void AddLoreLine(ItemForm& form);
// 按钮_添加附魔: asks the level of the chosen enchantment; the entry keeps it as its number.
void AddEnchantment(ItemForm& form, Services& services);
// 按钮_添加属性: asks the chosen attribute's prompts; any Cancel adds nothing.
void AddAttribute(ItemForm& form, Services& services);
// The three delete buttons: remove the selected entry of their list.
void DeleteLoreLine(ItemForm& form);
void DeleteEnchantment(ItemForm& form);
void DeleteAttribute(ItemForm& form);
// 按钮_生成: writes Items/<code>.yml and says "生成完毕" once it is on disk.
bool GenerateItemFile(const ItemForm& form, Services& services, const Path& programDir,
                      FileEncoding encoding = FileEncoding::Gbk, PluginFormat format = PluginFormat::Legacy);
// 按钮_读入配置: picks a file and loads it; cancel or an unreadable file leaves the form as it was.
bool ReadItemConfig(ItemForm& form, Services& services, FileEncoding choice = FileEncoding::Gbk,
                    PluginFormat chosen = PluginFormat::Legacy);
// The same read of a file chosen elsewhere (a finding of the folder check), without the dialog;
// given at, as ReadEditorFileAt reads with it. Each of these is true when the form took the file
// (or the file was written).
bool ReadItemConfigFile(ItemForm& form, Services& services, const Path& file, FileEncoding choice,
                        PluginFormat chosen = PluginFormat::Legacy, const ReadAt* at = nullptr);

} // namespace mmg
