/*
 * Builds list entries whose fields are split by bars, with the values the mob file writer needs in
 * front and a readable Chinese description last.
 */
#include "mobs/mob_entries.h"

#include "core/gbk.h"
#include "core/numbers.h"

namespace mmg {

namespace {

struct EntryWords {
    Text drop = Gbk("掉落");
    Text experience = Gbk("经验");
    Text money = Gbk("块钱");
    Text chanceOf = Gbk("%的几率掉落");
    Text pieces = Gbk("个");
    Text equippedAt = Gbk("处装备为：");
};

// Converted on first use and shared by the functions below.
const EntryWords& Words() {
    static const EntryWords words;
    return words;
}

} // namespace

Text ExperienceDropEntry(const Text& amount) {
    return "exp|" + amount + "|" + Words().drop + amount + Words().experience;
}

Text MoneyDropEntry(const Text& amount) {
    return "money|" + amount + "|" + Words().drop + amount + Words().money;
}

// The fixed 1 is the amount, which keeps name, amount and chance in the places where a game item
// has id, amount and chance.
Text PluginItemDropEntry(const Text& name, const Text& chance) {
    return name + "|1|" + chance + "|" + PercentText(chance) + Words().chanceOf + name;
}

Text GameItemDropEntry(const Text& id, const Text& amount, const Text& chance) {
    return id + "|" + amount + "|" + chance + "|" + PercentText(chance) + Words().chanceOf + amount +
           Words().pieces + id;
}

Text EquipmentEntry(const Text& name, const Text& slotItem) {
    return name + "|" + slotItem + Words().equippedAt + name;
}

} // namespace mmg
