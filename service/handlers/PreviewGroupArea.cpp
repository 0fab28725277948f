#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"

namespace Service {

// Requests TPreviewGroup.*: none has its handler yet; they answer "13".
void RegisterPreviewGroupArea(CHandlerTable& table)
{
    (void)table;
}

}  // namespace Service
