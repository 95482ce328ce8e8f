#include "PortPass.h"

#include "RenderContext.h"

namespace PortPass {

void run(RenderContext& ctx)
{
    (void)ctx;
}

}
