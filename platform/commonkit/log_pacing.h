#pragma once

// How often a busy main loop writes the process log (see logging.h for the sink).
//
// By default the buffer is written at the end of every turn of the main queue that added lines. A
// program whose loop runs many short turns (the room host answering controllers) paces those writes:
// while the loop stays busy the log is written at most once per 100 ms, and the lines of the turns
// in between wait for the next turn's end after that, or for an alarm on the steady clock (never a
// test's manual clock) that is set only while lines wait. The first turn after a quiet spell still
// writes as it ends. Warnings, 64 KiB of lines, lines outside a turn, FlushProcessLog(), exit and the
// fatal signals write at once as always. A program that answers a peer after logging, where the peer
// reads the log next (a log assistant asked to flush), leaves pacing off.

namespace logging {

// Turns pacing on or off for this process (off in a forked child until it turns it on again).
void PaceTurnWrites(bool paced);

}  // namespace logging
