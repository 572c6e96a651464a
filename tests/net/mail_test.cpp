// The mail objects and their SMTP delivery, against a real submission server on 127.0.0.1.
#include "platform/net/mail.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <chrono>

#include "platform/core/runtime_error.h"
#include "platform/net/mail_service.h"
#include "platform/net/smtp_mail_service.h"
#include "support/smtp_fixture.h"

namespace ark::net {
namespace {

// The display name carries a non-ASCII sign, so the From header has to be encoded; the tests read
// the decoded name and the bare address back as separate fields of the server's record.
const QString kFrom = QStringLiteral("\"Dovral Videzide®\" <agenda@dovral.test>");
const QString kTo = QStringLiteral("\"Suporte\" <suporte@dovral.test>");

// Builds a complete message with its own configuration aimed at the given port, with login turned
// on. kSendUsing 2 is the value the sender accepts; 1 is refused in
// MisconfiguredMessagesFailBeforeConnecting. An empty caFile leaves the sender with the system's
// certificate store, which does not know the fixture's certificate.
MailMessage messageFor(int port, const QString& user, const QString& password,
                       const QString& caFile) {
  auto config = std::make_shared<MailConfiguration>();
  config->Fields[cdo::kSendUsing] = 2;
  config->Fields[cdo::kSmtpServer] = QStringLiteral("127.0.0.1");
  config->Fields[cdo::kSmtpServerPort] = port;
  config->Fields[cdo::kSendUserName] = user;
  config->Fields[cdo::kSendPassword] = password;
  config->Fields[cdo::kSmtpAuthenticate] = 1;
  // Update commits the fields. The "fields never committed" case below leaves it out and gets the
  // "forma de envio" error, so a new field must be set before this call.
  config->Fields.Update();
  // caFile is a plain member, not a field, so it is set after Update and needs no commit.
  config->caFile = caFile;
  MailMessage m;
  m.Configuration = config;
  m.from = kFrom;
  m.To = kTo;
  m.Subject = QStringLiteral("Agendamento Visita - CLÍNICA SÃO JOÃO CPF/CNPJ: 12.345.678/0001-90");
  m.HTMLBody = QStringLiteral("<html><body>Ação é ótima</body></html>");
  return m;
}

// Every test gets a fresh server, so messages() and authLog() hold only what that test sent.
class SmtpSend : public ::testing::Test {
 protected:
  // The password is a parameter so a test can send with a wrong one while the user and port stay
  // right.
  MailMessage message(const QString& password) {
    return messageFor(server.port(), server.user(), password, server.caFile());
  }
  MailMessage message() { return message(server.password()); }
  // A new service with the default deadline is built for each call, so no connection state carries
  // over between sends.
  void send(const MailMessage& m) { SmtpMailService().send(m); }

