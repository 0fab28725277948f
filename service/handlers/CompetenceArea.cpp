#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/CompetenceHandlers.h"

namespace Service {

void RegisterCompetenceArea(CHandlerTable& table) {
    table.Set("TCompetence.Retrieve", TCompetenceRetrieve);
    table.Set("TCompetence.Update", TCompetenceUpdate);
}

}  // namespace Service
