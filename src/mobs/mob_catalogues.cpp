/*
 * Holds the monster window's fixed choices as tables: entity types, equipment slots, drops,
 * options and skills, with the prompts each choice asks. A combo's selected index leads back to
 * its row, so the order of a table is part of its meaning. Each table is built once, on its first
 * call, by converting UTF-8 literals to GBK, and is then handed out by reference for the rest of
 * the program. Drop rows carry a function that builds their entry, while skill rows carry a recipe
 * string that tells how the answers are joined.
 */
#include "mobs/mob_catalogues.h"

#include "core/catalogue.h"
#include "core/gbk.h"
#include "mobs/mob_entries.h"

namespace mmg {

// The part before the bar is what the monster file stores and what the reader compares to find the
// selection again: "BAT|蝙蝠" is written as BAT. A label can therefore change freely, but a changed
// code no longer matches files already written, and two rows with one code could not be told apart
// on reading.
const std::vector<Text>& MonsterTypeItems() {
    static const std::vector<Text> items = GbkList({
        "ARMOR_STAND|盔甲架",
        "BABY_PIG_ZOMBIE|小僵尸猪人",
        "BABY_PIG_ZOMBIE_VILLAGER|小猪人僵尸村民",
        "BABY_ZOMBIE|小僵尸",
        "BABY_ZOMBIE_VILLAGER|小僵尸村民",
        "BAT|蝙蝠",
        "BLAZE|烈焰人",
        "CAVE_SPIDER|洞穴蜘蛛",
        "CHICKEN|鸡",
        "COW|牛",
        "CREEPER|爬行者",
        "ELDER_GUARDIAN|远古守卫者",
        "ENDER_DRAGON|末影龙",
        "ENDERMAN|末影人",
        "ENDERMITE|末影螨",
        "GHAST|幽魂",
        "GIANT|巨人僵尸",
        "HORSE|马",
        "IRON_GOLEM|铁傀儡",
        "MAGMA_CUBE|岩浆怪",
        "MUSHROOM_COW|哞菇",
        "OCELOT|豹猫",
        "PIG|猪",
        "PIG_ZOMBIE|僵尸猪人",
        "PIG_ZOMBIE_VILLAGER|僵尸猪人村民",
        "PRIMED_TNT|点燃的TNT",
        "RABBIT|兔子",
        "SHEEP|羊",
        "SILVERFISH|蠹虫",
        "SKELETON|骷髅弓箭手",
        "SLIME|史莱姆",
        "SNOWMAN|雪人",
        "SPIDER|蜘蛛",
        "SQUID|鱿鱼",
        "VILLAGER|村民",
        "WITCH|女巫",
        "WITHER|凋零",
        "WITHER_SKELETON|凋零骷髅",
        "WOLF|狼",
        "ZOMBIE|僵尸",
        // The label repeats the one of PIG_ZOMBIE; only the code reaches the file.
        "ZOMBIE_VILLAGER|僵尸猪人",
    });
    return items;
}

// The position is the number stored with an equipment entry: 手持 is 0 and 帽子 is 4. The slot words
// of the modern file format and the prompt of the "equip" skill count in the same order, so a slot
// inserted in the middle would shift the meaning of existing files.
const std::vector<Text>& EquipmentSlotItems() {
    static const std::vector<Text> items = GbkList({"手持", "鞋子", "裤子", "衣服", "帽子"});
    return items;
}

// Gives the field itself, so an answer can be stored straight through a prompt's field value.
Text& DropAnswers::operator[](DropField field) {
    switch (field) {
    case DropField::Amount:
        return amount;
    case DropField::Name:
        return name;
    case DropField::Id:
        return id;
    // Chance leaves the switch for the last return, so the function still returns a field if
    // handed a value outside the enumeration.
    case DropField::Chance:
        break;
    }
    return chance;
}

// Each kind lists its prompts in asking order and a function that turns the collected answers into
// the list entry. These lambdas capture nothing, which is what lets them be stored as plain
// function pointers. For a game item, the answers 276, 1 and 0.1 give an entry beginning
// "276|1|0.1|"; a plugin item has no amount prompt, and its entry carries a fixed 1 there.
const std::vector<DropKind>& DropKinds() {
    static const std::vector<DropKind> kinds = [] {
        const Text chancePrompt = Gbk("请输入掉落物品的几率，例如：0.1就是10%的几率掉落");
        // Shared by both item kinds, so their chance is asked with the same words and starting
        // value.
        const DropPrompt chance{DropField::Chance, chancePrompt, "0.1", InputMode::Decimal};
        return std::vector<DropKind>{
            {Gbk("经验"),
             {{DropField::Amount, Gbk("掉落经验的数量"), "5", InputMode::Integer}},
             [](const DropAnswers& a) { return ExperienceDropEntry(a.amount); }},
            {Gbk("金币"),
             {{DropField::Amount, Gbk("掉落钱的数量"), "5", InputMode::Integer}},
             [](const DropAnswers& a) { return MoneyDropEntry(a.amount); }},
            {Gbk("生成物品(此插件生成的物品)"),
             {{DropField::Name, Gbk("请输入掉落物品的名称(必须是本插件生成的武器！)"), "",
               InputMode::AnyText},
              chance},
             [](const DropAnswers& a) { return PluginItemDropEntry(a.name, a.chance); }},
            {Gbk("普通物品(MC自带物品)"),
             {{DropField::Id, Gbk("请输入掉落物品的物品ID以及数据值，如276、35:15等(冒号是半角的不要输入错)"),
               "276", InputMode::AnyText},
              {DropField::Amount, Gbk("请输入掉落物品的数量，如1、1-3等"), "1", InputMode::Decimal},
              chance},
             [](const DropAnswers& a) { return GameItemDropEntry(a.id, a.amount, a.chance); }},
        };
    }();
    return kinds;
}

// Taken from the rows themselves, so a new drop kind needs no second list to be kept in step.
std::vector<Text> DropKindItems() {
    return ItemTexts(DropKinds());
}

// The code before the bar names the option and the label after it is for the user. The starting
// value is text even for numbers and switches, as it only prefills the input line. The prompt
// lists the accepted words where there are any, and nothing in the row enforces them.
const std::vector<OptionRow>& OptionRows() {
    // Plain pointers to the UTF-8 literals; the rows that outlive the initialiser hold the
    // converted texts instead.
    struct Source {
        const char* item;
        const char* prompt;
        const char* initial;
    };
    static const std::vector<OptionRow> rows = [] {
        const Source table[] = {
            {"PreventRenaming|防命名牌", "防止玩家使用命名牌更改生物名称，true为开启，false为关闭", "true"},
            {"PreventItemPickup|不捡东西", "防止怪物捡取地面的东西，true为开启，false为关闭", "true"},
            {"PreventBlockInfection|囊虫不破坏方块", "防止蠹虫破坏方块，true为开启，false为关闭", "true"},
            {"PreventLeashing|防止被拴绳牵走", "防止生物被缰绳牵走，true为开启，false为关闭", "true"},
            {"PreventOtherDrops|防止自身掉落", "防止生物掉落怪物自身的掉落，true为开启，false为关闭",
             "false"},
            {"PreventSlimeSplit|防止史莱姆分裂", "防止史莱姆的分裂，true为开启，false为关闭", "false"},
            {"PreventTeleporting|防止末影人传送", "防止魔影人的传送，true为开启，false为关闭", "false"},
            {"RepeatAllSkills|重复技能", "生物的技能是否再次触发，true为开启，false为关闭", "false"},
            {"AlwaysShowName|一直显示名字", "生物是否永远显示头上的名字，true为开启，false为关闭", "false"},
            {"FollowRange|检测到玩家距离", "怪物检测到玩家的距离", "1"},
            {"MovementSpeed|移动速度", "怪物移动速度", "0.2"},
            {"MaxCombatDistance|远程武器最大距离",
             "最远用远程武器打到怪物的距离，设置25就是25格外远程武器攻击不到", "25"},
            {"KnockbackResistance|击退抗性(%)", "击退抗性，设置为1怪物永远都不会被击退。", "0.1"},
            {"HorseTamed|马是否被驯服", "马是否会被驯服", "true"},
            {"HorseColor|马的颜色",
             "马的颜色。可设置：BLACK, BROWN, CHESTNUT, CREAMY, DARK_BROWN, GRAY, WHITE(黑色 , 棕色 , 栗色 , "
             "奶油色 , 暗棕色 , 灰色 或 白色)",
             "BLACK"},
            {"HorseType|马的种类",
             "马的种类。可设置：DONKEY, HORSE, MULE, SKELETON_HORSE, UNDEAD_HORSE(驴 , 马 , 骡 , 骷髅马 , "
             "僵尸馬)",
             "HORSE"},
            {"HorseStyle|马的斑点",
             "马的斑点。可输入：BLACK_DOTS, WHITE, WHITE_DOTS, WHITEFIELD(黑点 , 白色 , 白点 , 白斑纹)",
             "BLACK_DOTS"},
            {"Size|史莱姆大小", "史莱姆的大小。", "4"},
            {"Ocelot|猫的种类",
             "猫的种类。可輸入：BLACK_CAT, RED_CAT, SIAMESE_CAT, WILD_OCELOT(黑猫 , 红猫 , ？？猫 , 野猫)",
             "BLACK_CAT"},
            {"Color|羊或狼项圈颜色", "羊或狼項圈的顏色。输入0~15，对应的羊", "0"},
        };
        std::vector<OptionRow> out;
        for (const Source& s : table)
            out.push_back({Gbk(s.item), Gbk(s.prompt), Gbk(s.initial)});
        return out;
    }();
    return rows;
}

std::vector<Text> OptionItems() {
    return ItemTexts(OptionRows());
}

// Shared by every skill with a radius step, whose row names only the kind of step and holds no
// prompt text for it.
const Text& RadiusPrompt() {
    static const Text t = Gbk("请输入多少格范围内会被技能影响");
    return t;
}

const Text& DurationPrompt() {
    static const Text t = Gbk("请输入技能的时长(s)");
    return t;
}

// The comparison sign is part of the answer: "<0.1" means below 10% of health and "=0" means on
// death. The line breaks are CR LF inside one text, joined from adjacent literals.
const Text& HealthTriggerPrompt() {
    static const Text t = Gbk("请输入怪物在血量为多少时触发\r\n"
                              "<0.1   血量小于10%时触发   >0.1 血量大于10%时触发  \r\n"
                              "=0.1   血量等于10%时触发   =0   血量死亡后触发");
    return t;
}

// The chance is a fraction, not a percentage: 1 fires every time.
const Text& ChancePrompt() {
    static const Text t = Gbk("请输入触发概率，1为百分百触发");
    return t;
}

// One row per skill, with the steps to ask and the recipe that joins their answers. The row for
// "damage" has the recipe "R:1:2", so radius 10, damage 5 and true become the parameter
// "10:5:true", and trigger ">0.1" with chance 1 makes the entry "damage 10:5:true >0.1 1 ". A
// digit in a recipe needs at least that many own prompts in the row.
const std::vector<SkillRow>& SkillRows() {
    // Both texts default to empty, so a shared step can be given by its kind alone.
    struct Step {
        StepKind kind;
        const char* prompt = "";
        const char* initial = "";
    };
    // The keyword is empty for refused rows, which show their message and never reach the list;
    // full and short rows leave the message empty instead.
    struct Source {
        const char* item;
        SkillKind kind;
        const char* keyword;
        std::vector<Step> steps;
        const char* recipe;
        const char* message;
    };
    static const std::vector<SkillRow> rows = [] {
        using enum SkillKind;
        // The shared radius and duration prompts, named by the letters that stand for their
        // answers in the recipes, so a row's steps read as its recipe.
        // NOLINTBEGIN(readability-identifier-naming)
        const Step R{StepKind::Radius};
        // The letters R and D mean the same in a recipe string, where they are replaced by
        // answers, so neither can appear there as literal text.
        const Step D{StepKind::Duration};
        // NOLINTEND(readability-identifier-naming)
        auto own = [](const char* prompt, const char* initial = "") {
            return Step{StepKind::Own, prompt, initial};
        };
        // Steps used by more than one row are made once, which keeps their wording the same across
        // related skills.
        const Step damage = own("请输入伤害值");
        const Step ignoreArmour = own("请输入是否无视装备 true为是 false为否", "true");
        const Step igniteTime = own("请输入点燃的时间(每20为1秒)");
        const Step lightningDamage = own("请输入雷击伤害");
        // Used whole by "potionself" and one by one after the radius by "potion". The digits count
        // own prompts only, so the potion type is "1" in both recipes although it is the second
        // question of "potion".
        const std::vector<Step> potion = {own("请输入药水类型(自行百度)"), own("请输入药水时间(20=1秒)"),
                                          own("请输入药水等级")};
        const Step mobCode = own("请输入怪物代码(仅限此插件生成的怪物)");

        // Order decides which row a selected skill gets. Quotes and colons inside a recipe are
        // copied as they stand, so "R:'1'" with radius 10 and the message hi gives 10:'hi'.
        const Source table[] = {
            {"出生一个怪物",
             Full,
             "activatespawner",
             {{StepKind::Parameter, "请输入被生成怪物的名称"}},
             "P",
             ""},
            {"Boss血条信息(需要BarAPI)", Full, "bartimer", {R, D, own("请输入显示的信息")}, "R:D:'1'", ""},
            {"运行一个指令", Full, "cmd", {own("请输入需要执行的命令")}, "'1'", ""},
            {"吸血术", Refused, "", {}, "", "此技能暂不可用"},
            {"直接造成玩家伤害", Full, "damage", {R, damage, ignoreArmour}, "R:1:2", ""},
            {"直接造成生物伤害", Full, "damageall", {R, damage, ignoreArmour}, "R:1:2", ""},
            {"直接造成自己伤害", Full, "damageself", {damage, ignoreArmour}, "1:2", ""},
            {"使怪物穿装备",
             Full,
             "equip",
             {own("请输入物品代码(仅限本插件生成的物品)"),
              own("请输入穿戴的位置。0为手持，1为鞋子，2为裤子，3为衣服，4为帽子。")},
             "1:2",
             ""},
            {"爆炸",
             Full,
             "explosion",
             {R, own("请输入爆炸威力)"), own("请输入是否着火 true为是 false为否", "true"),
              own("请输入是否破坏方块 true为是 false为否", "true")},
             "R:1:2:3",
             ""},
            {"传送所有生物到怪物身边", Full, "forcepull", {R}, "R", ""},
            {"传送玩家到怪物身边的随机位置",
             Full,
             "forcepullnear",
             {R, own("请输入传送到的距离怪物的平行范围"), own("请输入传送到的距离怪物的垂直范围")},
             "R:1:2",
             ""},
            {"治愈怪物本身", Full, "healself", {own("请输入回复的血量")}, "1", ""},
            {"点燃", Full, "ignite", {R, igniteTime}, "R:1", ""},
            {"点燃所有生物", Full, "igniteall", {R, igniteTime}, "R:1", ""},
            {"打雷", Full, "lightning", {R, lightningDamage}, "R:1", ""},
            {"雷击所有生物", Full, "lightningall", {R, lightningDamage}, "R:1", ""},
            {"自定对话框信息", Full, "msg", {R, own("请输入提示的信息")}, "R:'1'", ""},
            {"注意力转移", Full, "newtarget", {R}, "R", ""},
            {"施加药水效果", Full, "potion", {R, potion[0], potion[1], potion[2]}, "R:1:2:3", ""},
            {"给特定生物施加药水效果", Refused, "", {}, "", "此功能暂不可用"},
            {"给自己施加药水效果", Full, "potionself", potion, "1:2:3", ""},
            {"触发按钮", Full, "pushbutton", {own("请输入按钮的xyz坐标，例如：200:150:15")}, "1", ""},
            {"个别命令提示字元?", Refused, "", {}, "", "此功能暂不可用"},
            {"自杀", Short, "suicide", {}, "", ""},
            {"随机瞬移", Full, "teleport", {own("请输入最大瞬移距离")}, "1", ""},
            {"定点瞬移", Full, "teleportlocation", {own("请输入瞬移的xyz坐标，例如：200:150:15")}, "1", ""},
            {"限定空间内随机瞬移",
             Full,
             "teleportnear",
             {own("请输入平行范围"), own("请输入垂直范围"), own("请输入最大瞬移距离")},
             "1:2:3",
             ""},
            {"投掷玩家", Full, "throw", {R, own("请输入丢的距离"), own("请输入丢的高度")}, "R:1:2", ""},
            // The weather type and its time are joined without a separator.
            {"暂时切换天气",
             Full,
             "weather",
             {own("请输入天气类型 rain为雨天、thunder为打雷、clear为晴天"), own("请输入时间(20=1秒)")},
             "12",
             ""},
            {"强制乘骑", Full, "mount", {mobCode}, "1", ""},
            {"强制解除乘骑状态", Short, "dismount", {}, "", ""},
            {"强制让BOSS骑上正在释放技能的BOSS", Full, "spawnpassenger", {mobCode}, "1", ""},
            {"强制接触被乘骑状态", Short, "ejectpassenger", {}, "", ""},
            {"使BOSS乘骑玩家", Short, "mountplayer", {}, "", ""},
            {"触发拉杆",
             Full,
             "togglelever",
             {own("请输入拉杆的xyz坐标，例如：200:150:15"), own("请输入多少时间后会再拉一次(20=1秒)")},
             "1:2",
             ""},
            {"设定血量", Full, "sethealth", {own("请输入血量")}, "1", ""},
            {"设定最高血量", Full, "setmaxhealth", {own("请输入最大血量")}, "1", ""},
            {"特效", Refused, "", {}, "", "暂不可用"},
        };
        std::vector<SkillRow> out;
        for (const Source& s : table) {
            // The recipe skips the GBK conversion because it holds only ASCII letters, digits and
            // punctuation. The steps start empty and are filled below, since each one needs its
            // own texts converted.
            SkillRow row{Gbk(s.item), s.kind, Gbk(s.keyword), {}, s.recipe, Gbk(s.message)};
            for (const Step& step : s.steps)
                row.steps.push_back({step.kind, Gbk(step.prompt), Gbk(step.initial)});
            // Moved, so the step list and its texts are not copied again.
            out.push_back(std::move(row));
        }
        return out;
    }();
    return rows;
}

// The texts include the refused skills, so they can still be chosen and answer with their message.
std::vector<Text> SkillItems() {
    return ItemTexts(SkillRows());
}

} // namespace mmg
