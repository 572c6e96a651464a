// How the SQL translator and the literal scanner read the literals of the dialect.
#include "platform/database/literals.h"

#include <QRegularExpression>

#include "platform/database/internal.h"

namespace ark::db::detail {

namespace {
// A `#m/d/yyyy#` date at sql[i] (blanks allowed inside the marks). 1 when read (`end`
// after it), 0 when none is there, -1 when the text holds something only the regular
// expression can judge (a character outside ASCII).
int asciiDateLiteral(const QString& sql, int i, int& end, int& y, int& m, int& d) {
  const int n = sql.size();
  int k = i + 1;
  auto blank = [](char16_t u) { return u == ' ' || (u >= '\t' && u <= '\r'); };
  auto number = [&](int minDigits, int maxDigits, int& out) {
    out = 0;
    int count = 0;
    while (k < n && count < maxDigits) {
      const char16_t u = sql[k].unicode();
      if (u >= 0x80) return -1;
      if (u < '0' || u > '9') break;
      out = out * 10 + (u - '0');
      ++k;
      ++count;
    }
    return count >= minDigits ? 1 : 0;
  };
  auto skipBlanks = [&] {
    while (k < n) {
      const char16_t u = sql[k].unicode();
      if (u >= 0x80) return -1;
      if (!blank(u)) break;
      ++k;
    }
    return 1;
  };
  auto mark = [&](char16_t want) {
    if (k >= n) return 0;
    const char16_t u = sql[k].unicode();
    if (u >= 0x80) return -1;
    if (u != want) return 0;
    ++k;
    return 1;
  };
  int r;
  if ((r = skipBlanks()) != 1) return r;
  if ((r = number(1, 2, m)) != 1) return r;
  if ((r = mark('/')) != 1) return r;
  if ((r = number(1, 2, d)) != 1) return r;
  if ((r = mark('/')) != 1) return r;
  if ((r = number(4, 4, y)) != 1) return r;
  if ((r = skipBlanks()) != 1) return r;
  if ((r = mark('#')) != 1) return r;
  end = k;
  return 1;
}

}  // namespace

bool dateLiteralAt(const QString& sql, int i, int& end, int& y, int& m, int& d,
                   bool& lookedAhead) {
  int read = asciiDateLiteral(sql, i, end, y, m, d);
  if (read != 1) lookedAhead = true;  // how far depends on what follows
  if (read < 0) {
    static const QRegularExpression dateLiteral(
        QStringLiteral("\\G#\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*#"));
    auto match = dateLiteral.match(sql, i, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
    read = match.hasMatch() ? 1 : 0;
    if (read) {
      y = match.captured(3).toInt();
      m = match.captured(1).toInt();
      d = match.captured(2).toInt();
      end = int(match.capturedEnd());
    }
  }
  return read != 0;
}

// "YYYY-MM-DD 00:00:00" of a valid date, as canonicalDateTime writes it.
QString canonicalDay(int y, int m, int d) {
  char text[19];
  writeCanonical(text, y, m, d, 0, 0, 0);
  return QString::fromLatin1(text, 19);
}


}  // namespace ark::db::detail
