#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A program started with its standard input and output on pipes of ours,
// and its standard error kept aside in a file, read once it has ended
// (ssh says why it failed there; a pipe nobody reads could stall it).
struct ChildProcess {
    std::intptr_t Input = -1;   // its standard input: we write here
    std::intptr_t Output = -1;  // its standard output: we read here
    std::intptr_t Errors = -1;  // the file its standard error goes to
    std::intptr_t Id = -1;
};

// Starts argv[0], found on PATH. Empty when started, else why not; a
// program that is not there says "not found".
std::string StartProcess(const std::vector<std::string>& argv, ChildProcess& child);
// Closes our end of its standard input: the program sees its input end.
void CloseInput(ChildProcess& child);
// Waits for it to end: its exit status, or -1 where a signal ended it.
int WaitProcess(ChildProcess& child);
// Lets go of it once the command is done: its input closed, a few seconds
// to end by itself (ssh over a connection that went silent may not), then
// ended; and the file of its standard error.
void ReleaseProcess(ChildProcess& child);
// Its standard error so far, from the start (at most a few KiB, the end of it).
std::string ErrorsOf(const ChildProcess& child);
