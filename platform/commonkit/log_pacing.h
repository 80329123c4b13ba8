#pragma once

// How often a busy main loop writes the process log (see logging.h for the sink).
//
// By default the buffer is written at the end of every turn of the main queue that added lines. A
// program whose loop runs many short turns (the room host answering controllers) paces those writes:
// once the loop is busy (two writes in a row, each less than 100 ms after the one before) the log is
// written at most once per 100 ms, and the lines of the turns
// in between wait for the first turn that ends 100 ms after the last write, or, when no turn comes
// within another 100 ms, for an alarm on the steady clock (never a test's manual clock) that is set
// only while lines wait and taken back when a turn writes them. A loop that logs a little now and
// then writes each turn's lines as the turn ends. Warnings, 64 KiB of lines, lines outside a turn, FlushProcessLog(), exit and the
// fatal signals write at once as always. A program that answers a peer after logging, where the peer
// reads the log next (a log assistant asked to flush), leaves pacing off.

namespace logging {

// Turns pacing on or off for this process (off in a forked child until it turns it on again).
void PaceTurnWrites(bool paced);

}  // namespace logging
