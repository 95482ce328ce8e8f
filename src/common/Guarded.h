#pragma once
#include <exception>

// Runs one step of a sequence (a render, start-up, a handler) so that a failing step is
// skipped and the caller goes on with the next one.
template <typename Step>
void guarded(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    } catch (...) {
    }
}
