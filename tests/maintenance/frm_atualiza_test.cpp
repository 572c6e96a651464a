/*
 * Tests the frm_atualiza maintenance job against a fresh PRAXEL database that each test builds
 * from a schema and rows. The test runs the job through showMaintenanceWindow, reads columns back,
 * and checks the step and status texts that the pump hook recorded. The fixture holds a settable
 * clock set to noon on kToday, so ages, the purge cutoff and the stamp the job writes to
 * parametros do not change between runs. make() must come before run(), because col() and the
 * value checks read the database that make() created.
 */
#include "maintenance/frm_atualiza.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <algorithm>

#include "maintenance/maintenance_runner.h"
#include "platform/core/clock.h"
#include "platform/desktop/pointer.h"
#include "praxel_fixture.h"

namespace ark::maintenance {
namespace {

using test::BusinessDb;

// Ages, day() offsets and the fixture clock are all relative to this date.
const QDate kToday(2026, 12, 10);
// Traced from 15/03/1990 to 10/12/2026: 36 years brings it to 15/03/2026, 8 months to 15/11/2026,
// and the 30 days of November leave 25 days to 10/12.
const QString kAge1990 = QStringLiteral("36 Ano(s) 8 Mês(es) 25 Dia(s)");  // born 15/03/1990

// A date `days` from today as the engine stores it.
QString day(int days) {
  // Returns a quoted SQL literal ready to splice into VALUES, e.g. day(-1) yields '2026-12-09
  // 00:00:00' with its quotes.
  return QLatin1Char('\'') + kToday.addDays(days).toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral(" 00:00:00'");
}

// The PRAXEL job on a fresh database with the clock at 10/12/2026 12:00:00; the message
// pumps record each new text of the step and status labels.
class PraxelJob : public ::testing::Test {
 protected:
  // The clock is declared before scoped, so it is built before ScopedClock installs it and
  // destroyed after it is uninstalled.
  SettableClock clock{QDateTime(kToday, QTime(12, 0))};
  ScopedClock scoped{clock};
  std::unique_ptr<BusinessDb> db;
  QStringList steps, statuses;

  void make(const QString& data, const QString& schema = QString::fromLatin1(test::kPraxelSchema)) {
    // The old database is released first, so two BusinessDb objects for the same praxel.mdb never
    // exist at once.
    db.reset();
    db = std::make_unique<BusinessDb>(QStringLiteral("praxel.mdb"), schema + data);
  }
  // Prepends the one parametros row, with retention diasAgenda, control number 7 and the previous
  // stamp 01/12/2026 03:00:00, which the failure test expects to survive.
  void make(const QString& data, int diasAgenda) {
    make(QStringLiteral("INSERT INTO parametros VALUES (%1, 7, '01/12/2026', '03:00:00');")
             .arg(diasAgenda) +
         data);
  }

