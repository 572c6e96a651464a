// The maintenance and visit triggers' decisions over a real installation record.
#include "schedule/triggers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/core/clock.h"
#include "platform/core/runtime_error.h"
#include "platform/database/database.h"
#include "schedule/job_guard.h"
#include "support/schedule_fixture.h"
#include "support/tempdir.h"

// Readable failures (in every file of this test binary, so that all print alike).
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

using namespace ark;

namespace {

// Builds the value list of one pcs row. The system, base folder, hour, contract, visit date and
// visit hour arrive as SQL literals (quoted text or NULL), followed by fixed name, document and PC
// columns.
QString pcsRow(const QString& sistema, const QString& base, const QString& hora,
               const QString& contrato = "1", const QString& dataVisita = "'2026-12-25 00:00:00'",
               const QString& horaVisita = "'1899-12-30 10:00:00'") {
  return QStringLiteral("%1,%2,%3,%4,%5,%6,'Loja','123','PC'")
      .arg(sistema, base, hora, contrato, dataVisita, horaVisita);
}

// The clock is pinned at 03:00:40 through ScopedClock. Each makeDb writes a new schedule database
// and opens a view on its pcs table.
class Triggers : public ::testing::Test {
 protected:
  void makeDb(const QString& pcs) {
    test::createScheduleDb(tmp.file("backupdovral.mdb"), {}, pcs);
    tpc = std::make_unique<db::View>("Tpc", "Access 2000;", "pcs");
    tpc->setDatabaseName(tmp.file("backupdovral.mdb"));
  }
  // Runs a single Timer2_Timer tick. It records the base and code passed to setParameters and
  // returns the windows shown, in order.
  QStringList maintenance() {
    QStringList shown;
    schedule::MaintenanceTrigger::Hooks h;
    h.setParameters = [this](const QString& b, const QString& c) {
      base = b;
      code = c;
    };
    h.showWindow = [&](const schedule::SystemEntry& e) { shown << e.window; };
    schedule::MaintenanceTrigger(*tpc, h).Timer2_Timer();
    return shown;
  }
  // Runs a single Timer3_Timer tick, and visible is what reminderVisible reports. The return value
  // counts the shows in this tick only, while broughtBack keeps adding up across calls.
  int visits(bool visible = false) {
    int shown = 0;
    schedule::VisitTrigger::Hooks h;
    h.reminderVisible = [visible] { return visible; };
    h.showReminder = [&] { ++shown; };
    h.bringBackReminder = [&] { ++broughtBack; };
    schedule::VisitTrigger(*tpc, h).Timer3_Timer();
    return shown;
  }
  test::TempDir tmp;
  SettableClock clockNow{QDateTime(QDate(2026, 12, 25), QTime(3, 0, 40))};
  ScopedClock scoped{clockNow};
  std::unique_ptr<db::View> tpc;
  QString base, code;
  int broughtBack = 0;
};

TEST_F(Triggers, MaintenanceStartsTheInstalledSystemsWindow) {
  // The folder holds praxel.mdb and negox.mdb but no ocupax.mdb, so the VIGO row finds no database
  // file. Only the minute is compared: 03:00:59 and 03:00:00 fire at 03:00:40, and 03:01:00 does
  // not.
  const QString folder = tmp.mkdir("Sistema Praxel/Base") + "/";
  QFile(folder + "praxel.mdb").open(QIODevice::WriteOnly);
  QFile(folder + "negox.mdb").open(QIODevice::WriteOnly);
  struct Case {
    QString sistema, base, hora;
    QStringList shown;
  } cases[] = {
      {"'PRAXEL'", "'" + folder + "'", "'1899-12-30 03:00:59'", {"frm_atualiza"}},
      {"'NEGOX'", "'" + folder + "'", "'1899-12-30 03:00:00'", {"frmatualizacao"}},
      {"'praxel'", "'" + folder + "'", "'1899-12-30 03:00:00'", {}},             // case counts
      {"'VIGO'", "'" + folder + "'", "'1899-12-30 03:00:00'", {}},               // no ocupax.mdb
      {"'PRAXEL'", "'" + folder.chopped(1) + "'", "'1899-12-30 03:00:00'", {}},  // no final /
      {"'PRAXEL'", "'" + folder + "'", "'1899-12-30 03:01:00'", {}},             // another minute
      {"'PRAXEL'", "'" + folder + "'", "NULL", {}},
      {"'PRAXEL'", "'" + folder + "'", "'03:0_:__'", {}},  // not a time
      {"NULL", "'" + folder + "'", "'1899-12-30 03:00:00'", {}},
      {"'PRAXEL'", "NULL", "'1899-12-30 03:00:00'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.sistema + " " + c.base + " " + c.hora).toStdString());
    // The old file is removed first so each case starts from a database holding only its own row.
    QFile::remove(tmp.file("backupdovral.mdb"));
    makeDb(pcsRow(c.sistema, c.base, c.hora));
    EXPECT_EQ(maintenance(), c.shown);
  }
}

TEST_F(Triggers, MaintenanceSetsBaseAndCodeAndWaitsWhileAJobRuns) {
  const QString folder = tmp.mkdir("base") + "/";
  QFile(folder + "praxel.mdb").open(QIODevice::WriteOnly);
  makeDb(pcsRow("'PRAXEL'", "'" + folder + "'", "'1899-12-30 03:00:00'"));
  {
    // While a JobGuard exists, the tick shows nothing. Once it is gone, the same row opens the
    // window and passes the base folder and the system code.
    schedule::JobGuard busy;
    EXPECT_TRUE(maintenance().isEmpty());
  }
  EXPECT_EQ(maintenance(), QStringList{"frm_atualiza"});
  EXPECT_EQ(base, folder);
  EXPECT_EQ(code, "PRAXEL");
}

// A folder named like the database file is no database: the tick reports it as such, and
// no window is shown.
TEST_F(Triggers, AFolderInPlaceOfTheDatabaseFileIsToldAsAFolder) {
  const QString folder = tmp.mkdir("vigo") + "/";
  // A folder with the database's name passes ArquivoExiste, which is true for folders, so the
  // failure has to come from opening it.
  QDir(folder).mkdir("ocupax.mdb");
  makeDb(pcsRow("'VIGO'", "'" + folder + "'", "'1899-12-30 03:00:00'"));
  QStringList shown;
  try {
    shown = maintenance();
    ADD_FAILURE() << "no failure reported";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(),
              "Não foi possível abrir '" + folder + "ocupax.mdb': é uma pasta, não um arquivo.");
  }
  EXPECT_TRUE(shown.isEmpty());
  // The guard taken for the tick is released even though the tick threw.
  EXPECT_FALSE(schedule::JobGuard::busy());
}

TEST_F(Triggers, VisitReminderOnItsDateAndHour) {
  struct Case {
    QDateTime now;
    QString contrato, data, hora;
    int shown;
  } cases[] = {
      {{{2026, 12, 25}, {10, 30}}, "1", "'2026-12-25 00:00:00'", "'1899-12-30 10:00:00'", 1},
      {{{2026, 11, 30}, {10, 0}}, "1", "'2026-11-30 00:00:00'", "'1899-12-30 10:59:00'", 1},
      {{{2026, 12, 31}, {10, 0}}, "1", "'2026-12-31 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 24}, {10, 0}}, "1", "'2026-12-24 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {11, 0}}, "1", "'2026-12-25 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 26}, {10, 0}}, "1", "'2026-12-25 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {10, 0}}, "0", "'2026-12-25 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {10, 0}}, "NULL", "'2026-12-25 00:00:00'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {10, 0}}, "1", "NULL", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {10, 0}}, "1", "'não é data'", "'1899-12-30 10:00:00'", 0},
      {{{2026, 12, 25}, {0, 15}}, "1", "'2026-12-25 00:00:00'", "'1899-12-31 00:30:00'", 1},
  };
  // A reminder shows when the contract is 1 and the visit date equals today, and only within the
  // hour of the visit time. 10:30 fires for a visit at 10:00, 10:00 fires for 10:59, and 11:00
  // does not fire for 10:00. In the last case the time field has another day part, and only its
  // time of day counts: 00:15 falls in the hour of 00:30.
  for (const Case& c : cases) {
    SCOPED_TRACE((c.now.toString() + " " + c.contrato + " " + c.data + " " + c.hora).toStdString());
    QFile::remove(tmp.file("backupdovral.mdb"));
    clockNow.set(c.now);
    // Base '/' and a NULL hour keep the maintenance side idle, so only the visit fields vary.
    makeDb(pcsRow("'PRAXEL'", "'/'", "NULL", c.contrato, c.data, c.hora));
    EXPECT_EQ(visits(), c.shown);
  }
}

