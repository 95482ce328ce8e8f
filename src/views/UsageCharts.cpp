#include "UsageCharts.h"

#include "RenderContext.h"

namespace UsageCharts {

void draw(RenderContext& ctx)
{
    (void)ctx;
}

}
