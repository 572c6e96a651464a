#pragma once
// How the SQL translator and the literal scanner read the literals of the desktop engine's
// dialect: both go through these, so that they always agree on where a literal ends.
#include <QString>

namespace ark::db::detail {

// A digit, ASCII ones told apart without QChar.
inline bool digitChar(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x80 ? u >= '0' && u <= '9' : c.isDigit();
}

// The end of a number whose first character is before p[j]: digits and points, then an
// exponent ("e5", "E+5", "e-5") when one is written; `real` is set by a point after the
// first character or by an exponent.
inline int numberEnd(const QChar* p, int n, int j, bool& real) {
  while (j < n && (digitChar(p[j]) || p[j] == QLatin1Char('.'))) {
    real = real || p[j] == QLatin1Char('.');
    ++j;
  }
  if (j + 1 < n && (p[j] == QLatin1Char('e') || p[j] == QLatin1Char('E')) &&
      (digitChar(p[j + 1]) ||
       ((p[j + 1] == QLatin1Char('+') || p[j + 1] == QLatin1Char('-')) && j + 2 < n &&
        digitChar(p[j + 2])))) {
    real = true;
    j += 2;
    while (j < n && digitChar(p[j])) ++j;
  }
  return j;
}

// The quote closing a text opened by `quote` before sql[from], a doubled quote standing for
// one inside it (`doubled` is set when one is there); -1 when the text is not closed.
inline int closingQuote(const QString& sql, int from, QChar quote, bool& doubled) {
  const int n = sql.size();
  int j = from;
  for (;;) {
    const qsizetype q = sql.indexOf(quote, j);
    if (q < 0) return -1;
    j = int(q);
    if (j + 1 < n && sql[j + 1] == quote) {
      doubled = true;
      j += 2;
      continue;
    }
    return j;
  }
}

// A `#m/d/yyyy#` date literal at sql[i] (blanks allowed inside the marks): true with its
// parts and `end` after it, whether or not the parts make a valid date. `lookedAhead` is
// set when telling needed a look past where the literal would end (none is there, or the
// text holds characters outside ASCII there).
bool dateLiteralAt(const QString& sql, int i, int& end, int& y, int& m, int& d,
                   bool& lookedAhead);

// "YYYY-MM-DD 00:00:00" of a valid date, as canonicalDateTime writes it: what a date
// literal stands for.
QString canonicalDay(int y, int m, int d);

}  // namespace ark::db::detail
