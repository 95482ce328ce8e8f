/*
 * Copies one set-up into a render context, replacing the context's default callbacks only where
 * the set-up has something to put in their place.
 */
#include "RenderSetup.h"

#include "link/Clock.h"
#include "link/LoggerLink.h"

void RenderSetup::applyTo(RenderContext& ctx) const
{
    // Assigns the ViewSettings base alone; the context's other members are untouched by this line.
    static_cast<ViewSettings&>(ctx) = settings;
    ctx.fileName = fileName;
    ctx.series = series;
    ctx.range = range;
    ctx.view = view;
    ctx.locale = locale;
    if (boxHeight > 0)
        ctx.editors.lineBoxHeight = boxHeight;
    ctx.windowInnerHeight = minimumHeight;
    if (resizePicture) {
        // Holds ctx by reference, so the callback must not outlive the context.
        ctx.setPictureHeight = [resize = resizePicture, &ctx](double twips) {
            resize(twips);
            ctx.pictureHeight = twips;
        };
    }
    if (fitPictureWidth)
        ctx.fitPictureWidth = fitPictureWidth;
    if (LoggerLink* l = link) {
        ctx.queueEmpty = [l] { return l->queue().isEmpty(); };
        ctx.addStandardQuestions = [l] { l->AddStandardQuestions(); };
        ctx.serialPorts = l->serialPortsTried();
    }
    if (const Clock* c = clock)
        ctx.timeOfDay = [c] { return double(c->timeOfDay()); };
}
