#pragma once
// Reads the switching groups ("LichtGruppen") and their switching times ("LichtZeiten") from the
// layout database into plain rows for the model clock. The clock never touches the database:
// the main thread reads the rows before it creates the clock.

#include "engine/SwitchingGroups.h"

#include <QString>

#include <vector>

class QSqlDatabase;

namespace kv {

// Fills aRows with every group row in "Nummer" order, each with its time rows. NULL or
// unreadable numbers count as 0, NULL flags as false, and a time that is NULL or not a time of
// day is passed on as -1 (the clock drops it). Answers false with the database's message in
// aError when a query fails; aRows then holds what was read before.
bool LoadGroupRows(QSqlDatabase& aDb, std::vector<TGroupRow>& aRows, QString* aError = nullptr);

} // namespace kv