  // Clears the recordings, runs the whole job modally and returns its outcome without asserting,
  // so tests can check failures.
  JobOutcome run() {
    steps.clear();
    statuses.clear();
    MaintenanceRunner::pumpHook = [this](const MaintenanceRunner& w) {
      // A text is recorded only when it differs from the last one, so repeated pumps of the same
      // label add one entry.
      if (steps.isEmpty() || steps.last() != w.stepLabel->text()) steps << w.stepLabel->text();
      if (statuses.isEmpty() || statuses.last() != w.statusLabel->text())
        statuses << w.statusLabel->text();
    };
    const JobOutcome out = showMaintenanceWindow(QStringLiteral("frm_atualiza"));
    // The hook captures this fixture, so it is cleared before the fixture can go away.
    MaintenanceRunner::pumpHook = nullptr;
    // Flushes the window's deferred deletion, after which MaintenanceRunner::loaded reports no
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
  }
  void runCompleted() {
    const JobOutcome out = run();
    ASSERT_TRUE(out.completed) << out.reason.toStdString();
  }
  QStringList col(const QString& sql) const { return db->rows(sql); }
};

// Birth dates stored as ISO datetime or as dd/MM/yyyy text both yield the age. NULL or unparsable
// dates leave the old idade as it was ("sem data", "y").
TEST_F(PraxelJob, AgesAreWrittenForValidBirthDatesOnly) {
  make(
      "INSERT INTO paciente VALUES ('001', 'Ana', '1990-03-15 00:00:00', 'antiga');"
      "INSERT INTO paciente VALUES ('002', 'Bia', NULL, 'sem data');"
      "INSERT INTO paciente VALUES ('003', 'Caio', '15/03/1990', 'x');"
      "INSERT INTO paciente VALUES ('004', 'Duda', 'ontem', 'y');",
      30);
  runCompleted();
  EXPECT_EQ(col("SELECT idade FROM paciente ORDER BY cpf"),
            QStringList({kAge1990, "sem data", kAge1990, "y"}));
  EXPECT_EQ(steps.value(0), "Etapa 01 de 06");
  // Before step 1 sets its text, the status holds "Aguarde... " with a trailing space.
  EXPECT_EQ(statuses.value(0), "Aguarde... ");
  EXPECT_TRUE(statuses.contains("Aguarde... Atualizando Idade dos Pacientes no Cadastro/Agenda"));
}

// Only patients whose nome is NULL or empty get a name. It comes from the first agenda row with
// the same cpf in insertion order, not in date order: 111 gets the row dated day 5, not day 1.
TEST_F(PraxelJob, MissingNamesComeFromTheFirstAgendaRowInTableOrder) {
  make(
      "INSERT INTO paciente VALUES ('111', NULL, NULL, '0');"
      "INSERT INTO paciente VALUES ('222', '', NULL, '0');"
      "INSERT INTO paciente VALUES ('333', NULL, NULL, '0');"
      "INSERT INTO paciente VALUES (NULL, NULL, NULL, '0');"
      "INSERT INTO paciente VALUES ('12''3', NULL, NULL, '0');"
      "INSERT INTO paciente VALUES ('444', 'Já Tem', NULL, '0');"
      "INSERT INTO agenda VALUES (0, 9, " +
          day(5) +
          ", NULL, '111', 'Maria da Silva', 'x');"
          "INSERT INTO agenda VALUES (0, 1, " +
          day(1) +
          ", NULL, '111', 'Maria S.', 'x');"
          "INSERT INTO agenda VALUES (0, 1, " +
          day(1) +
          ", NULL, '222', 'Davi D''Ávila', 'x');"
          "INSERT INTO agenda VALUES (0, 1, " +
          day(2) +
          ", NULL, '', 'Sem CPF', 'x');"
          "INSERT INTO agenda VALUES (0, 1, " +
          day(2) +
          ", NULL, '12''3', 'O''Neil', 'x');"
          "INSERT INTO agenda VALUES (0, 1, " +
          day(2) + ", NULL, '444', 'Outro Nome', 'x');",
      30);
  runCompleted();
  // 333 has no agenda row and stays NULL. The NULL-cpf patient takes the name from the row whose
  // cpf is empty. Apostrophes in the cpf and the name pass through the job's statements intact.
  // 444 keeps its own name.
  EXPECT_EQ(col("SELECT ifnull(cpf, 'nulo') || ':' || ifnull(nome, 'nulo') FROM paciente"),
            QStringList({"111:Maria da Silva", "222:Davi D'Ávila", "333:nulo", "nulo:Sem CPF",
                         "12'3:O'Neil", "444:Já Tem"}));
  EXPECT_TRUE(statuses.contains("Aguarde... Verificando Nome de Pacientes."));
  EXPECT_TRUE(statuses.contains("Aguarde... Gravando Nome do Paciente: O'Neil"));
}

// Free slots (no cpf or name) dated before today are deleted. Slots from today onward are kept.
// Booked rows older than the retention are deleted: at 30 days, day -30 stays while -31 and -400
// go. Rows with NULL or unparsable dates are kept.
TEST_F(PraxelJob, PastFreeSlotsAndRowsOlderThanTheRetentionAreDeleted) {
  // codmedico names each row.
  const QString agenda =
      "INSERT INTO agenda VALUES (0, 1, " + day(-1) +
      ", NULL, NULL, NULL, NULL);"  // free, yesterday
      "INSERT INTO agenda VALUES (0, 2, " +
      day(0) +
      ", NULL, NULL, NULL, NULL);"  // free, today
      "INSERT INTO agenda VALUES (0, 3, " +
      day(3) +
      ", NULL, NULL, NULL, NULL);"  // free, later
      "INSERT INTO agenda VALUES (0, 4, " +
      day(-30) +
      ", NULL, '1', 'Ana', NULL);"  // 30 days old
      "INSERT INTO agenda VALUES (0, 5, " +
      day(-31) +
      ", NULL, '1', 'Ana', NULL);"  // 31 days old
      "INSERT INTO agenda VALUES (0, 6, " +
      day(-400) +
      ", NULL, '1', 'Ana', NULL);"                                               // a year old
      "INSERT INTO agenda VALUES (0, 7, NULL, NULL, '1', 'Ana', NULL);"          // no date
      "INSERT INTO agenda VALUES (0, 8, 'a combinar', NULL, '1', 'Ana', NULL);"  // no date
      "INSERT INTO agenda VALUES (0, 9, " +
      day(20) + ", NULL, '1', 'Ana', NULL);";  // ahead
  // A NULL retention deletes nothing by age, and its status text shows nothing between "de" and
  // "Dias".
  const struct {
    QString dias;
    QStringList kept;
    QString status;
  } cases[] = {
      {"30",
       {"2", "3", "4", "7", "8", "9"},
       "Aguarde... Excluindo Registros da Agenda Há Mais de 30 Dias."},
      {"NULL",
       {"2", "3", "4", "5", "6", "7", "8", "9"},
       "Aguarde... Excluindo Registros da Agenda Há Mais de  Dias."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dias.toStdString());
    // Each case builds a new database, so the second case does not see rows the first case
    // deleted.
    make("INSERT INTO parametros VALUES (" + c.dias + ", 7, '01/12/2026', '03:00:00');" + agenda);
    runCompleted();
    EXPECT_EQ(col("SELECT codmedico FROM agenda ORDER BY codmedico"), c.kept);
    EXPECT_TRUE(statuses.contains("Aguarde... Excluindo Registros da Agenda."))
        << statuses.join('\n').toStdString();
    EXPECT_TRUE(statuses.contains(c.status)) << statuses.join('\n').toStdString();
    // After numbering the kept rows 1..n the control holds n+1, e.g. 6 kept gives 7.
    EXPECT_EQ(db->value("SELECT controle_agenda FROM parametros"),
              QString::number(c.kept.size() + 1));
  }
}

// Every agenda row is renumbered from 1 by doctor, date and time, whatever order it was inserted
// in.
TEST_F(PraxelJob, TheWholeAgendaIsNumberedInDoctorDateAndTimeOrder) {
  // 150 distinct (doctor, date, time) rows, inserted out of order.
  QString data = "BEGIN;";
  for (int i = 0; i < 150; ++i) {
    // 7 and 150 share no factor, so k takes each value 0..149 once. k = 15·h + 3·d + m with d in
    // 0..4 and m in 0..2 makes each (doctor m+1, day d, hour 8+h) triple distinct; e.g. k=22 is
    // doctor 2, day 2, 09:00.
    const int k = (i * 7) % 150;
    data += QStringLiteral(
                "INSERT INTO agenda VALUES (NULL, %1, %2, '1899-12-30 %3:00:00', '', 'Paciente', "
                "NULL);")
                .arg(k % 3 + 1)
                .arg(day((k / 3) % 5))
                .arg(8 + k / 15, 2, 10, QLatin1Char('0'));
  }
  make(data + "COMMIT;", 30);
  runCompleted();
  QStringList expected;
  for (int i = 1; i <= 150; ++i) expected << QString::number(i);
  EXPECT_EQ(col("SELECT contador FROM agenda ORDER BY codmedico, data, hora"), expected);
  EXPECT_EQ(db->value("SELECT controle_agenda FROM parametros"), "151");
  // Each row's text carries the number the next row would take, so 150 texts run from 00002 to
  // 00151 against a total of 00150.
  const QStringList counters = statuses.filter("Refazendo");
  ASSERT_EQ(counters.size(), 150);
  EXPECT_EQ(counters.first(), "Aguarde... Refazendo Controle da Agenda. 00002 de 00150");
  EXPECT_EQ(counters.last(), "Aguarde... Refazendo Controle da Agenda. 00151 de 00150");
  EXPECT_EQ(steps.last(), "Etapa 06 de 06");
  // The stamp is the clock's time, written as dd/MM/yyyy and HH:mm:ss.
  EXPECT_EQ(db->rows("SELECT data_atualizacao, hora_atualizacao FROM parametros"),
            QStringList({"10/12/2026|12:00:00"}));
}

// Only agenda rows whose idade is exactly '0' take the patient's age. A cpf padded with spaces
// still matches (row 2). Empty, NULL and unknown cpfs keep '0'. NULL and 'abc' are left alone. The
// patient's own '0' was replaced by the age before the copy.
TEST_F(PraxelJob, AgendaAgesAreCopiedWhereTheyEqualZero) {
  const QString patients =
      "INSERT INTO paciente VALUES ('001', 'Ana', '1990-03-15 00:00:00', '0');";
  const QString rows = "INSERT INTO agenda VALUES (0, 1, " + day(1) +
                       ", NULL, '001', 'Ana', '0');"
                       "INSERT INTO agenda VALUES (0, 2, " +
                       day(1) +
                       ", NULL, ' 001 ', 'Ana', '0');"
                       "INSERT INTO agenda VALUES (0, 3, " +
                       day(1) +
                       ", NULL, '', 'Sem CPF', '0');"
                       "INSERT INTO agenda VALUES (0, 4, " +
                       day(1) +
                       ", NULL, NULL, 'Nulo', '0');"
                       "INSERT INTO agenda VALUES (0, 5, " +
                       day(1) +
                       ", NULL, '001', 'Ana', NULL);"
                       "INSERT INTO agenda VALUES (0, 6, " +
                       day(1) +
                       ", NULL, '001', 'Ana', 'abc');"
                       "INSERT INTO agenda VALUES (0, 7, " +
                       day(1) + ", NULL, '999', 'Outro', '0');";
  make("INSERT INTO parametros VALUES (30, 7, NULL, NULL);" + patients + rows);
  runCompleted();
  EXPECT_EQ(col("SELECT codmedico || ':' || contador || ':' || ifnull(idade, 'nulo') FROM agenda "
                "ORDER BY codmedico"),
            QStringList({"1:1:" + kAge1990, "2:2:" + kAge1990, "3:3:0", "4:4:0", "5:5:nulo",
                         "6:6:abc", "7:7:0"}));
  EXPECT_TRUE(statuses.contains("Aguarde... Gravando Idade."));
}

// When an idade column is numeric, the age text cannot be stored and the old value stays. The copy
// to the agenda then carries whatever the patient column holds: 41 in the last two cases.
TEST_F(PraxelJob, NumericIdadeColumnsKeepWhatTheyCannotHold) {
  const struct {
    QString paciente, agenda, patientAfter, agendaAfter;
  } cases[] = {
      {"VARCHAR(50)", "LONG", kAge1990, "0"},
      {"LONG", "LONG", "41", "41"},
      {"LONG", "VARCHAR(50)", "41", "41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.paciente + " " + c.agenda).toStdString());
    QString schema = QString::fromLatin1(test::kPraxelSchema);
    // Each replace finds one table's idade column by the column before it in kPraxelSchema.
    schema.replace("dtnasc DATETIME, idade VARCHAR(50)", "dtnasc DATETIME, idade " + c.paciente);
    schema.replace("nome VARCHAR(60), idade VARCHAR(50)", "nome VARCHAR(60), idade " + c.agenda);
    make(
        "INSERT INTO parametros VALUES (30, 7, NULL, NULL);"
        "INSERT INTO paciente VALUES ('001', 'Ana', '1990-03-15 00:00:00', 41);"
        "INSERT INTO agenda VALUES (0, 1, " +
            day(1) + ", NULL, '001', 'Ana', 0);",
        schema);
    runCompleted();
    EXPECT_EQ(db->value("SELECT idade FROM paciente"), c.patientAfter);
    EXPECT_EQ(db->value("SELECT idade || ':' || contador FROM agenda"), c.agendaAfter + ":1");
  }
}

// With no agenda rows, step 6 never shows and the control becomes 1. A second run on the same
// database also completes, which shows the window was unloaded and the pointer restored after the
// first run.
TEST_F(PraxelJob, AnEmptyDatabaseGetsControlNumberOneAndTheWindowCanRunAgain) {
  make("", 30);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // Each run gets its own clock second, so the stamp check proves the second run rewrote it.
    clock.set(QDateTime(kToday, QTime(3, 0, run * 10)));
    runCompleted();
    EXPECT_EQ(steps.value(0), "Etapa 01 de 06");
    EXPECT_FALSE(steps.contains("Etapa 06 de 06"));
    EXPECT_EQ(steps.last(), "Etapa 05 de 06");
    EXPECT_EQ(
        db->rows("SELECT controle_agenda, data_atualizacao, hora_atualizacao FROM parametros"),
        QStringList(
            {QStringLiteral("1|10/12/2026|03:00:%1").arg(run * 10, 2, 10, QLatin1Char('0'))}));
    EXPECT_EQ(MaintenanceRunner::loaded("frm_atualiza"), nullptr);
    EXPECT_EQ(desktop::mousePointer(), desktop::vbDefault);
  }
}

TEST_F(PraxelJob, AFailureInTheMiddleKeepsEarlierChangesAndThePreviousStamp) {
  // A control number of three digits does not fit: the walk stops at the 100th row.
  QString schema = QString::fromLatin1(test::kPraxelSchema);
  schema.replace("agenda (contador LONG", "agenda (contador VARCHAR(2)");
  QString data =
      "INSERT INTO parametros VALUES (30, 7, '01/12/2026', '03:00:00');"
      "INSERT INTO paciente VALUES ('001', 'Ana', '1990-03-15 00:00:00', 'antiga');"
      "INSERT INTO agenda VALUES (NULL, 1, " +
      day(-1) +
      ", NULL, NULL, NULL, NULL);"
      "BEGIN;";
  // 120 booked rows dated 1 to 120 days ahead; yesterday's free slot above is purged before
  // numbering.
  for (int i = 0; i < 120; ++i)
    data += QStringLiteral("INSERT INTO agenda VALUES (NULL, 2, %1, NULL, '', 'Paciente', NULL);")
                .arg(day(1 + i));
  make(data + "COMMIT;", schema);
  const JobOutcome out = run();
  EXPECT_FALSE(out.completed);
  EXPECT_FALSE(out.reason.isEmpty());
  // Work done before the failure stays: the age from step 1, and the purge that left 120 rows.
  // Numbering reached 99 rows. parametros keeps control 7 and the old stamp, because those are
  // written only when the job completes.
  EXPECT_EQ(db->value("SELECT idade FROM paciente"), kAge1990);
  EXPECT_EQ(db->value("SELECT count(*) FROM agenda"), "120");
  EXPECT_EQ(db->rows("SELECT count(contador), max(CAST(contador AS INTEGER)) FROM agenda"),
            QStringList({"99|99"}));
  EXPECT_EQ(db->rows("SELECT controle_agenda, data_atualizacao, hora_atualizacao FROM parametros"),
            QStringList({"7|01/12/2026|03:00:00"}));
  EXPECT_EQ(MaintenanceRunner::loaded("frm_atualiza"), nullptr);
  EXPECT_EQ(desktop::mousePointer(), desktop::vbDefault);
}

// Free slots are purged and the agenda numbered by the dates' values, whatever form another
// program stored each date in; a slot without a date is kept and numbered first.
TEST_F(PraxelJob, StoredDateFormsArePurgedAndNumberedByTheirDates) {
  // cpf names each row: its day (y, t, m) and form; hora orders the rows of one day.
  QString data;
  // Three days (y yesterday, t today, m tomorrow), each in the four forms of test::storedForms.
  // hora 10-f puts form 3 earliest within each day. Yesterday's rows are all purged.
  for (int f = 0; f < 4; ++f)
    for (int d = -1; d <= 1; ++d)
      data += QStringLiteral(
                  "INSERT INTO agenda VALUES (0, 1, %1, '1899-12-30 %2:00:00', "
                  "'%3%4', NULL, NULL);")
                  .arg(test::storedForms(kToday.addDays(d))[f])
                  .arg(10 - f, 2, 10, QLatin1Char('0'))
                  .arg(QChar("ytm"[d + 1]))
                  .arg(f);
  // A date mask, an empty string and NULL all count as no date. These rows are kept and numbered
  // first, ordered by hora: n3 at 07:00, then n2, then n1.
  data +=
      "INSERT INTO agenda VALUES (0, 1, '__/__/____', '09:00:00', 'n1', NULL, NULL);"
      "INSERT INTO agenda VALUES (0, 1, '', '1899-12-30 08:00:00', 'n2', NULL, NULL);"
      "INSERT INTO agenda VALUES (0, 1, NULL, '07:00:00', 'n3', NULL, NULL);";
  make(data, 30);
  runCompleted();
  EXPECT_EQ(col("SELECT cpf || ':' || contador FROM agenda ORDER BY contador"),
            QStringList({"n3:1", "n2:2", "n1:3", "t3:4", "t2:5", "t1:6", "t0:7", "m3:8", "m2:9",
                         "m1:10", "m0:11"}));
}

// Names and ages that the desktop programs stored in Windows-1252 are copied with their
// letters: the patient gets the agenda's name and the agenda the patient's age byte for
// byte, as another program reads them back.
TEST_F(PraxelJob, TextsStoredInWindows1252AreCopiedWithTheirLetters) {
  // "José da Conceição" and "36 Ano(s) 8 Mês(es) 25 Dia(s)" in Windows-1252.
  const QString nome = "CAST(X'4A6F73E920646120436F6E636569E7E36F' AS TEXT)";
  const QString idade = "CAST(X'333620416E6F2873292038204DEA7328657329203235204469612873' || "
                        "X'29' AS TEXT)";
  // Patient 001 has no name and the Windows-1252 age. Patient 002 has an empty name and a plain
  // age. Each is matched to one agenda row whose idade is '0'.
  make("INSERT INTO paciente VALUES ('001', NULL, NULL, " + idade + ");"
       "INSERT INTO paciente VALUES ('002', '', NULL, '7 Ano(s)');"
       "INSERT INTO agenda VALUES (0, 1, " + day(1) + ", NULL, '001', " + nome + ", '0');"
       "INSERT INTO agenda VALUES (0, 2, " + day(1) + ", NULL, '002', 'Mário', '0');",
       30);
  runCompleted();
  // Read back by the engine's own command-line program, not through the views.
  auto bytes = [this](const QString& sql) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {db->path(), sql});
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    return QString::fromLatin1(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  };
  EXPECT_EQ(bytes("SELECT cpf, hex(nome) FROM paciente ORDER BY cpf"),
            QStringList({"001|4A6F73E920646120436F6E636569E7E36F",
                         "002|" + QString::fromLatin1(QByteArray("Mário").toHex().toUpper())}));
  EXPECT_EQ(bytes("SELECT codmedico, hex(idade) FROM agenda ORDER BY codmedico"),
            QStringList({"1|333620416E6F2873292038204DEA732865732920323520446961287329",
                         "2|" + QString::fromLatin1(QByteArray("7 Ano(s)").toHex().toUpper())}));
  // The status text shows the Windows-1252 name decoded into its letters.
  EXPECT_TRUE(statuses.contains("Aguarde... Gravando Nome do Paciente: José da Conceição"));
}

}  // namespace
}  // namespace ark::maintenance
