#include "LiveView.h"

#include "RenderContext.h"

namespace LiveView {

void draw(RenderContext& ctx)
{
    (void)ctx;
}

}
