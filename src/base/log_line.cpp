#include "base/log_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/utf.h"

namespace {

constexpr const char* kHidden = "<hidden>";
constexpr std::size_t kHexRunHidden = 32;

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Hex runs long enough to be a digest or a key.
std::string HideHexRuns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && IsHexDigit(text[end])) ++end;
        if (end - i >= kHexRunHidden) {
            out += kHidden;
            i = end;
        } else if (end > i) {
            out.append(text, i, end - i);
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// "scheme://user:pass@host" -> "scheme://<hidden>@host": the user part ends
// at the last "@" before the end of the authority.
std::string HideAddressUsers(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("://"); at != std::string::npos; at = text.find("://", from)) {
        const std::size_t authority = at + 3;
        std::size_t end = authority;
        while (end < text.size() && std::strchr("/?# \t\r\n\"'<>", text[end]) == nullptr) ++end;
        const std::size_t user = text.rfind('@', end == 0 ? 0 : end - 1);
        out.append(text, from, authority - from);
        if (user != std::string::npos && user >= authority && user < end) {
            out += kHidden;
            from = user;
        } else {
            from = authority;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}

// Escapes controls, quotes and backslashes; bytes of broken UTF-8 as \xNN.
std::string Escaped(const std::string& text) {
    const bool validUtf8 = IsValidUtf8(text);
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') (out += '\\') += c;
        else if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && !validUtf8)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Cuts to `limit` bytes without splitting a UTF-8 sequence.
std::string Cut(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

bool NeedsQuotes(const std::string& value) {
    return value.empty() || value.find_first_of(" \"=\\") != std::string::npos;
}

}  // namespace

bool IsSecretKey(const char* key) {
    static const char* const secrets[] = {"password", "hash", "clipboard", "account", "authorization"};
    std::string lower(key ? key : "");
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* secret : secrets) {
        if (lower.find(secret) != std::string::npos) return true;
    }
    return false;
}

std::string HiddenSecrets(const std::string& text) { return HideHexRuns(HideAddressUsers(text)); }

std::string LogValue(const std::string& text) {
    const std::string value = Escaped(Cut(HiddenSecrets(text), kLogValueLimit));
    return NeedsQuotes(value) ? "\"" + value + "\"" : value;
}

std::string FormatLogLine(const LogTime& time, const char* thread, const char* event,
                          std::initializer_list<LogField> fields) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d [", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, time.millis);
    std::string line = stamp;
    line += thread ? thread : "unnamed";
    line += "] ";
    line += event ? event : "";
    bool first = true;
    for (const LogField& field : fields) {
        line += first ? ": " : " ";
        first = false;
        line += field.key;
        line += '=';
        line += IsSecretKey(field.key) ? kHidden : LogValue(field.value);
    }
    line += "\r\n";
    return line;
}

std::string OldLogPath(const std::string& logPath, int index) {
    if (index <= 0) return logPath;
    const std::size_t slash = logPath.find_last_of("\\/");
    const std::size_t dot = logPath.rfind('.');
    const std::string number = "." + std::to_string(index);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return logPath + number;
    return logPath.substr(0, dot) + number + logPath.substr(dot);
}
