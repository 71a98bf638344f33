// The three game tables, and what the game does with them: lookups by type, names by index
// and the computer archers' name pool.

#include <cstddef>
#include <cstdint>

#include "data/DataManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const char* table : {"FigureData.json", "BulletData.json", "PlayerName.json"})
        fuzz::useInput(table, data, size);
    vantorel::DataManager::destroyInstance();
    vantorel::DataManager& tables = vantorel::DataManager::getInstance();
    for (int type = 0; type <= 6; ++type) {
        tables.getFigureDataByArcherType(type);
        tables.getBulletDataByBulletType(type);
    }
    for (int index = 0; index <= 16; ++index)
        tables.getPlayerNameByIndex(index);
    tables.clearAINameIndex();
    for (int archer = 1; archer <= 9; ++archer)
        tables.getPlayerNameByIndex(tables.getRandomAINameIndex());
    return 0;
}
