#include "UsageStage.h"

#include "RenderContext.h"

namespace UsageStage {

void run(RenderContext& ctx)
{
    (void)ctx;
}

}
