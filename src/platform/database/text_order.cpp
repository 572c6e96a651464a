// Texts compared as the desktop engine compares them: without regard to letter case or
// accents ("ação" = "AÇÃO"), in dictionary order ("ágata", "Bruno", "zeca"). Registered on
// each connection as a collation and as the LIKE operator.
#include <QChar>
#include <algorithm>
#include <optional>
#include <array>
#include <vector>

#include "platform/database/internal.h"

namespace ark::db::detail {

namespace {
// The base letter of a character, case folded; 0 for a combining accent, which is skipped.
char32_t foldSlow(char32_t c) {
  if (QChar::category(c) == QChar::Mark_NonSpacing) return 0;
  for (int guard = 0; guard < 4 && QChar::decompositionTag(c) == QChar::Canonical; ++guard) {
    const QString d = QChar::decomposition(c);
    if (d.isEmpty()) break;
    c = d.at(0).isHighSurrogate() && d.size() > 1 ? QChar::surrogateToUcs4(d.at(0), d.at(1))
                                                  : d.at(0).unicode();
  }
  return QChar::toCaseFolded(c);
}

char32_t fold(char32_t c) {
  static const auto table = [] {
    std::array<char32_t, 0x250> t{};
    for (char32_t i = 0; i < t.size(); ++i) t[i] = foldSlow(i);
    return t;
  }();
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return c < table.size() ? table[c] : foldSlow(c);
}

// The characters of Windows-1252's bytes 0x80 to 0x9F; its five unassigned bytes stand
// for the control characters of the same number, so that every byte reads back as itself.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t fromWindows1252(unsigned char b) {
  return b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : char16_t(b);
}

// Reads a stored text one character at a time: UTF-8, or Windows-1252 for a text that is
// not valid UTF-8.
class Reader {
 public:
  Reader(const char* s, int n, bool windows1252)
      : p_(reinterpret_cast<const unsigned char*>(s)), end_(p_ + n), windows1252_(windows1252) {}
  // The next folded character; false at the end.
  bool next(char32_t& out) {
    while (p_ < end_) {
      const char32_t f = fold(decode());
      if (f) {
        out = f;
        return true;
      }
    }
    return false;
  }

 private:
  char32_t decode() {
    const unsigned char b = *p_++;
    if (b < 0x80) return b;
    if (windows1252_) return fromWindows1252(b);
    int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (more < 0 || end_ - p_ < more) return 0x110000 + b;
    char32_t c = b & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
      if ((p_[i] & 0xC0) != 0x80) return 0x110000 + b;
      c = (c << 6) | (p_[i] & 0x3F);
    }
    p_ += more;
    return c;
  }
  const unsigned char* p_;
  const unsigned char* end_;
  const bool windows1252_;
};

std::vector<char32_t> folded(const char* s, int n) {
  std::vector<char32_t> out;
  out.reserve(n);
  Reader r(s, n, !isUtf8(s, n));
  char32_t c;
  while (r.next(c)) out.push_back(c);
  return out;
}

int collate(void*, int an, const void* a, int bn, const void* b) {
  return compareTexts(static_cast<const char*>(a), an, static_cast<const char*>(b), bn);
}

// "*" or "%" any run of characters, "?" or "_" any one character; everything else itself.
bool matches(const std::vector<char32_t>& text, const std::vector<char32_t>& pattern) {
  size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
  auto any = [](char32_t c) { return c == '*' || c == '%'; };
  auto one = [](char32_t c) { return c == '?' || c == '_'; };
  while (t < text.size()) {
    if (p < pattern.size() && any(pattern[p])) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (one(pattern[p]) || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && any(pattern[p])) ++p;
  return p == pattern.size();
}

// like(pattern, value), the function behind "value LIKE pattern".
void like(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
    return sqlite3_result_null(ctx);
  auto text = [](sqlite3_value* v) {
    const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return folded(s, sqlite3_value_bytes(v));
  };
  const auto pattern = text(argv[0]);
  sqlite3_result_int(ctx, matches(text(argv[1]), pattern) ? 1 : 0);
}
}  // namespace

