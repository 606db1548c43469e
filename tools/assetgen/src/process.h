// Runs a helper program (the speech synthesiser, sox) as a child process from an argument vector;
// no shell is involved, so file names with spaces or quotes are passed through untouched.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Runs argv[0] (looked up on PATH) and waits. Throws std::runtime_error naming the program when it
// cannot be started or does not exit with status 0. Its standard output is discarded.
void runProcess(const std::vector<std::string>& argv);

// True when `program` can be found on PATH.
bool haveProgram(const std::string& program);

} // namespace assetgen
