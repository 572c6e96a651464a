// The support e-mail: the preparation's configuration, the completion's message fields, the
// connection rule, and delivery to a real submission server.
#include "visits/support_mail.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>

#include "platform/core/paths.h"
#include "platform/core/runtime_error.h"
#include "platform/net/connection.h"
#include "platform/net/mail_service.h"
#include "support/smtp_fixture.h"
#include "support/tempdir.h"

namespace ark::visits {
namespace {
using namespace ark::net;

// Settings shared by the tests below. The port is 2525 rather than the default, so the committed
// port can be told apart from the 587 that an ini file with no port line yields. The account and
// mailbox are the values the sender and recipient checks expect.
MailSettings settings() {
  MailSettings s;
  s.server = "smtp.dovral.test";
  s.port = 2525;
  s.account = "agenda@dovral.test";
  s.password = "s3nh@Secr3t";
  s.mailbox = "suporte@dovral.test";
  return s;
}

// committed() gives each field's value after commit, and names() must list the six fields in
// exactly this order. Four values come straight from MailSettings. The send-using value 2 and the
// authenticate value 1 come from prepare itself.
TEST(SupportMail, PreparationSetsTheSixFieldsInOrderAndCommitsThem) {
  const SupportMail mail = SupportMail::prepare(settings());
  ASSERT_TRUE(mail.message().Configuration);
  const MailFields& f = mail.message().Configuration->Fields;
  EXPECT_EQ(f.names(),
            QStringList({cdo::kSendUsing, cdo::kSmtpServer, cdo::kSmtpServerPort,
                         cdo::kSendUserName, cdo::kSendPassword, cdo::kSmtpAuthenticate}));
  EXPECT_EQ(f.committed(cdo::kSendUsing), QVariant(2));
  EXPECT_EQ(f.committed(cdo::kSmtpServer), QVariant("smtp.dovral.test"));
  EXPECT_EQ(f.committed(cdo::kSmtpServerPort), QVariant(2525));
  EXPECT_EQ(f.committed(cdo::kSendUserName), QVariant("agenda@dovral.test"));
  EXPECT_EQ(f.committed(cdo::kSendPassword), QVariant("s3nh@Secr3t"));
  EXPECT_EQ(f.committed(cdo::kSmtpAuthenticate), QVariant(1));
}

// prepare() with no argument reads arkivor-mail.ini in the program folder and throws RuntimeError
// while the file is missing. The file written here has no port line, so the committed port falls
// back to 587. The last line resets the program folder so later tests do not inherit this
// temporary one.
TEST(SupportMail, PreparationReadsTheProgramFolderSettings) {
  test::TempDir dir;
  setProgramFolder(dir.path());
  EXPECT_THROW(SupportMail::prepare(), RuntimeError);
  {
    QFile f(dir.file("arkivor-mail.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("server=smtp.dovral.test\naccount=a@d.test\npassword=p\nmailbox=s@d.test\n");
  }
  const SupportMail mail = SupportMail::prepare();
  EXPECT_EQ(mail.message().Configuration->Fields.committed(cdo::kSmtpServerPort), QVariant(587));
  setProgramFolder({});
}

// complete() builds the same body, sender, subject and recipient whether it sends or not. Only a
// nonzero result sends; the flags alone never do, since LAN with result 0 is NotConnected. The
// body escapes &, <, > and ", and turns each \r\n, \n and \r into one <br>. For example, "a&amp;b"
// becomes "a&amp;amp;b", so a typed entity shows literally. A null taxpayer number leaves the
// subject ending at "CPF/CNPJ: ".
TEST(SupportMail, CompletionComposesTheMessageAndSendsOnlyWhenConnected) {
  struct Case {
    const char* name;
    quint32 result, flags;
    QString txtmsg;
    Value cnpj;
    SupportMailResult expected;
    QString body, subject;
  };
  const Case cases[] = {
      {"connected", 1, INTERNET_CONNECTION_LAN, "Vir <já> & \"cedo\"\r\nobrigado",
       Value("12.345.678/0001-90"), SupportMailResult::Sent,
       "<html><body>Vir &lt;já&gt; &amp; &quot;cedo&quot;<br>obrigado</body></html>",
       "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: 12.345.678/0001-90"},
      {"an entity typed, line breaks of every kind", 1, INTERNET_CONNECTION_LAN,
       "a&amp;b\nc\rd\r\n\r\n<br>", Value("1"), SupportMailResult::Sent,
       "<html><body>a&amp;amp;b<br>c<br>d<br><br>&lt;br&gt;</body></html>",
       "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: 1"},
      {"Null taxpayer number, empty message", 1, INTERNET_CONNECTION_MODEM, "", Value::null(),
       SupportMailResult::Sent, "<html><body></body></html>",
       "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: "},
      {"no connection", 0, 0, "x", Value("1"), SupportMailResult::NotConnected,
       "<html><body>x</body></html>", "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: 1"},
      {"offline bit only", 0, INTERNET_CONNECTION_OFFLINE, "x", Value("1"),
       SupportMailResult::NotConnected, "<html><body>x</body></html>",
       "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: 1"},
      {"LAN flag but no connection", 0, INTERNET_CONNECTION_LAN, "x", Value("1"),
       SupportMailResult::NotConnected, "<html><body>x</body></html>",
       "Agendamento Visita - JOSÉ & FILHOS CPF/CNPJ: 1"},
  };
  // A fresh recorder, service scope and connection state for each case, so one case's sent
  // messages never count in the next.
  for (const Case& c : cases) {
    RecordingMailService recorder;
    ScopedMailService service(recorder);
    ScopedConnectionState state(c.result, c.flags);
    SupportMail mail = SupportMail::prepare(settings());
    // The client name goes into the subject as given, unescaped, as "JOSÉ & FILHOS" shows.
    EXPECT_EQ(mail.complete(c.txtmsg, "JOSÉ & FILHOS", c.cnpj), c.expected) << c.name;

    const MailMessage& m = mail.message();
    EXPECT_EQ(m.HTMLBody, c.body) << c.name;
    EXPECT_EQ(m.from, QStringLiteral("\"Dovral Videzide®\" <agenda@dovral.test>")) << c.name;
    EXPECT_EQ(m.Subject, c.subject) << c.name;
    EXPECT_EQ(m.To, "\"Suporte\" <suporte@dovral.test>") << c.name;
    // The recorder sees exactly one message, and only on Sent. That message carries the committed
    // authenticate field, so the prepared configuration travels with it.
    if (c.expected == SupportMailResult::Sent) {
      ASSERT_EQ(recorder.sent.size(), 1u) << c.name;
      EXPECT_EQ(recorder.sent[0].HTMLBody, c.body) << c.name;
      EXPECT_EQ(recorder.sent[0].Subject, c.subject) << c.name;
      EXPECT_EQ(recorder.sent[0].fields.value(cdo::kSmtpAuthenticate), QVariant(1)) << c.name;
    } else {
      EXPECT_TRUE(recorder.sent.empty()) << c.name;
    }
  }
}

// A service failure comes out of complete() as a RuntimeError, not as a result value, even though
// the connection state says connected.
TEST(SupportMail, FailedSendRaises) {
  RecordingMailService recorder;
  recorder.failWith = RuntimeError(kMailError, "Falha ao enviar o e-mail: recusado");
  ScopedMailService service(recorder);
  ScopedConnectionState state(1, INTERNET_CONNECTION_LAN);
  SupportMail mail = SupportMail::prepare(settings());
  EXPECT_THROW(mail.complete("x", "JOSÉ", Value("1")), RuntimeError);
}

// Each test gets its own local SMTP server. serverSettings keeps the support mailbox from
// settings() but points server, port, account, password and CA file at that server.
class SupportMailDelivery : public ::testing::Test {
 protected:
  MailSettings serverSettings() const {
    MailSettings s = settings();
    s.server = "127.0.0.1";
    s.port = server.port();
    s.account = server.user();
    s.password = server.password();
    s.caFile = server.caFile();
    return s;
  }
  test::SmtpServer server;
};

// The server parses the message back into fields. The envelope sender and From address are the
// account, and the single recipient is the support mailbox. The body keeps accented characters as
// they are while markup is escaped. authLog records one login by the account over TLS.
TEST_F(SupportMailDelivery, TheSupportMailboxReceivesTheVisitRequest) {
  ScopedConnectionState state(1, INTERNET_CONNECTION_LAN | INTERNET_CONNECTION_CONFIGURED);
  SupportMail mail = SupportMail::prepare(serverSettings());
  const QString typed = QStringLiteral("Ação é ótima: <b>urgente</b> & rápido\r\n2ª linha");
  ASSERT_EQ(mail.complete(typed, "CLÍNICA SÃO JOÃO LTDA", Value("12.345.678/0001-90")),
            SupportMailResult::Sent);

  const auto got = server.messages();
  ASSERT_EQ(got.size(), 1u);
  const QJsonObject& r = got[0];
  EXPECT_EQ(r["mail_from"].toString(), server.user());
  EXPECT_EQ(r["rcpt_tos"].toArray(), QJsonArray({"suporte@dovral.test"}));
  EXPECT_EQ(r["from_name"].toString(), QStringLiteral("Dovral Videzide®"));
  EXPECT_EQ(r["from_addr"].toString(), server.user());
  EXPECT_EQ(r["to_name"].toString(), "Suporte");
  EXPECT_EQ(r["to_addr"].toString(), "suporte@dovral.test");
  EXPECT_EQ(
      r["subject"].toString(),
      QStringLiteral("Agendamento Visita - CLÍNICA SÃO JOÃO LTDA CPF/CNPJ: 12.345.678/0001-90"));
  EXPECT_EQ(r["body"].toString(),
            QStringLiteral("<html><body>Ação é ótima: &lt;b&gt;urgente&lt;/b&gt; &amp; rápido"
                           "<br>2ª linha</body></html>"));
  EXPECT_EQ(server.authLog(), QStringList({server.user() + " ok tls"}));
}

// With result 0, complete() returns NotConnected before any contact, so the server holds neither a
// message nor a login attempt.
TEST_F(SupportMailDelivery, NothingReachesTheServerWithoutAConnection) {
  ScopedConnectionState state(0, INTERNET_CONNECTION_CONFIGURED);
  SupportMail mail = SupportMail::prepare(serverSettings());
  EXPECT_EQ(mail.complete("x", "JOSÉ", Value("1")), SupportMailResult::NotConnected);
  EXPECT_TRUE(server.messages().empty());
  EXPECT_TRUE(server.authLog().isEmpty());
}

}  // namespace
}  // namespace ark::visits
