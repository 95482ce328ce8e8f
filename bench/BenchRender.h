#pragma once
#include "views/FileView.h"
#include "views/ImageTarget.h"
#include "views/RenderContext.h"
#include "views/RenderFrame.h"

#include <cmath>

// One file-view render into a full-HD picture, as the window renders it: the picture at the
// window's size, growing as the view asks.
inline void renderFullHd(ImageTarget& picture, RenderContext& ctx)
{
    ctx.windowInnerHeight = 1080 * 15;
    ctx.setPictureHeight = [&](double twips) { picture.setSize(1920, int(std::lround(twips / 15))); };
    picture.setSize(1920, 1080);
    picture.resetScale();
    picture.clear();
    RenderFrame::prepare(ctx);
    FileView::render(ctx);
}
