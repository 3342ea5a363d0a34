/*
 * Parses the mapping list one character at a time with a state machine over a line's fields, so a
 * line may span chunks of any size. Take moves between fields, and a line feed or Finish calls
 * EndLine. EndLine hands a complete mapping to the visitor, and Reset then clears the state for
 * the next line. Once the visitor returns false, m_stopped stays set and later bytes are ignored.
 */
#include "platform/dbghelp/MapsParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

bool MapsParser::Feed(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count && !m_stopped; ++i) Take(bytes[i]);
    return !m_stopped;
}

bool MapsParser::Finish() {
    // A pending line with any field begun still counts. After a final line feed the state is back
    // at Start with no digits, so no line is sent twice.
    if (!m_stopped && (m_field != Field::Start || m_digits > 0)) EndLine();
    return !m_stopped;
}

void MapsParser::Reset() {
    m_field = Field::Start;
    m_mapping = MemoryMapping();
    m_digits = 0;
    m_permIndex = 0;
    m_path[0] = 0;
}

bool MapsParser::AddHexDigit(std::uintptr_t& value, char c) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
    else
        return false;
    // m_digits counts this field's digits. With an 8-byte uintptr_t the 17th digit is refused, so
    // the shift never drops high bits.
    if (++m_digits > 2 * sizeof(std::uintptr_t)) return false;
    value = (value << 4) | digit;
    return true;
}

void MapsParser::Take(char c) {
    if (c == '\n') {
        EndLine();
        return;
    }
    switch (m_field) {
        case Field::Start:
            if (c == '-' && m_digits > 0) {
                m_field = Field::End;
                m_digits = 0;
            } else if (!AddHexDigit(m_mapping.start, c)) {
                m_field = Field::Skip;
            }
            break;
        case Field::End:
            if (c == ' ' && m_digits > 0) {
                m_field = Field::Perms;
                m_digits = 0;
            } else if (!AddHexDigit(m_mapping.end, c)) {
                m_field = Field::Skip;
            }
            break;
        case Field::Perms:
            // Four flag letters such as "r-xp" and then a space move on to the offset. A space
            // before the third letter, or a fifth letter, drops the line.
            if (c == ' ' && m_permIndex >= 3) {
                m_field = Field::Offset;
            } else {
                if (m_permIndex == 0) m_mapping.readable = c == 'r';
                if (m_permIndex == 1) m_mapping.writable = c == 'w';
                if (m_permIndex == 2) m_mapping.executable = c == 'x';
                if (++m_permIndex > 4 || c == ' ') m_field = Field::Skip;
            }
            break;
        case Field::Offset:
            if (c == ' ' && m_digits > 0) {
                m_field = Field::Device;
            } else if (!AddHexDigit(m_mapping.offset, c)) {
                m_field = Field::Skip;
            }
            break;
        case Field::Device:
            if (c == ' ') m_field = Field::Inode;
            break;
        case Field::Inode:
            if (c == ' ') m_field = Field::Gap;
            break;
        case Field::Gap:
            if (c == ' ') break;
            m_field = Field::Path;
            [[fallthrough]];
        case Field::Path:
            // A longer path is cut; the rest of the line is still read past.
            if (m_mapping.pathLength < kMaxPath) m_path[m_mapping.pathLength++] = c;
            break;
        case Field::Skip:
            break;
    }
}

void MapsParser::EndLine() {
    // Inode counts when the line ends right after the inode number, and Gap is an anonymous
    // mapping with no path. An empty or inverted range is dropped.
    const bool complete = m_field == Field::Gap || m_field == Field::Path || m_field == Field::Inode;
    if (complete && m_mapping.end > m_mapping.start) {
        m_path[m_mapping.pathLength] = 0;
        // path points into m_path, which the next line overwrites, so a visitor must copy it to
        // keep it.
        m_mapping.path = m_path;
        if (!m_visitor(m_mapping, m_user)) m_stopped = true;
    }
    Reset();
}

bool ForEachMapping(MapsParser::Visitor visitor, void* user) {
    const int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    MapsParser parser(visitor, user);
    char chunk[1024];
    bool going = true;
    while (going) {
        const ssize_t n = read(file, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        going = parser.Feed(chunk, static_cast<std::size_t>(n));
    }
    // Returns true once the file has opened, however the reading ended.
    if (going) parser.Finish();
    close(file);
    return true;
}

}  // namespace Platform
