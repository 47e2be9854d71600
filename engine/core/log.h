#pragma once
// The engine's one diagnostic log, t4klog.txt in the working directory. Every message
// is a complete open, append and close, so it is on disk when the call returns.

// Truncates t4klog.txt and writes the banner with the local date and time.
void t4kLogStart();

// Appends one printf-style message exactly as formatted (cut to 1023 characters).
// Returns 0 when the file could not be opened; the message is then lost.
int t4kLogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
