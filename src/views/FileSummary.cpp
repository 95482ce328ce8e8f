#include "FileSummary.h"

#include "RenderContext.h"

namespace FileSummary {

void run(RenderContext& ctx)
{
    (void)ctx;
}

}
