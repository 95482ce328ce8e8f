#pragma once
struct RenderContext;

// Applies the annotation file beside the download file and computes the hourly usage in every unit.
namespace UsageStage {
void run(RenderContext& ctx);
}
