/*
 * Seeds the maker, the device kind and the alarm kinds of the simulated device in one transaction,
 * so a failing statement undoes the rows added before it. Vender goes in ahead of the Productor
 * row that carries its VenderID. Running it again adds nothing that is already there.
 */
#include "service/DeviceSeedData.h"

#include "zorvik/db/DBLinkerPool.h"

namespace Service {
namespace {

struct AlarmKindRow {
    const char* id;
    const char* name;
};

// The alarm kinds the simulated device reports, by their ids on the wire.
constexpr AlarmKindRow kSimAlarmKinds[] = {
    {"1", "移动侦测"},
    {"2", "视频丢失"},
    {"3", "视频遮挡"},
    {"4", "探头报警"},
};

}  // namespace

bool CDeviceSeedData::Ensure(Zorvik::CDBLinkerPool& pool) {
    return pool.Transaction([](Zorvik::CDBLinker& db) {
        if (!db.Execute("INSERT OR IGNORE INTO Vender (VenderID, VenderName) VALUES (?, ?)",
                        {kSimVenderID, kSimVenderName}) ||
            !db.Execute("INSERT OR IGNORE INTO Productor (ProductorID, ProductorName, VenderID) VALUES (?, ?, ?)",
                        {kSimProductorID, kSimProductorName, kSimVenderID}))
            return false;
        // The pair of ProductorID and AlarmKindID decides whether a row exists, so a renamed alarm
        // kind keeps its name and no unique key is needed.
        for (const AlarmKindRow& kind : kSimAlarmKinds)
            if (!db.Execute("INSERT INTO DeviceAlarmKind (AlarmKindID, AlarmKindName, ProductorID) "
                            "SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM DeviceAlarmKind "
                            "WHERE ProductorID = ? AND AlarmKindID = ?)",
                            {kind.id, kind.name, kSimProductorID, kSimProductorID, kind.id}))
                return false;
        return true;
    });
}

}  // namespace Service