bool isUtf8(const char* s, int bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  const auto* end = p + bytes;
  while (p < end) {
    const unsigned char b = *p++;
    if (b < 0x80) continue;
    int more;
    char32_t c, least;
    if (b >= 0xC2 && b <= 0xDF) {
      more = 1, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
      more = 2, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
      more = 3, c = b & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      c = (c << 6) | (*p & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  }
  return true;
}

QString windows1252(const char* s, int bytes) {
  QString out(bytes, Qt::Uninitialized);
  QChar* d = out.data();
  for (int i = 0; i < bytes; ++i) d[i] = QChar(fromWindows1252(static_cast<unsigned char>(s[i])));
  return out;
}

bool toWindows1252(const QString& text, char* out) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    int b = u < 0x80 || (u >= 0xA0 && u <= 0xFF) ? int(u) : -1;
    for (int i = 0; b < 0 && i < 32; ++i)
      if (kWindows1252[i] == u) b = 0x80 + i;
    if (b < 0) return false;
    *out++ = char(b);
  }
  return true;
}

Value storedText(const char* s, int bytes) {
  QString text = QString::fromUtf8(s, bytes);
  // Only a text with a replacement character can have been invalid.
  if (!text.contains(QChar::ReplacementCharacter) || isUtf8(s, bytes)) return Value(text);
  return Value::windows1252Text(windows1252(s, bytes));
}

int compareTexts(const char* a, int aBytes, const char* b, int bBytes) {
  // Sorts compare texts that mostly share a beginning: bytes alike stand for characters
  // alike, so the comparison starts where they first differ, backed up to the start of a
  // character in both (a byte that is not a continuation byte always starts one).
  auto continues = [](const char* s, int bytes, int i) {
    return i < bytes && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
  };
  const int n = std::min(aBytes, bBytes);
  int k = 0;
  bool wide = false;  // the shared beginning has a byte beyond ASCII
  while (k < n && a[k] == b[k]) wide = static_cast<unsigned char>(a[k++]) >= 0x80 || wide;
  while (k > 0 && (continues(a, aBytes, k) || continues(b, bBytes, k))) --k;
  // Beyond ASCII the bytes stand for the letters of each text's own encoding: a shared
  // beginning is the same letters only when both texts have the same one.
  std::optional<bool> aUtf8, bUtf8;
  if (wide) {
    aUtf8 = isUtf8(a, aBytes);
    bUtf8 = isUtf8(b, bBytes);
    if (*aUtf8 != *bUtf8) k = 0;
  }
  // Plain ASCII needs no decoding; NUL, which the reader passes over, goes to it.
  for (; k < n; ++k) {
    const unsigned char ca = static_cast<unsigned char>(a[k]);
    const unsigned char cb = static_cast<unsigned char>(b[k]);
    if (ca >= 0x80 || cb >= 0x80 || ca == 0 || cb == 0) break;
    const unsigned char fa = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
    const unsigned char fb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
    if (fa != fb) return fa < fb ? -1 : 1;
  }
  if (!aUtf8) {
    aUtf8 = isUtf8(a, aBytes);
    bUtf8 = isUtf8(b, bBytes);
  }
  a += k;
  b += k;
  aBytes -= k;
  bBytes -= k;
  Reader ra(a, aBytes, !*aUtf8), rb(b, bBytes, !*bUtf8);
  for (;;) {
    char32_t ca, cb;
    const bool ha = ra.next(ca), hb = rb.next(cb);
    if (!ha || !hb) return ha ? 1 : hb ? -1 : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

void registerTextOrder(sqlite3* db) {
  sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
  sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like,
                             nullptr, nullptr, nullptr);
}

}  // namespace ark::db::detail
