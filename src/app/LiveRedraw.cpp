/*
 * Compares what a live render reads, by value, with the snapshot left by the last draw.
 */
#include "LiveRedraw.h"

std::unique_ptr<LiveRedraw::Inputs> LiveRedraw::inputsOf(const RenderContext& ctx, QSizeF window, double listWidth)
{
    auto inputs = std::make_unique<Inputs>();
    inputs->logger = ctx.logger;
    inputs->editors = ctx.editors;
    inputs->settings = ctx;
    inputs->view = ctx.view;
    inputs->window = window;
    inputs->listWidth = listWidth;
    return inputs;
}

bool LiveRedraw::unchanged(const Inputs& now) const
{
    // Without a snapshot, at first or after drawn(null), this is false.
    return last && *last == now;
}

void LiveRedraw::drawn(std::unique_ptr<Inputs> after) { last = std::move(after); }
