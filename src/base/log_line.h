// The text of the program's log ("liftorn.log"): one line per event, the
// rule that keeps secrets out of it, and the names of its older files. Free
// of Win32; base/event_log.h writes the lines.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// The log is started afresh at this size; the previous files move one place
// down ("liftorn.1.log" is the newest old one) and the oldest goes.
inline constexpr std::size_t kLogRotateBytes = 1024 * 1024;
inline constexpr int kOldLogFiles = 3;
// A value longer than this is cut (a reason text, a file name).
inline constexpr std::size_t kLogValueLimit = 300;

struct LogTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, millis = 0;
};

// One detail of an event, "key=value". Keys are the program's own words.
struct LogField {
    const char* key;
    std::string value;
};

// "2024-05-01 12:34:56.789 [worker] upload end: name="a b.png" size=1234"
// and a CRLF. Every value passes through LogValue; the event's own text is
// the program's and is taken as it is.
std::string FormatLogLine(const LogTime& time, const char* thread, const char* event,
                          std::initializer_list<LogField> fields);

// A value as the log shows it: secrets hidden (HiddenSecrets), control
// characters and bytes that are not UTF-8 escaped ("\n", "\x01"), cut to
// kLogValueLimit bytes, and quoted when empty or holding spaces, quotes or
// "=".
std::string LogValue(const std::string& text);

// What the log never holds: a run of 32 or more hexadecimal digits (the
// password's SHA-1 digest is 40 of them) and the user part of an address
// ("http://user:secret@host" keeps only "http://<hidden>@host") become
// "<hidden>". Keys that name a secret ("password", "hash", "clipboard", the
// account sent with uploads) never show their value at all.
std::string HiddenSecrets(const std::string& text);
bool IsSecretKey(const char* key);

// "C:\\data\\liftorn.log" and 2 give "C:\\data\\liftorn.2.log"; 0 gives the
// path itself.
std::string OldLogPath(const std::string& logPath, int index);
