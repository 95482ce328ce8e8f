#pragma once
struct ViewOptions;

// Whether FILE holds an hour of its --from/--to range.
namespace FileRange {
// 2 once "orva COMMAND: ..." says where the file's hours lie when it holds none of the
// range; else 0 (also for a file without data, which the command itself then tells).
int check(const ViewOptions& options, const char* command);
}
