#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TCompetence.*: none has its handler yet; they answer "13".
void RegisterCompetenceArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
