// Number and amount columns holding numbers as other programs store them ("12,5",
// "R$ 12,50", "1.500,00", blanks, texts that are no number): aggregates, comparisons,
// searches and sorts read each cell as the number a row read of it gives, and a cell that
// reads as no number as Null.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "db_fixture.h"
#include "platform/core/runtime.h"
#include "platform/database/database.h"

namespace ark::db {
namespace {

using test::ids;

// The same stored form in a number, an amount and a whole-number column, by id.
const char* const kValores =
    "CREATE TABLE valores (id LONG, n DOUBLE, c CURRENCY, l LONG);"
    "CREATE INDEX valores_l ON valores (l);"
    "INSERT INTO valores VALUES (1, 12.5, 12.5, 12.5), (2, '12,5', '12,5', '12,5'),"
    " (3, 'R$ 12,50', 'R$ 12,50', 'R$ 12,50'), (4, '1.500,00', '1.500,00', '1.500,00'),"
    " (5, 1500, 1500, 1500), (6, '', '', ''), (7, 'abc', 'abc', 'abc'), (8, NULL, NULL, NULL),"
    " (9, '3,0', '3,0', '3,0'), (10, 3, 3, 3), (11, '-2,25', '-2,25', '-2,25'),"
    " (12, 'R$ 1.234,56789', 'R$ 1.234,56789', 'R$ 1.234,56789'), (13, '  ', '  ', '  ');";

// What a row read gives for each cell of a column: the number, or none.
std::map<int, std::optional<double>> rowReads(const std::shared_ptr<Database>& db,
                                              const QString& column) {
  std::map<int, std::optional<double>> out;
  Recordset rs(db, QStringLiteral("select * from valores order by id"), QStringLiteral("T"));
  for (; !rs.Eof(); rs.MoveNext()) {
    const Value v = rs.field(column);
    const int id = int(rt::CLng(rs.field(QStringLiteral("id"))));
    out[id] = v.isNull() || v.isText() ? std::nullopt : std::optional<double>(v.number());
  }
  return out;
}

QString literal(double x) {
  return QString::number(x, 'g', 17);
}

TEST(NumberComparisons, EveryStoredFormReadsAsTheNumberARowReadGives) {
  test::DbFile f(QString::fromUtf8(kValores));
  auto db = Database::open(f.path());
  for (const char* name : {"n", "c", "l"}) {
    SCOPED_TRACE(name);
    const QString col = QString::fromLatin1(name);
    const auto reads = rowReads(db, col);
    // The row reads themselves: the texts that convert are numbers, the others stay texts.
    EXPECT_EQ(reads.at(4), 1500.0);
    EXPECT_EQ(reads.at(3), 12.5);
    EXPECT_EQ(reads.at(6), std::nullopt);
    // An amount has four decimals.
    EXPECT_EQ(reads.at(12), col == QLatin1String("c") ? 1234.5679 : 1234.56789);

    double sum = 0, min = 1e300, max = -1e300;
    int count = 0;
    for (const auto& [id, x] : reads)
      if (x) {
        sum += *x;
        min = std::min(min, *x);
        max = std::max(max, *x);
        ++count;
      }
    Recordset agg(db,
                  QStringLiteral("select sum(%1) as s, avg(%1) as a, min(%1) as mi, max(%1) as ma, "
                                 "count(%1) as k from valores")
                      .arg(col),
                  QStringLiteral("T"));
    EXPECT_NEAR(rt::CDbl(agg.field(QStringLiteral("s"))), sum, 1e-6);
    EXPECT_NEAR(rt::CDbl(agg.field(QStringLiteral("a"))), sum / count, 1e-6);
    EXPECT_DOUBLE_EQ(rt::CDbl(agg.field(QStringLiteral("mi"))), min);
    EXPECT_DOUBLE_EQ(rt::CDbl(agg.field(QStringLiteral("ma"))), max);
    // count() counts the cells that hold anything, as "is null" sees only real Nulls.
    EXPECT_EQ(rt::CLng(agg.field(QStringLiteral("k"))), 12);

    // Each comparison against each number, as a record source, a search of an updatable
    // and of a read-only set, and a purge: the rows whose row read meets it.
    struct Op {
      const char* written;
      bool (*meets)(double, double);
    };
    const Op ops[] = {
        {"%1 = %2", [](double a, double b) { return a == b; }},
        {"%1 <> %2", [](double a, double b) { return a != b; }},
        {"%1 > %2", [](double a, double b) { return a > b; }},
        {"%1 <= %2", [](double a, double b) { return a <= b; }},
        {"%1 between %2 and 1500", [](double a, double b) { return a >= b && a <= 1500; }},
        {"%1 in (%2, 3)", [](double a, double b) { return a == b || a == 3; }},
        // A number written as a text is read as the row read reads one ("12,5").
        {"%1 = '%2'", [](double a, double b) { return a == b; }},
    };
    for (const auto& [unused, x] : reads) {
      if (!x) continue;
      for (const Op& op : ops) {
        const QString written = QString::fromUtf8(op.written);
        const QString text = written.arg(
            col, written.contains(QLatin1Char('\'')) ? rt::CStr(Value(*x)) : literal(*x));
        SCOPED_TRACE(text.toStdString());
        QStringList matching;
        for (const auto& [id, y] : reads)
          if (y && op.meets(*y, *x)) matching << QString::number(id);
        {
          Recordset rs(db, QStringLiteral("select id from valores where %1 order by id").arg(text),
                       QStringLiteral("T"));
          EXPECT_EQ(ids(rs), matching.join(QLatin1Char(',')));
        }
        for (const char* source :
             {"select * from valores order by id", "select distinct * from valores order by id"}) {
          Recordset rs(db, QString::fromUtf8(source), QStringLiteral("T"));
          rs.FindFirst(text);
          EXPECT_EQ(rs.NoMatch(), matching.isEmpty()) << source;
          if (!rs.NoMatch())
            EXPECT_EQ(rt::Text(rs.field(QStringLiteral("id"))), matching.first()) << source;
        }
        test::DbFile copy(QString::fromUtf8(kValores));
        Database::open(copy.path())->Execute(QStringLiteral("Delete * from valores where ") + text);
        EXPECT_EQ(copy.query("select count(*) from valores").toInt(), 13 - matching.size());
      }
    }

    // Sorted by the number; cells that are no number sort first, as Null does.
    QList<std::pair<std::optional<double>, int>> order;
    for (const auto& [id, x] : reads) order.append({x, id});
    std::sort(order.begin(), order.end());
    QStringList sorted;
    for (const auto& [x, id] : order) sorted << QString::number(id);
    Recordset rs(db, QStringLiteral("select * from valores order by %1, id").arg(col),
                 QStringLiteral("T"));
    EXPECT_EQ(ids(rs), sorted.join(QLatin1Char(',')));
  }
}

// One search after another on the same set, as a job makes them: each code finds its row
// whether the code is stored as a number or as a text, also when two codes are equal.
TEST(NumberComparisons, RepeatedLookUpsByCodeFindTextCellsToo) {
  test::DbFile f(QStringLiteral(
      "CREATE TABLE bloqueio (codcliente LONG, numnota LONG, id LONG);"
      "CREATE INDEX bloqueio_nota ON bloqueio (codcliente, numnota);"
      "INSERT INTO bloqueio VALUES (1, 1, 1), ('2,0', 5, 2), (3, '3', 3), (5, '5,0', 4),"
      " ('R$ 7', 7, 5), (8, 9, 6);"));
  auto db = Database::open(f.path());
  Recordset rs(db, QStringLiteral("select * from bloqueio order by id"), QStringLiteral("T"));
  const struct {
    int codigo, nota;
    const char* id;  // "" for none
  } cases[] = {{1, 1, "1"}, {2, 5, "2"}, {3, 3, "3"}, {5, 5, "4"}, {7, 7, "5"},
               {8, 9, "6"}, {9, 8, ""},  {2, 2, ""},  {5, 5, "4"}, {1, 1, "1"}};
  for (const auto& c : cases) {
    const QString criteria =
        QStringLiteral("codcliente=%1 And numnota = %2").arg(c.codigo).arg(c.nota);
    rs.FindFirst(criteria);
    EXPECT_EQ(rs.NoMatch() ? QString() : rt::Text(rs.field(QStringLiteral("id"))),
              QString::fromUtf8(c.id))
        << criteria.toStdString();
    Recordset src(db, QStringLiteral("select id from bloqueio where ") + criteria,
                  QStringLiteral("T"));
    EXPECT_EQ(ids(src), QString::fromUtf8(c.id)) << criteria.toStdString();
  }
  // The statement a job prepares for such a look-up still reads the index.
  std::vector<Value> values;
  const QByteArray plan =
      "EXPLAIN QUERY PLAN " +
      db->translateSelect(QStringLiteral("SELECT rowid FROM bloqueio WHERE (codcliente=12 And "
                                         "numnota = 12)"),
                          values)
          .toUtf8();
  EXPECT_EQ(values.size(), 2u);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db->handle(), plan.constData(), -1, &st, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db->handle());
  EXPECT_EQ(sqlite3_bind_parameter_count(st), 2);
  QString detail;
  while (sqlite3_step(st) == SQLITE_ROW)
    detail += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
  sqlite3_finalize(st);
  EXPECT_TRUE(detail.contains(QStringLiteral("INDEX bloqueio_nota"))) << detail.toStdString();
  EXPECT_FALSE(detail.contains(QStringLiteral("SCAN"))) << detail.toStdString();
}

}  // namespace
}  // namespace ark::db
