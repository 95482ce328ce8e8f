#include "TotalsTable.h"

#include "RenderContext.h"

namespace TotalsTable {

void draw(RenderContext& ctx)
{
    (void)ctx;
}

}
