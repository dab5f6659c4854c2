#pragma once
// The texts of the drop and equipment list entries, shared by the add handlers and the reader.

#include "core/text.h"

namespace mmg {

// "exp|A|掉落A经验"
Text ExperienceDropEntry(const Text& amount);
// "money|A|掉落A块钱"
Text MoneyDropEntry(const Text& amount);
// "N|1|C|P%的几率掉落N"
Text PluginItemDropEntry(const Text& name, const Text& chance);
// "I|A|C|P%的几率掉落A个I"
Text GameItemDropEntry(const Text& id, const Text& amount, const Text& chance);
// "N|<slot>处装备为：N"
Text EquipmentEntry(const Text& name, const Text& slotItem);

} // namespace mmg
