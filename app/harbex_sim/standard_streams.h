// Standard input, output and error as a run of harbex-sim needs them.
#pragma once

// Ignores SIGPIPE, so that output to a closed pipe is a write error that the run reports, and
// puts a stand-in on each of the three descriptors that is closed: a file opened later must not
// take its number, and writing to a closed standard output must still fail.
void PrepareStandardStreams();
