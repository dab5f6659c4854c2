#include "check/game_names.h"

#include "core/catalogue.h"
#include "core/game_data.h"
#include "mobs/mob_catalogues.h"

#include <algorithm>
#include <set>
#include <string>

namespace mmg::check {

namespace {

// The entity types of the game from 1.7 to today, as the server's API names them: the old names
// stay in the table after a rename (PIG_ZOMBIE became ZOMBIFIED_PIGLIN), since servers of every
// age read these files.
constexpr std::string_view kGameEntityTypes[] = {
    // Monsters and animals.
    "ALLAY",
    "ARMADILLO",
    "AXOLOTL",
    "BAT",
    "BEE",
    "BLAZE",
    "BOGGED",
    "BREEZE",
    "CAMEL",
    "CAT",
    "CAVE_SPIDER",
    "CHICKEN",
    "COD",
    "COW",
    "CREAKING",
    "CREEPER",
    "DOLPHIN",
    "DONKEY",
    "DROWNED",
    "ELDER_GUARDIAN",
    "ENDER_DRAGON",
    "ENDERMAN",
    "ENDERMITE",
    "EVOKER",
    "FOX",
    "FROG",
    "GHAST",
    "GIANT",
    "GLOW_SQUID",
    "GOAT",
    "GUARDIAN",
    "HAPPY_GHAST",
    "HOGLIN",
    "HORSE",
    "HUSK",
    "ILLUSIONER",
    "IRON_GOLEM",
    "LLAMA",
    "MAGMA_CUBE",
    "MOOSHROOM",
    "MULE",
    "MUSHROOM_COW",
    "OCELOT",
    "PANDA",
    "PARROT",
    "PHANTOM",
    "PIG",
    "PIG_ZOMBIE",
    "PIGLIN",
    "PIGLIN_BRUTE",
    "PILLAGER",
    "POLAR_BEAR",
    "PUFFERFISH",
    "RABBIT",
    "RAVAGER",
    "SALMON",
    "SHEEP",
    "SHULKER",
    "SILVERFISH",
    "SKELETON",
    "SKELETON_HORSE",
    "SLIME",
    "SNIFFER",
    "SNOW_GOLEM",
    "SNOWMAN",
    "SPIDER",
    "SQUID",
    "STRAY",
    "STRIDER",
    "TADPOLE",
    "TRADER_LLAMA",
    "TROPICAL_FISH",
    "TURTLE",
    "VEX",
    "VILLAGER",
    "VINDICATOR",
    "WANDERING_TRADER",
    "WARDEN",
    "WITCH",
    "WITHER",
    "WITHER_SKELETON",
    "WOLF",
    "ZOGLIN",
    "ZOMBIE",
    "ZOMBIE_HORSE",
    "ZOMBIE_VILLAGER",
    "ZOMBIFIED_PIGLIN",
    // Everything else a server can spawn: objects, projectiles, vehicles, displays.
    "AREA_EFFECT_CLOUD",
    "ARMOR_STAND",
    "ARROW",
    "BLOCK_DISPLAY",
    "BOAT",
    "BREEZE_WIND_CHARGE",
    "CHEST_BOAT",
    "COMPLEX_PART",
    "DRAGON_FIREBALL",
    "DROPPED_ITEM",
    "EGG",
    "END_CRYSTAL",
    "ENDER_CRYSTAL",
    "ENDER_PEARL",
    "ENDER_SIGNAL",
    "EVOKER_FANGS",
    "EXPERIENCE_BOTTLE",
    "EXPERIENCE_ORB",
    "EYE_OF_ENDER",
    "FALLING_BLOCK",
    "FIREBALL",
    "FIREWORK",
    "FIREWORK_ROCKET",
    "FISHING_BOBBER",
    "FISHING_HOOK",
    "GLOW_ITEM_FRAME",
    "INTERACTION",
    "ITEM",
    "ITEM_DISPLAY",
    "ITEM_FRAME",
    "LEASH_HITCH",
    "LEASH_KNOT",
    "LIGHTNING",
    "LIGHTNING_BOLT",
    "LINGERING_POTION",
    "LLAMA_SPIT",
    "MARKER",
    "MINECART",
    "MINECART_CHEST",
    "MINECART_COMMAND",
    "MINECART_FURNACE",
    "MINECART_HOPPER",
    "MINECART_MOB_SPAWNER",
    "MINECART_TNT",
    "CHEST_MINECART",
    "COMMAND_BLOCK_MINECART",
    "FURNACE_MINECART",
    "HOPPER_MINECART",
    "SPAWNER_MINECART",
    "TNT_MINECART",
    "OMINOUS_ITEM_SPAWNER",
    "PAINTING",
    "PLAYER",
    "POTION",
    "PRIMED_TNT",
    "SHULKER_BULLET",
    "SMALL_FIREBALL",
    "SNOWBALL",
    "SPECTRAL_ARROW",
    "SPLASH_POTION",
    "TEXT_DISPLAY",
    "THROWN_EXP_BOTTLE",
    "TIPPED_ARROW",
    "TNT",
    "TRIDENT",
    "UNKNOWN",
    "WEATHER",
    "WIND_CHARGE",
    "WITHER_SKULL",
    // The boats and rafts of 1.21.2 onwards, one type per wood.
    "ACACIA_BOAT",
    "ACACIA_CHEST_BOAT",
    "BAMBOO_CHEST_RAFT",
    "BAMBOO_RAFT",
    "BIRCH_BOAT",
    "BIRCH_CHEST_BOAT",
    "CHERRY_BOAT",
    "CHERRY_CHEST_BOAT",
    "DARK_OAK_BOAT",
    "DARK_OAK_CHEST_BOAT",
    "JUNGLE_BOAT",
    "JUNGLE_CHEST_BOAT",
    "MANGROVE_BOAT",
    "MANGROVE_CHEST_BOAT",
    "OAK_BOAT",
    "OAK_CHEST_BOAT",
    "PALE_OAK_BOAT",
    "PALE_OAK_CHEST_BOAT",
    "SPRUCE_BOAT",
    "SPRUCE_CHEST_BOAT",
};

std::string Upper(std::string_view name) {
    std::string up(name);
    std::transform(up.begin(), up.end(), up.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return up;
}

// The plugin's own names for entity types besides the game's: the 1.x examples' and 4.x's
// aliases, today's aliases of renamed types, and the MiniaturePets type of 2.5 on.
constexpr std::string_view kPluginTypeAliases[] = {
    "BABY_ZOMBIE",
    "CAT",
    "DROPPED_ITEM",
    "GLOWING_SQUID",
    "LAVA_SLIME",
    "MINIATUREPET",
    "MPET",
    "MUSHROOM_COW",
    "NPC",
    "PIG_MAN",
    "PIG_ZOMBIE",
    "PIGMAN",
    "POWERED_CREEPER",
    "SKELETAL_HORSE",
    "SKELETON_HORSE",
    "SNOW_MAN",
    "THROWN_EXP_BOTTLE",
    "TNT",
    "VILLAGER_GOLEM",
    "ZOMBIE_PIG",
    "ZOMBIE_PIG_MAN",
    "ZOMBIE_PIGMAN",
};

// A type name as the plugin compares it: upper case, without the underscores, which today's
// plugin ignores ("cavespider" is CAVE_SPIDER).
std::string Folded(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name)
        if (c != '_') out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
}

const std::set<std::string, std::less<>>& EntityTypes() {
    static const std::set<std::string, std::less<>> types = [] {
        std::set<std::string, std::less<>> all;
        for (const std::string_view t : kGameEntityTypes)
            all.insert(Folded(t));
        for (const std::string_view t : kPluginTypeAliases)
            all.insert(Folded(t));
        // The window's codes are ASCII, so their GBK text is their UTF-8 text.
        for (const Text& item : MonsterTypeItems())
            all.insert(Folded(CodeOfChoice(item)));
        return all;
    }();
    return types;
}

} // namespace

bool IsEntityType(std::string_view name) {
    // The plugin upper-cases the type before it looks it up: "zombie" is a zombie; the game's
    // names of every version count, the old ones ("pigzombie") too.
    return !name.empty() && (game::EntityTypeVersions(name) != 0 || EntityTypes().contains(Folded(name)));
}

bool IsMiniaturePetType(std::string_view name) {
    const std::string folded = Folded(name);
    return folded == "MPET" || folded == "MINIATUREPET";
}

bool IsMaterialName(std::string_view name) {
    // Bukkit's names before 1.13 (WOOD_SWORD, SKULL_ITEM) are not the game's own, and the
    // plugin's converter still reads them: a name written as Bukkit writes them is not doubted.
    return game::MaterialVersions(name) != 0 || LooksLikeMaterialName(name);
}

std::optional<std::string_view> TodaysEnchantmentKey(std::string_view name) {
    // Only the names that are not the keys themselves (FIRE_ASPECT is fire_aspect today too).
    const std::string up = Upper(name);
    for (const game::BukkitEnchantment& e : game::BukkitEnchantments())
        if (e.bukkit == up && Folded(e.bukkit) != Folded(e.key)) return e.key;
    return std::nullopt;
}

bool LooksLikeMaterialName(std::string_view name) {
    bool letter = false;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (!(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return letter;
}

} // namespace mmg::check
