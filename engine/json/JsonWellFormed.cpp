#include "engine/json/JsonParse.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace engine {

// Well-formed JSON straight into the tree, in place: the start parses about a megabyte of
// content, and nlohmann's SAX path (a token buffer per byte, a moved value per event) was half
// of it. It accepts exactly what nlohmann accepts and builds the same values; anything it does
// not take (bad input, a BOM, numbers past a double, nesting past kFastDepth) goes to nlohmann,
// which then says why or builds the tree, so errors read as they always did.
class JsonTextParser {
 public:
  JsonTextParser(std::string_view text, std::size_t maxDepth)
      : m_p(text.data()), m_end(text.data() + text.size()),
        m_maxDepth(std::min(maxDepth, kFastDepth)) {}

  bool Document(JsonValue& root) {
    SkipSpace();
    if (!Value(root, 0)) return false;
    SkipSpace();
    return m_p == m_end;
  }

 private:
  // Deeper nesting is left to nlohmann's parser, which keeps no native stack per level.
  static constexpr std::size_t kFastDepth = 64;

  void SkipSpace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }

  bool Value(JsonValue& out, std::size_t depth) {
    if (m_p == m_end) return false;
    switch (*m_p) {
      case '{':
        return Object(out, depth + 1);
      case '[':
        return Array(out, depth + 1);
      case '"':
        out.m_kind = JsonKind::String;
        return String(out.m_string);
      case 't':
        out.m_kind = JsonKind::Bool;
        out.m_bool = true;
        return Literal("true");
      case 'f':
        out.m_kind = JsonKind::Bool;
        return Literal("false");
      case 'n':
        return Literal("null");
      default:
        return Number(out);
    }
  }

  bool Literal(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_p) < word.size() ||
        std::memcmp(m_p, word.data(), word.size()) != 0)
      return false;
    m_p += word.size();
    return true;
  }

  // A container's children are parsed into the scratch list of its depth (only one container
  // is open at each depth), then moved once into a list of their exact size: no regrowth.
  bool Object(JsonValue& out, std::size_t depth) {
    if (depth > m_maxDepth) return false;
    out.m_kind = JsonKind::Object;
    ++m_p;
    SkipSpace();
    if (m_p < m_end && *m_p == '}') {
      ++m_p;
      return true;
    }
    std::vector<JsonMember>& members = m_members[depth];
    members.clear();
    for (;;) {
      if (m_p == m_end || *m_p != '"') return false;
      JsonMember& member = members.emplace_back();
      if (!String(member.key)) return false;
      SkipSpace();
      if (m_p == m_end || *m_p != ':') return false;
      ++m_p;
      SkipSpace();
      if (!Value(member.value, depth)) return false;
      SkipSpace();
      if (m_p == m_end) return false;
      if (*m_p == '}') {
        ++m_p;
        out.m_members.reserve(members.size());
        std::move(members.begin(), members.end(), std::back_inserter(out.m_members));
        return true;
      }
      if (*m_p++ != ',') return false;
      SkipSpace();
    }
  }

  bool Array(JsonValue& out, std::size_t depth) {
    if (depth > m_maxDepth) return false;
    out.m_kind = JsonKind::Array;
    ++m_p;
    SkipSpace();
    if (m_p < m_end && *m_p == ']') {
      ++m_p;
      return true;
    }
    std::vector<JsonValue>& items = m_items[depth];
    items.clear();
    for (;;) {
      if (!Value(items.emplace_back(), depth)) return false;
      SkipSpace();
      if (m_p == m_end) return false;
      if (*m_p == ']') {
        ++m_p;
        out.m_items.reserve(items.size());
        std::move(items.begin(), items.end(), std::back_inserter(out.m_items));
        return true;
      }
      if (*m_p++ != ',') return false;
      SkipSpace();
    }
  }

  // The bytes of one well-formed UTF-8 sequence starting at m_p (past ASCII), or 0.
  std::size_t Utf8Length() const {
    const auto* s = reinterpret_cast<const unsigned char*>(m_p);
    const std::size_t left = static_cast<std::size_t>(m_end - m_p);
    auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
      return i < left && s[i] >= lo && s[i] <= hi;
    };
    const unsigned c = s[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
  }

  bool Hex4(unsigned& code) {
    if (m_end - m_p < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = *m_p++;
      unsigned d;
      if (h >= '0' && h <= '9') d = static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') d = static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') d = static_cast<unsigned>(h - 'A' + 10);
      else return false;
      code = code * 16 + d;
    }
    return true;
  }

  // m_p is past the backslash.
  bool Escape(std::string& out) {
    if (m_p == m_end) return false;
    switch (*m_p++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code;
    if (!Hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low;
      if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') return false;
      m_p += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
  }

  // m_p is at the opening quote.
  bool String(std::string& out) {
    const char* run = ++m_p;
    while (m_p < m_end) {
      const auto c = static_cast<unsigned char>(*m_p);
      if (c == '"') {
        out.append(run, m_p);
        ++m_p;
        return true;
      }
      if (c == '\\') {
        out.append(run, m_p);
        ++m_p;
        if (!Escape(out)) return false;
        run = m_p;
      } else if (c < 0x20) {
        return false;
      } else if (c < 0x80) {
        ++m_p;
      } else {
        const std::size_t n = Utf8Length();
        if (n == 0) return false;
        m_p += n;
      }
    }
    return false;
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  bool Number(JsonValue& out) {
    const char* start = m_p;
    if (m_p < m_end && *m_p == '-') ++m_p;
    if (m_p == m_end || !Digit(*m_p)) return false;
    if (*m_p == '0') ++m_p;
    else
      while (m_p < m_end && Digit(*m_p)) ++m_p;
    bool whole = true;
    if (m_p < m_end && *m_p == '.') {
      whole = false;
      ++m_p;
      if (m_p == m_end || !Digit(*m_p)) return false;
      while (m_p < m_end && Digit(*m_p)) ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
      whole = false;
      ++m_p;
      if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
      if (m_p == m_end || !Digit(*m_p)) return false;
      while (m_p < m_end && Digit(*m_p)) ++m_p;
    }
    if (whole) {
      // As nlohmann reads them: int64 when negative, uint64 otherwise (past int64 kept as a
      // double), and a double when neither holds the digits.
      if (*start == '-') {
        std::int64_t v = 0;
        if (auto r = std::from_chars(start, m_p, v); r.ec == std::errc() && r.ptr == m_p) {
          out.m_kind = JsonKind::Int;
          out.m_int = v;
          return true;
        }
      } else {
        std::uint64_t v = 0;
        if (auto r = std::from_chars(start, m_p, v); r.ec == std::errc() && r.ptr == m_p) {
          if (v > static_cast<std::uint64_t>(INT64_MAX)) {
            out.m_kind = JsonKind::Float;
            out.m_float = static_cast<double>(v);
          } else {
            out.m_kind = JsonKind::Int;
            out.m_int = static_cast<std::int64_t>(v);
          }
          return true;
        }
      }
    }
    double d = 0.0;
    if (!ToDouble(start, m_p, d)) return false;  // out of a double's range: nlohmann says so
    out.m_kind = JsonKind::Float;
    out.m_float = d;
    return true;
  }

  // Both round to nearest, as nlohmann's strtod does.
  static bool ToDouble(const char* begin, const char* end, double& d) {
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(begin, end, d);
    return r.ec == std::errc() && r.ptr == end;
#else
    // The web build's library has no floating from_chars: strtod on a copy, with the locale's
    // decimal point as nlohmann puts it in.
    char buffer[64];
    const auto n = static_cast<std::size_t>(end - begin);
    if (n >= sizeof buffer) return false;
    std::memcpy(buffer, begin, n);
    buffer[n] = '\0';
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
      if (char* dot = std::strchr(buffer, '.')) *dot = point;
    char* stop = nullptr;
    errno = 0;
    d = std::strtod(buffer, &stop);
    return errno == 0 && stop == buffer + n;
#endif
  }

  const char* m_p;
  const char* m_end;
  std::size_t m_maxDepth;
  std::vector<JsonMember> m_members[kFastDepth + 1];
  std::vector<JsonValue> m_items[kFastDepth + 1];
};

bool ParseWellFormed(std::string_view text, std::size_t maxDepth, JsonValue& root) {
  root = JsonValue();
  if (JsonTextParser(text, maxDepth).Document(root)) return true;
  root = JsonValue();
  return false;
}

}  // namespace engine
