// The confirmation: its boxes, the reminder it writes on each path into a real schedule
// database, and the visit request sent to a real submission server on 127.0.0.1.
#include "visits/confirmation.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <memory>

#include "platform/net/connection.h"
#include "platform/net/mail_service.h"
#include "platform/net/smtp_mail_service.h"
#include "support/smtp_fixture.h"
#include "window_fixture.h"

namespace ark::visits {
namespace {

using desktop::vbNo;
using desktop::vbOK;
using desktop::vbYes;

// Texts separate lines with bare \r. Each style is compared as one whole number, so a change to
// any part of it fails here.
TEST(ConfirmationBoxes, AreWordedAndStyledAsTheUserSeesThem) {
  struct Case {
    ConfirmBox box;
    const char* text;
    int style;
  } cases[] = {
      {ConfirmBox::TickedQuestion,
       "Com a opção:\rEXIBIR ESTE LEMBRETE NO PRÓXIMO MÊS SELECIONADA\r\rEntendemos que não há "
       "necessidade da visita presencial para o mês que vem.\r\rEstá certo disso?\rPodemos "
       "Confirmar?",
       52},
      {ConfirmBox::SimQuestion,
       "VOCÊ SELECIONOU QUE DESEJA UMA VISITA PRESENCIAL.\r\rNosso time entrará em contato no 1º "
       "dia útil do mês que vem para confirmação da visita.\r\rPodemos Continuar com a "
       "Solicitação?",
       36},
      {ConfirmBox::SimDone, "Agendamento Enviado com Sucesso\rAté breve.", 64},
      {ConfirmBox::NaoQuestion,
       "FICAMOS FELIZES EM SABER QUE ESTÁ TUDO CERTO COM O FUNCIONAMENTO DO SISTEMA E QUE NÃO HÁ "
       "DÚVIDAS A PONTO DE NECESSITAR UMA VISITA PRESENCIAL.\r\rMês que vem, estarei aqui "
       "novamente fazendo o mesmo questionamento.\rAté lá, se surgir algo, pode nos acionar "
       "remotamente.\r\rPodemos Confimar que NÃO há necessidade da visita?",
       36},
      {ConfirmBox::AdiarNotice,
       "TUDO BEM SE QUER ADIAR SUA DECISÃO.\r\rEm breve lembraremos novamente do agendamento.\rAté "
       "mais...",
       0},
  };
  // expectBoxes below compares shown boxes against confirmBox too, so this table is the one place
  // the literal wording is pinned.
  for (const Case& c : cases) {
    EXPECT_EQ(confirmBox(c.box).text, QString::fromUtf8(c.text));
    EXPECT_EQ(confirmBox(c.box).style, c.style);
  }
}

// The outcome of one click: the boxes in the order shown, then the stored visit date and time.
// Empty strings mean the row must stay as it was and the window must stay open.
struct Expect {
  QVector<ConfirmBox> boxes;
  QString data_visita, hora_visita;  // as stored; empty: the record is left as it was
};

class Confirmation : public WindowTest {
 protected:
  // The count is checked first, printing every shown text on mismatch. Then each box's text, style
  // and fixed window title are checked in order.
  void expectBoxes(const QVector<ConfirmBox>& expected) {
    QVector<ConfirmBox> got;
    ASSERT_EQ(boxes.shown().size(), expected.size()) << boxes.texts().join(" | ").toStdString();
    for (int i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(boxes.shown()[i].text, confirmBox(expected[i]).text) << i;
      EXPECT_EQ(boxes.shown()[i].style, confirmBox(expected[i]).style) << i;
      EXPECT_EQ(boxes.shown()[i].title, QStringLiteral("Dovral Videzide® - Arkivor"));
    }
  }
  // Empty expectations fall back to the values stored before the click. The window must have
  // unloaded exactly when a write completed.
  void expectRecord(const Expect& e, const QString& data, const QString& hora) {
    EXPECT_EQ(stored("data_visita"), e.data_visita.isEmpty() ? data : e.data_visita);
    EXPECT_EQ(stored("hora_visita"), e.hora_visita.isEmpty() ? hora : e.hora_visita);
    // Unloaded after a completed write; otherwise open with its choices.
    EXPECT_EQ(frmvisita::exists(), e.data_visita.isEmpty());
  }
};

// Traced cases follow. Não in December goes to 25 January of the next year. A tick overrides any
// option and goes to the 25th of next month. Adiar on the 27th at 10:00 gives the 28th at 11:00.
// Adiar where the next day would be the 31st or past the month's end (30 April, 28 February, 30
// January) gives the next month's 25th with the hour unchanged. Any No answer writes nothing.
TEST_F(Confirmation, PathsWriteTheNextReminder) {
  struct Case {
    const char* name;
    QDateTime now;
    QString data, hora;  // stored before, canonical
    bool ticked;
    int opcao;  // set as it stands after the box is ticked: the box decides
    QVector<int> answers;
    QString changedAfterActivation;  // SQL run once the window is open
    Expect expected;
  };
  // The stored values most cases start from, in the canonical text form the database returns.
  const QString d28 = "2026-12-28 00:00:00", h10 = "1899-12-30 10:00:00";
  // Builds the local date-time the clock is set to, from year, month, day, hour and minute.
  auto at = [](int y, int m, int d, int h, int n) {
    return QDateTime(QDate(y, m, d), QTime(h, n));
  };
  const Case cases[] = {
      {"Não in December: 25 January of the next year",
       at(2026, 12, 28, 10, 5),
       d28,
       h10,
       false,
       frmvisita::Nao,
       {vbYes},
       "",
       {{ConfirmBox::NaoQuestion}, "2027-01-25 00:00:00", "1899-12-30 10:00:00"}},
      {"ticked box over Sim",
       at(2027, 3, 27, 10, 0),
       "2027-03-27 00:00:00",
       h10,
       true,
       frmvisita::Sim,
       {vbYes},
       "",
       {{ConfirmBox::TickedQuestion}, "2027-04-25 00:00:00", "1899-12-30 10:00:00"}},
      {"ticked box over Não",
       at(2027, 3, 27, 10, 0),
       "2027-03-27 00:00:00",
       h10,
       true,
       frmvisita::Nao,
       {vbYes},
       "",
       {{ConfirmBox::TickedQuestion}, "2027-04-25 00:00:00", "1899-12-30 10:00:00"}},
      {"ticked box over Adiar",
       at(2027, 3, 27, 10, 0),
       "2027-03-27 00:00:00",
       h10,
       true,
       frmvisita::Adiar,
       {vbYes},
       "",
       {{ConfirmBox::TickedQuestion}, "2027-04-25 00:00:00", "1899-12-30 10:00:00"}},
      {"Adiar on the 27th of a 31-day month",
       at(2027, 1, 27, 10, 20),
       "2027-01-27 00:00:00",
       h10,
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-01-28 00:00:00", "1899-12-30 11:00:00"}},
      {"Adiar on the 30th of a 30-day month",
       at(2027, 4, 30, 10, 10),
       "2027-04-30 00:00:00",
       h10,
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-05-25 00:00:00", "1899-12-30 10:00:00"}},
      {"Adiar on 28 February of a common year",
       at(2027, 2, 28, 10, 10),
       "2027-02-28 00:00:00",
       h10,
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-03-25 00:00:00", "1899-12-30 10:00:00"}},
      {"Adiar on the 30th of a 31-day month: never the 31st",
       at(2027, 1, 30, 10, 10),
       "2027-01-30 00:00:00",
       h10,
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-02-25 00:00:00", "1899-12-30 10:00:00"}},
      {"Adiar at 23:30: hour 00 of the next day",
       at(2027, 1, 26, 23, 40),
       "2027-01-26 00:00:00",
       "1899-12-30 23:30:00",
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-01-27 00:00:00", "1899-12-31 00:30:00"}},
      {"Adiar after a reminder in hour 00",
       at(2027, 1, 27, 0, 40),
       "2027-01-27 00:00:00",
       "1899-12-31 00:30:00",
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "2027-01-28 00:00:00", "1899-12-30 01:30:00"}},
      {"Adiar counts from what the window loaded",
       at(2027, 1, 27, 10, 20),
       "2027-01-27 00:00:00",
       h10,
       false,
       frmvisita::Adiar,
       {vbOK},
       "update pcs set data_visita = '2027-01-25 00:00:00', hora_visita = '1899-12-30 15:00:00'",
       {{ConfirmBox::AdiarNotice}, "2027-01-28 00:00:00", "1899-12-30 11:00:00"}},
      {"No to the ticked-box question",
       at(2026, 12, 28, 10, 5),
       d28,
       h10,
       true,
       frmvisita::Adiar,
       {vbNo},
       "",
       {{ConfirmBox::TickedQuestion}, "", ""}},
      {"No to the Não question",
       at(2026, 12, 28, 10, 5),
       d28,
       h10,
       false,
       frmvisita::Nao,
       {vbNo},
       "",
       {{ConfirmBox::NaoQuestion}, "", ""}},
      {"No to the Sim question",
       at(2026, 12, 28, 10, 5),
       d28,
       h10,
       false,
       frmvisita::Sim,
       {vbNo},
       "",
       {{ConfirmBox::SimQuestion}, "", ""}},
      {"Adiar without a stored time writes nothing",
       at(2026, 12, 28, 10, 5),
       d28,
       "",
       false,
       frmvisita::Adiar,
       {vbOK},
       "",
       {{ConfirmBox::AdiarNotice}, "", ""}},
  };
  // An empty value becomes SQL NULL, so the last case inserts a row with no hour. Any other value
  // is quoted.
  auto lit = [](const QString& v) { return v.isEmpty() ? QStringLiteral("NULL") : "'" + v + "'"; };
  // The database is made once. Each case then replaces the single pcs row, so no case sees
  // another's writes.
  makeDb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::execSql(dbPath(), QStringLiteral("delete from pcs"));
    test::execSql(
        dbPath(),
        QStringLiteral("insert into pcs values (%1)").arg(pcsRow(lit(c.data), lit(c.hora))));
    // Each case sets its own clock and clears earlier boxes before the window opens, so
    // expectBoxes sees only this case's boxes.
    clock.set(c.now);
    boxes.clear();
    frmvisita& w = open();
    // This runs after open(), once the window has loaded the row. The expected 28 January 11:00
    // comes from the loaded 27th at 10:00, not from the 25th at 15:00 now stored.
    if (!c.changedAfterActivation.isEmpty()) test::execSql(dbPath(), c.changedAfterActivation);
    // A ticked case sets Opcao straight after the tick, to show the tick decides whatever the
    // option. Unticked cases choose through isis_Click, as a user would.
    if (c.ticked) {
      w.chkmsg->setChecked(true);
      w.Opcao = static_cast<quint8>(c.opcao);
    } else {
      w.isis_Click(c.opcao);
    }
    // Answers are queued before the click that shows the boxes.
    for (int a : c.answers) boxes.answer(a);
    w.cmdconfirma->click();
    expectBoxes(c.expected.boxes);
    expectRecord(c.expected, c.data, c.hora);
    // A window that stays must still be visible, with its option and tick unchanged. The test
    // deletes it itself. Posted deferred deletions are then run before the next case opens a new
    // window.
    if (frmvisita::exists()) {
      EXPECT_TRUE(w.isVisible());
      EXPECT_EQ(w.Opcao, c.opcao);
      EXPECT_EQ(w.chkmsg->isChecked(), c.ticked);
      delete &w;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The visit request, delivered to a real submission server on 127.0.0.1.
class SimConfirmation : public Confirmation {
 protected:
  // One SMTP server serves the whole suite. SetUp records its message count, so sent() counts only
  // this test's deliveries.
  static void SetUpTestSuite() { server = std::make_unique<test::SmtpServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    Confirmation::SetUp();
    makeDb();
    sentBefore = server->messages().size();
  }
  // Rewrites arkivor-mail.ini with the local server's port, account and CA file and the given
  // password. Truncating lets the retry test swap a wrong password for the right one.
  void writeSettings(const QString& password) {
    QFile f(dir.file("arkivor-mail.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("server = 127.0.0.1\nport = %1\naccount = %2\npassword = %3\n"
                           "mailbox = suporte@dovral.test\ncafile = %4\n")
                .arg(server->port())
                .arg(server->user(), password, server->caFile())
                .toUtf8());
  }
  size_t sent() const { return server->messages().size() - sentBefore; }
  // Opens the window, picks Sim, gives txtmsg focus and types the message into it.
  frmvisita& chooseSim(const QString& message) {
    frmvisita& w = open();
    w.isis_Click(frmvisita::Sim);
    w.txtmsg->setFocus();
    type(w, message);
    return w;
  }

  static inline std::unique_ptr<test::SmtpServer> server;
  size_t sentBefore = 0;
  // Where a completed Sim leaves the reminder from data and hora: the 25th of next month at the
  // unchanged hour.
  const Expect moved{{}, "2027-01-25 00:00:00", "1899-12-30 10:00:00"};
  // Where a request that could not go leaves the reminder: the next day, an hour later.
  const Expect postponed{{}, "2026-12-29 00:00:00", "1899-12-30 11:00:00"};
  // The values stored before the click. expectRecord falls back to these, and moved and postponed
  // are derived from them.
  const QString data = "2026-12-28 00:00:00", hora = "1899-12-30 10:00:00";
};

// The subject carries the client name and taxpayer number from the fixture's row. Every typed
// character is escaped, including a literal "&amp;" that becomes "&amp;amp;". A mail client
// therefore shows exactly what was typed, which QTextDocument confirms below. The reminder moves
// to next month and the window closes.
TEST_F(SimConfirmation, YesSendsTheRequestWritesNextMonthAndCloses) {
  net::ScopedConnectionState online(1, net::INTERNET_CONNECTION_LAN);
  writeSettings(server->password());
  const QString typed = QStringLiteral("Quero às 9h & <cedo> \"já\"\n<b>a&amp;b</b>");
  frmvisita& w = chooseSim(typed);
  boxes.answer(vbYes);
  w.cmdconfirma->click();

  expectBoxes({ConfirmBox::SimQuestion, ConfirmBox::SimDone});
  expectRecord(moved, data, hora);
  ASSERT_EQ(sent(), 1u);
  const QJsonObject got = server->messages().back();
  EXPECT_EQ(got["subject"].toString(),
            QStringLiteral("Agendamento Visita - LOJA SÃO JOÃO CPF/CNPJ: 12.345.678/0001-90"));
  const QString body = got["body"].toString();
  EXPECT_EQ(body.trimmed(),
            QStringLiteral("<html><body>Quero às 9h &amp; &lt;cedo&gt; &quot;já&quot;"
                           "<br>&lt;b&gt;a&amp;amp;b&lt;/b&gt;</body></html>"));
  // What a mail client shows: the text as typed, line break and tags included.
  QTextDocument shown;
  shown.setHtml(body);
  EXPECT_EQ(shown.toPlainText(), typed);
}

// Offline, the NotConnected box follows the question and nothing is delivered. The reminder goes
// to the next day an hour later. The window stays with Sim and the typed text, so the user can try
// again.
TEST_F(SimConfirmation, WithoutConnectionNothingIsSentTheReminderIsPostponedAndTheWindowStays) {
  net::ScopedConnectionState offline(0, net::INTERNET_CONNECTION_OFFLINE);
  writeSettings(server->password());
  frmvisita& w = chooseSim("olá");
  boxes.answer(vbYes);
  w.cmdconfirma->click();

  expectBoxes({ConfirmBox::SimQuestion, ConfirmBox::NotConnected});
  EXPECT_EQ(stored("data_visita"), postponed.data_visita);
  EXPECT_EQ(stored("hora_visita"), postponed.hora_visita);
  EXPECT_EQ(sent(), 0u);
  ASSERT_TRUE(frmvisita::exists());
  EXPECT_EQ(w.Opcao, frmvisita::Sim);
  EXPECT_EQ(w.txtmsg->toPlainText(), "olá");
}

// The server refuses the wrong password. The second box is informational, begins with the fixed
// sentence and is longer than the bare sendFailedBox text, so a reason is appended. It never
// contains the password. The reminder is postponed as when offline. After the right password is
// written, the same open window's next click sends and closes.
TEST_F(SimConfirmation, ARefusedSendSaysWhyKeepsTheWindowAndTheNextTrySends) {
  net::ScopedConnectionState online(1, net::INTERNET_CONNECTION_LAN);
  const QString wrong = "errada12345";
  writeSettings(wrong);
  frmvisita& w = chooseSim("olá");
  boxes.answer(vbYes);
  w.cmdconfirma->click();

  ASSERT_EQ(boxes.shown().size(), 2);
  const desktop::ScriptedMsgBox::Shown failed = boxes.shown()[1];
  EXPECT_EQ(failed.style, desktop::vbInformation);
  EXPECT_TRUE(failed.text.startsWith("Não foi possível enviar a solicitação de visita.\r"))
      << failed.text.toStdString();
  EXPECT_GT(failed.text.size(), sendFailedBox("").text.size());  // the reason is given
  EXPECT_FALSE(failed.text.contains(wrong));
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(stored("data_visita"), postponed.data_visita);
  EXPECT_EQ(stored("hora_visita"), postponed.hora_visita);
  ASSERT_TRUE(frmvisita::exists());
  EXPECT_TRUE(w.isVisible());

  writeSettings(server->password());
  boxes.clear();
  boxes.answer(vbYes);
  w.cmdconfirma->click();
  expectBoxes({ConfirmBox::SimQuestion, ConfirmBox::SimDone});
  expectRecord(moved, data, hora);
  EXPECT_EQ(sent(), 1u);
}

// With no ini file, the second box names arkivor-mail.ini and begins with sendFailedBox's first
// \r-separated line. The reminder is postponed and the window stays.
TEST_F(SimConfirmation, WithoutMailSettingsTheUserIsToldAndTheReminderIsPostponed) {
  net::ScopedConnectionState online(1, net::INTERNET_CONNECTION_LAN);
  frmvisita& w = chooseSim("olá");
  boxes.answer(vbYes);
  w.cmdconfirma->click();

  ASSERT_EQ(boxes.shown().size(), 2);
  EXPECT_TRUE(boxes.shown()[1].text.contains("arkivor-mail.ini"));
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(sendFailedBox("").text.section('\r', 0, 0)));
  EXPECT_EQ(stored("data_visita"), postponed.data_visita);
  EXPECT_EQ(stored("hora_visita"), postponed.hora_visita);
  EXPECT_EQ(sent(), 0u);
  EXPECT_TRUE(w.isVisible());
}

// A server that takes the message and never answers: the click ends by the mail deadline
// (short here). The request may have arrived, so the user is not invited to send it again:
// the box says so, the reminder stays at next month's and the window closes.
TEST_F(SimConfirmation, AStalledServerEndsTheClickWithoutInvitingASecondRequest) {
  // The stalled server takes the message but never answers the data stage, and the service gives
  // up after two seconds. The Unconfirmed box never asks the user to confirm or resend. The
  // reminder moves as if sent, and the server did record one message.
  net::ScopedConnectionState online(1, net::INTERNET_CONNECTION_LAN);
  test::SmtpServer stalled(test::SmtpServer::Options{.hold = "data"});
  net::SmtpMailService shortDeadline(std::chrono::seconds(2));
  net::ScopedMailService scopedService(shortDeadline);
  QFile f(dir.file("arkivor-mail.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(QStringLiteral("server = 127.0.0.1\nport = %1\naccount = %2\npassword = %3\n"
                         "mailbox = suporte@dovral.test\ncafile = %4\n")
              .arg(stalled.port())
              .arg(stalled.user(), stalled.password(), stalled.caFile())
              .toUtf8());
  f.close();
  chooseSim("olá");
  boxes.answer(vbYes);
  frmvisita::instance().cmdconfirma->click();

  expectBoxes({ConfirmBox::SimQuestion, ConfirmBox::Unconfirmed});
  const QString told = boxes.shown()[1].text;
  EXPECT_TRUE(told.startsWith("A solicitação de visita pode ter sido entregue"))
      << told.toStdString();
  EXPECT_FALSE(told.contains("confirme")) << told.toStdString();
  expectRecord(moved, data, hora);
  EXPECT_EQ(stalled.messages().size(), 1u);
}

// A failed request on the last day of the reminder week: the reminder goes to next month's
// 25th rather than to a day the trigger never shows.
TEST_F(SimConfirmation, AFailedRequestOnTheLastDayOfTheWeekRemindsNextMonth) {
  // Offline on 30 November at 10:05, the next day would be 1 December. The reminder instead goes
  // to 25 December at the unchanged 10:00, and the window stays open.
  net::ScopedConnectionState offline(0, net::INTERNET_CONNECTION_OFFLINE);
  test::execSql(dbPath(), "UPDATE pcs SET data_visita = '2026-11-30 00:00:00'");
  writeSettings(server->password());
  clock.set(QDateTime(QDate(2026, 11, 30), QTime(10, 5)));
  frmvisita& w = chooseSim("");
  boxes.answer(vbYes);
  w.cmdconfirma->click();
  expectBoxes({ConfirmBox::SimQuestion, ConfirmBox::NotConnected});
  EXPECT_EQ(stored("data_visita"), "2026-12-25 00:00:00");
  EXPECT_EQ(stored("hora_visita"), "1899-12-30 10:00:00");
  EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace ark::visits
