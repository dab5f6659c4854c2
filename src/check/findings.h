#pragma once
// What the folder check finds: one finding per fault, where it stands and what the server will do
// with it.

#include "core/text.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mmg::check {

// 错误: the server will fail on it or lose something; 警告: most likely not what was meant.
enum class Level { Error, Warning };

// The rules, each a row of the rule table (rule_table.h) in this order.
enum class Rule {
    BadBytes,
    GbkFile,
    Utf8File,
    YamlSyntax,
    YamlAnchor,
    YamlAlias,
    NameTwiceInFile,
    NameTwiceAcross,
    NameCopyInFile,
    NameCopyAcross,
    KeyTwice,
    TypeMissing,
    TypeUnknown,
    NotNumber,
    SpawnMonsterUndefined,
    SpawnMonsterMissing,
    DropUnknown,
    EquipmentUnknown,
    EquipmentSlot,
    EquipmentNoSlot,
    EquipmentSlotAsNumber,
    DropAsNumber,
    ElementMap,
    ElementList,
    ElementEmpty,
    WeatherJoined,
    LegacySkillsSection,
    OptionsList,
    EquipmentSlotDigit,
    EquipmentNoSlotToday,
    EquipmentSlotToday,
    ItemAttributeOption,
    EnchantmentLegacyName,
    ItemNumericId,
    LegacySkillLine,
    FileNoAccess,
    FileTooLarge,
    FileNotRegular,
    FileUnreadable,
    FolderUnreadable,
    LinkOutside,
    LinkNotFollowed,
    SkillUndefined,
    SkillsFolderMissing,
    SummonUndefined,
    KeyUnread,
    KeyCase,
    OptionAtTopLevel,
};

struct Finding {
    // Its path under the checked folder, "/" between the parts: UTF-8 for the most part, but the
    // names as the system holds them (NameOfPath), so that each stands for its own file; shown
    // through VisibleName.
    std::string file;
    std::size_t line = 0;   // 1-based; 0 for the file as a whole
    std::size_t column = 0; // 1-based, in characters; 0 for the file or the line as a whole
    Level level = Level::Error;
    Text text; // GBK: what the server will do and how to mend it
    Rule rule = Rule::YamlSyntax;
    bool operator==(const Finding&) const = default;
};

// By file, then line, then column; findings at one place keep their order.
void SortFindings(std::vector<Finding>& findings);

// "错误" or "警告", GBK.
Text LevelName(Level level);

} // namespace mmg::check
