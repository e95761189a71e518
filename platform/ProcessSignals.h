#pragma once

// Signals that would end the program where a failed call is what it needs.

// Ignores, for the whole process, the signals by which the system ends a program that writes
// beyond its file-size limit (SIGXFSZ) or into a pipe nobody reads any more (SIGPIPE): the
// write then fails with "File too large" or "Broken pipe", which the program reports, and the
// window with its unsaved changes stays. Called first thing at start-up. (Programs started
// from the process would inherit the ignoring; the editor starts none.)
void IgnoreWriteFailureSignals() noexcept;
