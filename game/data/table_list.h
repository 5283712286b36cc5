/*
 * Holds the row types as one compile-time list, so that a template can deduce them from AllTables
 * and handle each table in turn without a separate call written for each.
 */
#pragma once
// Every configuration row type, in the order in which the tables are loaded.
#include "game/data/tables.h"

namespace Table {

// An empty tag whose template arguments are its whole content; making one creates no rows. The
// order of the arguments is part of the type, so moving a name in AllTables changes the load
// order.
template <class... T>
struct RowTypes {};

using AllTables =
    RowTypes<TableBuff, TableWeapon, TableRange, TableCar, TableNpc, TablebattleItem, Tablepassiveskills,
             TableweaponAccessories, Tablelevels, Tablesublevels, Tablebullet, TableNpcDeadAndHitConfig, Tableskill,
             TableHitObject, TableMechworks, TableMessageBox, TableTerrain, TableNewGuide, TableHurtNum,
             TableCarSkillTree, TablePlayerLevel, TablePlotDialog, TableHitController, TableHitDetailConfig, TableItem,
             TablePlayerSkills, TableCumulativeSignAward, TableAFKAward, TableEquipLevelUp, TableWeaponLevelUp,
             TableEquip, TableDayRefreshData, TableLanguage, TableConfig, TableCarGrowthLevel, TableMainUIGuide,
             TableNewGuideAward, TableCarAppearance, TableStore, TableChestPool, Tabletreetrunk, Tabletreebranch,
             TableAccessorieGroup, TableDailyTasks, TableHonorToken, TableCarDriver, TableDriverLevel,
             TableChallengeLevel, TableChallengeTerrain, TableBattleItemPool, TableMainLevels, TableMainLevelNodes,
             TableAssetLoad, TableGuideUILock, TableNonLinearGuideUI>;

}  // namespace Table
