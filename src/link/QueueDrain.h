#pragma once

class LoggerLink;

namespace QueueDrain {
// Runs the link's upkeep as the main timer does (idle serial clearing, re-sending an overdue
// head) on a local event loop until an answer drains the queue or `limitMs` has passed; true
// when it drained. The link's own queueDrained callback still runs and is kept.
bool run(LoggerLink& link, int limitMs, int tickMs = 200);
}
