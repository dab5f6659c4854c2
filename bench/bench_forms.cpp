/*
 * Fills monster, item and spawn forms with a chosen number of repeatable list entries. Each fill
 * function builds one sample set per list box and hands both to a shared helper, which deals the
 * entries out. Code and name boxes are left to the caller.
 */
#include "bench_forms.h"

#include "core/gbk.h"
#include "items/item_catalogues.h"
#include "mobs/mob_catalogues.h"
#include "mobs/mob_entries.h"

#include <cstdint>
#include <vector>

namespace mmg::bench {

namespace {

struct Entry {
    Text text;
    // Goes to addItem beside the text: the slot index for equipment, the level for enchantments,
    // otherwise 0.
    std::int32_t value = 0;
};

// Adds `entries` entries to the lists in turn, each list cycling through its sample entries.
void Spread(const std::vector<ListBox*>& lists, const std::vector<std::vector<Entry>>& samples, int entries) {
    // Clearing first makes the total exactly `entries`, even on a form filled before.
    for (ListBox* list : lists)
        list->clear();
    for (int i = 0; i < entries; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % lists.size();
        const std::vector<Entry>& s = samples[k];
        // The quotient counts completed rounds over the lists. With four lists, i = 5 gives list
        // 1, sample 1; i = 17 gives list 1 again, round 4, which wraps to sample 0 of four. An
        // empty sample set would divide by zero.
        const Entry& e = s[(static_cast<std::size_t>(i) / lists.size()) % s.size()];
        lists[k]->addItem(e.text, e.value);
    }
}

} // namespace

void FillMobForm(MobForm& form, int entries) {
    form.组合框_种类.setSelection(6);
    const std::vector<std::vector<Entry>> samples = {
        {{"damage 5:10:true <0.5 1 "}, {Gbk("msg 10:'小心' =0 0.5 ")}, {"suicide =0 1 "}},
        {{ExperienceDropEntry("5")},
         {MoneyDropEntry("10")},
         {PluginItemDropEntry("Test", "0.1")},
         {GameItemDropEntry("276", "1-3", "0.5")}},
        {{EquipmentEntry("Test", EquipmentSlotItems()[0]), 0},
         {EquipmentEntry(Gbk("头盔"), EquipmentSlotItems()[4]), 4}},
        {{"FollowRange: 1"}, {"PreventItemPickup: true"}, {"MovementSpeed: 0.2"}},
    };
    // The list order must match the order of `samples`, since both are indexed by the same k.
    Spread({&form.列表框_技能, &form.列表框_掉落物品, &form.列表框_装备, &form.列表框_属性}, samples,
           entries);
}

void FillItemForm(ItemForm& form, int entries) {
    // Dereferenced unchecked, so both keys must exist in the attribute catalogue.
    const AttributeRow& damage = *AttributeRowOfKey("Damage");
    const AttributeRow& speed = *AttributeRowOfKey("MovementSpeed");
    const std::vector<std::vector<Entry>> samples = {
        {{Gbk("&c强大的宝剑")}, {Gbk("&a攻击 +10")}},
        {{EnchantmentEntry(EnchantmentItems()[4], "5"), 5},
         {EnchantmentEntry(EnchantmentItems()[8], "3"), 3}},
        {{AttributeEntry(damage, "10", "10")}, {AttributeEntry(speed, "0.2", "0.2")}},
    };
    Spread({&form.列表框_描述, &form.列表框_附魔, &form.列表框_属性}, samples, entries);
}

void FillSpawnForm(SpawnForm& form, int entries) {
    Spread({&form.列表框_条件}, {{{"raining true"}, {"playerwithin 20"}, {"lunarphase 3"}}}, entries);
}

} // namespace mmg::bench
