#include "DetailGraph.h"

#include "RenderContext.h"

namespace DetailGraph {

void draw(RenderContext& ctx)
{
    (void)ctx;
}

}
