#pragma once
// The texts of the drop and equipment list entries, shared by the add handlers and the reader.

#include "core/text.h"

namespace mmg {

// Below, <percent> is the chance as a percentage (PercentText).
// "exp|<amount>|掉落<amount>经验"
Text ExperienceDropEntry(const Text& amount);
// "money|<amount>|掉落<amount>块钱"
Text MoneyDropEntry(const Text& amount);
// "<name>|1|<chance>|<percent>%的几率掉落<name>"
Text PluginItemDropEntry(const Text& name, const Text& chance);
// "<id>|<amount>|<chance>|<percent>%的几率掉落<amount>个<id>"
Text GameItemDropEntry(const Text& id, const Text& amount, const Text& chance);
// "<name>|<slot item>处装备为：<name>"
Text EquipmentEntry(const Text& name, const Text& slotItem);

} // namespace mmg