  test::SmtpServer server;
};

TEST_F(SmtpSend, ServerReceivesEnvelopeHeadersAndBodyIntact) {
  MailMessage m = message();
  m.HTMLBody = QStringLiteral(
      "<html><body>Ação é ótima <b>a < b > c & d</b> &amp; 100%\r\nsegunda linha\r\n"
      ". ponto no início</body></html>");
  send(m);

  const auto got = server.messages();
  ASSERT_EQ(got.size(), 1u);
  const QJsonObject& r = got[0];
  EXPECT_EQ(r["mail_from"].toString(), "agenda@dovral.test");
  EXPECT_EQ(r["rcpt_tos"].toArray(), QJsonArray({"suporte@dovral.test"}));
  // Both flags must be true, which means TLS was set up before the login was sent.
  EXPECT_TRUE(r["tls"].toBool());
  EXPECT_TRUE(r["authenticated"].toBool());
  EXPECT_EQ(r["from_name"].toString(), QStringLiteral("Dovral Videzide®"));
  EXPECT_EQ(r["from_addr"].toString(), "agenda@dovral.test");
  EXPECT_EQ(r["to_name"].toString(), "Suporte");
  EXPECT_EQ(r["to_addr"].toString(), "suporte@dovral.test");
  EXPECT_EQ(r["subject"].toString(), m.Subject);
  EXPECT_EQ(r["content_type"].toString(), "text/html");
  EXPECT_EQ(r["charset"].toString(), "utf-8");
  EXPECT_EQ(r["body"].toString(), m.HTMLBody);
  // On failure the whole server record is printed, so the parser's defects can be read next to the
  // headers.
  EXPECT_TRUE(r["defects"].toArray().isEmpty()) << QJsonDocument(r).toJson().toStdString();

  // Header names are cut at the first colon and lowercased, so the check below matches "Date" or
  // "DATE" alike.
  QStringList names;
  for (const auto& line : r["header_lines"].toArray())
    names << line.toString().section(':', 0, 0).toLower();
  for (const char* h : {"date", "message-id", "mime-version"}) EXPECT_TRUE(names.contains(h)) << h;
}

TEST_F(SmtpSend, LongAndNonAsciiSubjectsAreFoldedAndDecodeBack) {
  // The four subjects are a long unbroken ASCII run, repeated accented words, emoji outside the
  // 16-bit range plus a run of euro signs, and a short one that ends in a space. Each must fold
  // into lines of at most 78 characters and still decode to the same text.
  const QStringList subjects = {
      QStringLiteral("Agendamento Visita - ") + QString(200, 'A') + " CPF/CNPJ: 1",
      QStringLiteral("Agendamento Visita - ") + QString("AÇÃO ÓTIMA É JÁ ").repeated(12),
      QStringLiteral("Agendamento Visita - 😀 MAÇÃ 😀 ") + QString("€").repeated(40),
      QStringLiteral("Agendamento Visita - ") + " CPF/CNPJ: ",
  };
  for (const QString& s : subjects) {
    MailMessage m = message();
    m.Subject = s;
    send(m);
  }
  const auto got = server.messages();
  ASSERT_EQ(got.size(), static_cast<size_t>(subjects.size()));
  for (qsizetype i = 0; i < subjects.size(); ++i) {
    EXPECT_EQ(got[i]["subject"].toString(), subjects[i]);
    EXPECT_LE(got[i]["max_line_length"].toInt(), 78) << subjects[i].toStdString();
    EXPECT_TRUE(got[i]["defects"].toArray().isEmpty()) << subjects[i].toStdString();
  }
}

TEST_F(SmtpSend, LineBreaksInASubjectCannotAddHeadersOrRecipients) {
  MailMessage m = message();
  // Without handling, the CR LF pairs would add a Bcc line and a blank line that starts a fake
  // body. The test checks that there is one recipient, that no header line starts with bcc, and
  // that the body is unchanged.
  m.Subject = QStringLiteral("Agendamento\r\nBcc: outro@fora.test\r\n\r\ncorpo falso");
  send(m);
  const auto got = server.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["rcpt_tos"].toArray(), QJsonArray({"suporte@dovral.test"}));
  for (const auto& line : got[0]["header_lines"].toArray())
    EXPECT_FALSE(line.toString().toLower().startsWith("bcc")) << line.toString().toStdString();
  EXPECT_EQ(got[0]["body"].toString(), m.HTMLBody);
}

// The login is refused over TLS. The error has a fixed text and the kMailError number, neither
// password appears in it, nothing is delivered, and the log holds the one refused attempt.
TEST_F(SmtpSend, RefusedLoginRaisesWithoutThePassword) {
  const QString wrong = QStringLiteral("errada12345");
  try {
    send(message(wrong));
    FAIL() << "sent with a wrong password";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(),
              "Falha ao enviar o e-mail: usuário ou senha recusados pelo servidor de e-mail");
    EXPECT_EQ(e.number(), kMailError);
    EXPECT_FALSE(e.message().contains(wrong)) << e.what();
    EXPECT_FALSE(e.message().contains(server.password())) << e.what();
  }
  EXPECT_TRUE(server.messages().empty());
  EXPECT_EQ(server.authLog(), QStringList({server.user() + " refused tls"}));
}

TEST_F(SmtpSend, UntrustedCertificateIsRefusedBeforeLoggingIn) {
  MailMessage m = message();
  m.Configuration->caFile.clear();  // the system's store does not know the test's certificate
  try {
    send(m);
    ADD_FAILURE() << "sent to an untrusted server";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(),
              "Falha ao enviar o e-mail: o certificado do servidor de e-mail não é válido");
  }
  // The failure comes before any AUTH command, so the server logged no login at all.
  EXPECT_TRUE(server.authLog().isEmpty());
  EXPECT_TRUE(server.messages().empty());
}

TEST(SmtpSendPlain, ServerWithoutStartTlsNeverGetsThePassword) {
  // This server does not offer STARTTLS. The sender must stop before it authenticates, and authLog
  // stays empty.
  test::SmtpServer plain(test::SmtpServer::Options{.starttls = false});
  const MailMessage m = messageFor(plain.port(), plain.user(), plain.password(), {});
  try {
    SmtpMailService().send(m);
    FAIL() << "sent without STARTTLS";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(),
              "Falha ao enviar o e-mail: o servidor de e-mail não oferece conexão "
              "segura (STARTTLS)");
    EXPECT_FALSE(e.message().contains(plain.password())) << e.what();
  }
  EXPECT_TRUE(plain.authLog().isEmpty());
  EXPECT_TRUE(plain.messages().empty());
}

TEST(SmtpSendPlain, ClosedPortFailsAtOnce) {
  // The port belongs to a server that is destroyed at the end of the block, so the connection is
  // refused and the send fails with the connect error.
  int port = 0;
  { port = test::SmtpServer().port(); }  // free again once the server has gone
  try {
    SmtpMailService().send(messageFor(port, "a@b.test", "x", {}));
    ADD_FAILURE() << "sent to a closed port";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.message(),
              "Falha ao enviar o e-mail: não foi possível conectar ao servidor de e-mail");
  }
}

