#pragma once
// The engine's one diagnostic log, t4klog.txt in the working directory. Every message
// is a complete open, append and close, so it is on disk when the call returns.

// Truncates t4klog.txt and writes the banner with the local date and time, then the
// messages held since t4kLogHold, in order.
void t4kLogStart();

// Appends one printf-style message exactly as formatted (cut to 1023 characters).
// Returns 0 when the file could not be opened; the message is then lost.
int t4kLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// From now until t4kLogStart (or t4kLogReleaseHeld), messages are kept in memory instead
// of being written, so that the truncation at the start does not erase them: for what
// runs before the log is started. At most 256 messages are kept; later ones are counted.
void t4kLogHold();
// Appends the held messages to the log as it is and stops holding (for a start-up that
// ends before the log was started).
void t4kLogReleaseHeld();