// Shown already, the reminder is not shown again but brought back into sight (it may be
// minimised or covered); outside its hour nothing touches it.
TEST_F(Triggers, AVisibleReminderIsBroughtBackNotShownAgain) {
  makeDb(pcsRow("'PRAXEL'", "'/'", "NULL"));
  clockNow.set(QDateTime(QDate(2026, 12, 25), QTime(10, 5)));
  // The reminder is shown once while hidden. When it is reported visible in its hour it is brought
  // back rather than shown again, and at 11:00 neither happens.
  EXPECT_EQ(visits(false), 1);
  EXPECT_EQ(broughtBack, 0);
  EXPECT_EQ(visits(true), 0);
  EXPECT_EQ(broughtBack, 1);
  clockNow.set(QDateTime(QDate(2026, 12, 25), QTime(11, 0)));
  EXPECT_EQ(visits(true), 0);
  EXPECT_EQ(broughtBack, 1);
}

TEST(ArquivoExiste, FilesAndFoldersExistOthersDoNot) {
  test::TempDir tmp;
  QFile(tmp.file("a.mdb")).open(QIODevice::WriteOnly);
  // True for a file and for a folder, false for a missing file and for an empty path.
  EXPECT_TRUE(schedule::ArquivoExiste(tmp.file("a.mdb")));
  EXPECT_TRUE(schedule::ArquivoExiste(tmp.path()));
  EXPECT_FALSE(schedule::ArquivoExiste(tmp.file("b.mdb")));
  EXPECT_FALSE(schedule::ArquivoExiste(""));
}

}  // namespace