// A server that goes silent after taking the message: the send ends by its own deadline
// (short here; the program's is 30 s), far below libcurl's two-minute wait for a reply.
TEST(SmtpSendStalled, ASilentServerEndsTheSendByItsDeadline) {
  // hold names the SMTP stage after which the fixture server stops answering.
  struct Case {
    const char* hold;
    const char* reason;  // empty: the send counts as done
  };
  const Case cases[] = {
      {"data", "pode ter sido entregue"},
      {"quit", ""},
  };
  // With "data", the server has the message but never confirms it, so the error says it may have
  // been delivered and carries kMailUnconfirmed. With "quit", the silence comes after acceptance,
  // and the send counts as done.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold);
    test::SmtpServer stalled(test::SmtpServer::Options{.hold = QString::fromLatin1(c.hold)});
    const MailMessage m =
        messageFor(stalled.port(), stalled.user(), stalled.password(), stalled.caFile());
    QElapsedTimer t;
    t.start();
    QString failed;
    int number = 0;
    try {
      // A 2 s deadline. The 60000 ms bound below leaves room for slow machines but stays under
      // libcurl's own wait.
      SmtpMailService(std::chrono::seconds(2)).send(m);
    } catch (const RuntimeError& e) {
      failed = e.message();
      number = e.number();
    }
    EXPECT_LT(t.elapsed(), 60000);
    if (*c.reason) {
      EXPECT_TRUE(failed.contains(QString::fromUtf8(c.reason))) << failed.toStdString();
      EXPECT_EQ(number, kMailUnconfirmed);  // told apart from a send that surely failed
    } else {
      EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    // The message reaches the server in both cases, so only the confirmation differs.
    ASSERT_EQ(stalled.messages().size(), 1u);  // kept by the server either way
  }
}

// Each case spoils an otherwise complete message aimed at port 1. The reason is checked as a
// substring, and the password given to messageFor must never show in the error.
TEST(SmtpSendPlain, MisconfiguredMessagesFailBeforeConnecting) {
  struct Case {
    const char* name;
    std::function<void(MailMessage&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"no configuration", [](MailMessage& m) { m.Configuration.reset(); }, "configuração ausente"},
      {"fields never committed",
       [](MailMessage& m) {
         m.Configuration = std::make_shared<MailConfiguration>();
         m.Configuration->Fields[cdo::kSendUsing] = 2;
         m.Configuration->Fields[cdo::kSmtpServer] = "127.0.0.1";
       },
       "forma de envio"},
      {"pickup folder",
       [](MailMessage& m) {
         m.Configuration->Fields[cdo::kSendUsing] = 1;
         m.Configuration->Fields.Update();
       },
       "forma de envio"},
      {"server with a path",
       [](MailMessage& m) {
         // A host text with a slash and an at sign must be refused as a server name, not split
         // into a path or a user part.
         m.Configuration->Fields[cdo::kSmtpServer] = "evil.test/x@127.0.0.1";
         m.Configuration->Fields.Update();
       },
       "servidor inválido"},
      {"recipient with a line break",
       [](MailMessage& m) { m.To = "\"Suporte\" <a@b.test>\r\nRCPT TO:<c@d.test>"; },
       "Endereço de e-mail inválido"},
  };
  for (const Case& c : cases) {
    MailMessage m = messageFor(1, "a@b.test", "segredo1234", {});
    c.spoil(m);
    try {
      SmtpMailService().send(m);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RuntimeError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << c.name << ": " << e.what();
      EXPECT_FALSE(e.message().contains("segredo1234")) << c.name;
    }
  }
}

TEST(MailFields, UnknownFieldIsRefused) {
  MailConfiguration config;
  // The assignment itself throws, because this field name is not one the configuration knows.
  EXPECT_THROW(config.Fields[cdo::kNamespace + "smtpusessl"] = true, RuntimeError);
}

TEST(ParseMailbox, Forms) {
  struct Case {
    QString text;
    QString name, address;  // empty address: an error
  };
  // A valid form is a quoted name (escaped quotes inside it are kept, and so is the trailing
  // space), a bare name, or a bare address with its spaces trimmed. The error forms are empty
  // text, empty brackets, no at sign, a space in the address, CR LF in the name, and a stray
  // closing bracket.
  const Case cases[] = {
      {"\"Dovral Videzide®\" <agenda@dovral.test>", "Dovral Videzide®", "agenda@dovral.test"},
      {"Suporte <s@d.test>", "Suporte", "s@d.test"},
      {"  s@d.test ", "", "s@d.test"},
      {"\"Di \\\"Z\\\" \" <s@d.test>", "Di \"Z\" ", "s@d.test"},
      {"", "", ""},
      {"\"Suporte\" <>", "", ""},
      {"\"Suporte\" <semarroba>", "", ""},
      {"<a b@d.test>", "", ""},
      {"\"Su\r\nBcc: x@y\" <s@d.test>", "", ""},
      {"a@b.test>", "", ""},
  };
  for (const Case& c : cases) {
    if (c.address.isEmpty()) {
      EXPECT_THROW(parseMailbox(c.text), RuntimeError) << c.text.toStdString();
      continue;
    }
    const Mailbox m = parseMailbox(c.text);
    EXPECT_EQ(m.displayName, c.name) << c.text.toStdString();
    EXPECT_EQ(m.address, c.address) << c.text.toStdString();
  }
}

}  // namespace
}  // namespace ark::net
