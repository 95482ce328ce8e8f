#include "FileLoadStage.h"

#include "RenderContext.h"

namespace FileLoadStage {

bool run(RenderContext& ctx)
{
    (void)ctx;
    return false;
}

}
