/*
 * Builds and sends the support e-mail of a visit request in two steps. prepare fills a mail
 * configuration from the settings (send by port, server, port, account, password, basic
 * authentication), commits it and attaches it to the message. complete later sets body, sender,
 * subject and recipient, and calls Send only when EstaConectado reports a connection. htmlText
 * turns typed text into escaped HTML.
 */
#include "visits/support_mail.h"

#include <memory>

#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "visits/estaconectado.h"

namespace ark::visits {

SupportMail SupportMail::prepare(const net::MailSettings& settings) {
  SupportMail mail(settings);
  auto config = std::make_shared<net::MailConfiguration>();
  net::MailFields& f = config->Fields;
  f[net::cdo::kSendUsing] = net::cdo::kSendUsingPort;
  f[net::cdo::kSmtpServer] = settings.server;
  f[net::cdo::kSmtpServerPort] = settings.port;
  f[net::cdo::kSendUserName] = settings.account;
  f[net::cdo::kSendPassword] = settings.password;
  f[net::cdo::kSmtpAuthenticate] = net::cdo::kAuthBasic;
  f.Update();
  config->caFile = settings.caFile;
  mail.message_.Configuration = config;
  return mail;
}

SupportMail SupportMail::prepare() {
  return prepare(net::loadMailSettings(programFolder()));
}

QString htmlText(const QString& text) {
  QString out = text.toHtmlEscaped();
  // CR LF is replaced before lone CR and LF so a Windows line break gives one "<br>", not two:
  // "a\r\nb" becomes "a<br>b".
  out.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  out.replace(QLatin1Char('\r'), QStringLiteral("<br>"));
  out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return out;
}

SupportMailResult SupportMail::complete(const QString& txtmsg, const QString& lblmsg,
                                        const Value& cnpj) {
  // The message box is plain text: the support team must read what was typed, not markup.
  message_.HTMLBody =
      QStringLiteral("<html><body>") + htmlText(txtmsg) + QStringLiteral("</body></html>");
  message_.from = QStringLiteral("\"Dovral Videzide®\" <") + settings_.account + ">";
  message_.Subject = QStringLiteral("Agendamento Visita - ") + lblmsg +
                     QStringLiteral(" CPF/CNPJ: ") + rt::Text(cnpj);
  message_.To = QStringLiteral("\"Suporte\" <") + settings_.mailbox + ">";

  QString tipo;
  // Without a connection the fields are already set but Send is never called, so the caller gets
  // NotConnected rather than an error.
  if (!EstaConectado(tipo)) return SupportMailResult::NotConnected;
  message_.Send();
  return SupportMailResult::Sent;
}

}  // namespace ark::visits
