// Message boxes: the scripted double, and the real box's lines, icon, buttons and captions.
#include "platform/desktop/msgbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace ark::desktop {
namespace {

// Answers come off the queue first; with it empty the box's default button answers, and after
// setFallback the fallback answers instead, as the last call shows.
TEST(ScriptedMsgBox, RecordsEachBoxAndAnswersFromItsQueue) {
  ScriptedMsgBox boxes;
  // While the scope lives, MsgBox goes to the scripted double, which records each box rather than
  // showing one.
  ScopedMsgBox scope(boxes);
  boxes.answer(vbNo);
  EXPECT_EQ(MsgBox(QStringLiteral("Sair do Arkivor?"), vbYesNo + vbQuestion), vbNo);
  // Queue empty: the default button.
  EXPECT_EQ(MsgBox(QStringLiteral("Excluir o Backup Programado?"), vbYesNo + vbQuestion), vbYes);
  // vbDefaultButton2 makes No the default, so an empty queue answers vbNo here.
  EXPECT_EQ(MsgBox(QStringLiteral("x"), vbYesNo + vbDefaultButton2), vbNo);
  // An empty title is recorded as the program's title; the "\r" in the text is kept as given.
  EXPECT_EQ(MsgBox(QStringLiteral("a\rb"), vbInformation, QString()), vbOK);
  boxes.setFallback(vbNo);
  EXPECT_EQ(MsgBox(QStringLiteral("y"), vbYesNo), vbNo);

  // One record per call, in call order, whatever answered it.
  ASSERT_EQ(boxes.shown().size(), 5);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Sair do Arkivor?"));
  // 36 is the vbYesNo + vbQuestion passed at the first call, recorded as one number.
  EXPECT_EQ(boxes.shown()[0].style, 36);
  EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Dovral Videzide® - Arkivor"));
  EXPECT_EQ(boxes.shown()[3].text, QStringLiteral("a\rb"));  // as given
  EXPECT_EQ(boxes.shown()[3].title, kProgramTitle);          // no title: the program's
}

// The inner scope takes over while it lives, and the outer one answers again once it ends, so each
// double records only its own box.
TEST(ScriptedMsgBox, ScopesNest) {
  ScriptedMsgBox outer, inner;
  ScopedMsgBox a(outer);
  {
    ScopedMsgBox b(inner);
    MsgBox(QStringLiteral("inner"));
  }
  MsgBox(QStringLiteral("outer"));
  EXPECT_EQ(inner.texts(), QStringList{QStringLiteral("inner")});
  EXPECT_EQ(outer.texts(), QStringList{QStringLiteral("outer")});
}

// Only a leading lower-case letter is raised, including an accented one ("é" to "É"); a path or an
// empty reason is left as it is.
TEST(MsgBoxText, AReasonShownAloneReadsAsASentence) {
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"tabela não encontrada: backup", "Tabela não encontrada: backup"},
      {"o arquivo não é um banco de dados", "O arquivo não é um banco de dados"},
      {"é preciso fechar o sistema", "É preciso fechar o sistema"},
      {"Disco cheio", "Disco cheio"},
      {"/dados/backupdovral.mdb: somente leitura", "/dados/backupdovral.mdb: somente leitura"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(asSentence(QString::fromUtf8(c.given)), QString::fromUtf8(c.shown)) << c.given;
}

// The real box, driven while its exec() runs.
struct Seen {
  // Filled by runReal's timer from the open box, then compared with each case.
  QString text, title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QString captions;  // in the order of the answers
  // Tells an unseen box apart from a box whose fields were empty.
  bool found = false;
};

// A zero timer runs only once the event loop turns, which here is inside the box's own exec(), so
// the lambda finds the box as the active modal widget. The reference captures hold because MsgBox
// returns only after the box closes.
int runReal(const QString& text, int style, QMessageBox::StandardButton press, Seen& seen) {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    QStringList captions;
    // Captions are gathered in this fixed order, not in layout order, so Cancel comes first in
    // "Cancelar,&Sim,&Não".
    for (QMessageBox::StandardButton b :
         {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Retry,
          QMessageBox::Ignore, QMessageBox::Yes, QMessageBox::No})
      if (box->button(b)) captions << box->button(b)->text();
    // This brace assignment resets captions and found, so both are set after it.
    seen = {box->text(), box->windowTitle(), box->icon(), box->standardButtons()};
    seen.captions = captions.join(',');
    seen.found = true;
    // With NoButton the box is rejected, and the cases show what that answers: vbNo for Yes/No,
    // vbOK for OK, vbCancel for Yes/No/Cancel.
    if (press == QMessageBox::NoButton)
      box->reject();  // Esc or the close button
    else
      box->button(press)->click();
  });
  return MsgBox(text, style);
}

// Every case shows the same text, so each "\r" must reach the box as "\n" and "<4>" must stay as
// written.
TEST(QtMsgBox, ShowsLinesIconAndButtonsAndReturnsTheAnswer) {
  struct Case {
    int style;
    QMessageBox::StandardButton press;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    int result;
    const char* captions;
  } cases[] = {
      {vbOKOnly + vbInformation, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, vbOK,
       "OK"},
      {vbYesNo + vbQuestion, QMessageBox::Yes, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, vbYes, "&Sim,&Não"},
      {vbYesNo + vbExclamation, QMessageBox::No, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No, vbNo, "&Sim,&Não"},
      {vbYesNo + vbQuestion, QMessageBox::NoButton, QMessageBox::Question,
       QMessageBox::Yes | QMessageBox::No, vbNo, "&Sim,&Não"},
      {vbCritical, QMessageBox::NoButton, QMessageBox::Critical, QMessageBox::Ok, vbOK, "OK"},
      {vbOKOnly, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, vbOK, "OK"},
      {vbYesNoCancel, QMessageBox::NoButton, QMessageBox::NoIcon,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, vbCancel, "Cancelar,&Sim,&Não"},
      {vbAbortRetryIgnore, QMessageBox::Retry, QMessageBox::NoIcon,
       QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, vbRetry,
       "&Anular,&Repetir,&Ignorar"},
  };
  for (const Case& c : cases) {
    Seen seen;
    const int result =
        runReal(QStringLiteral("Linha 1\rLinha 2\r\rLinha <4>"), c.style, c.press, seen);
    ASSERT_TRUE(seen.found) << c.style;
    EXPECT_EQ(seen.text, QStringLiteral("Linha 1\nLinha 2\n\nLinha <4>"));
    EXPECT_EQ(seen.title, kProgramTitle);
    EXPECT_EQ(seen.icon, c.icon) << c.style;
    EXPECT_EQ(seen.buttons, c.buttons) << c.style;
    EXPECT_EQ(result, c.result) << c.style;
    EXPECT_EQ(seen.captions, QString::fromUtf8(c.captions)) << c.style;
  }
}

// Runs `look` on the real box while it is open, then closes it as Esc would.
void whileOpen(const QString& text, int style, const std::function<void(QMessageBox&)>& look,
               const QString& title = kProgramTitle) {
  bool found = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // With no modal box, found stays false and the check after MsgBox fails.
    if (!box) return;
    found = true;
    look(*box);
    box->reject();
  });
  MsgBox(text, style, title);
  EXPECT_TRUE(found) << text.toStdString();
}

// A narrow box still holds its whole title: a window manager cut "Dovral Videzide® -
// Arkivor" to "Dovral Vide…e® - Arkivor" on boxes as narrow as their text.
TEST(QtMsgBox, IsWideEnoughForItsWholeTitle) {
  const struct {
    const char* text;
    int style;
  } cases[] = {
      {"Favor Informar uma Hora Válida!", vbOKOnly + vbExclamation},
      {"Sair do Arkivor?", vbYesNo + vbQuestion},
      {"Excluir o Backup Programado?", vbYesNo + vbQuestion},
      {"OK", vbOKOnly},
  };
  // The title bar's font, not the box's, measures the title.
  const QFontMetrics bold(titleBarFont());
  const int title = bold.horizontalAdvance(kProgramTitle);
  // Room for a title bar's icon and three buttons beside the title.
  EXPECT_GE(titleBarWidth(kProgramTitle), title + 4 * bold.height());
  for (const auto& c : cases) {
    whileOpen(QString::fromUtf8(c.text), c.style, [&](QMessageBox& box) {
      EXPECT_GE(box.width(), titleBarWidth(kProgramTitle)) << c.text;
      EXPECT_EQ(box.windowTitle(), kProgramTitle);
    });
  }
  // A box whose text is wider than its title keeps the width of its text.
  const QString wide = QString(36, QLatin1Char('m'));
  whileOpen(wide, vbOKOnly, [&](QMessageBox& box) {
    EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(wide));
  });
}

// What a box asks of the window manager: a title bar with a close button, no minimise or
// maximise button.
TEST(QtMsgBox, AsksForNoMinimiseOrMaximiseButton) {
  whileOpen(QStringLiteral("Sair do Arkivor?"), vbYesNo + vbQuestion, [](QMessageBox& box) {
    const Qt::WindowFlags f = box.windowFlags();
    // The mask keeps only the window type, so the hint bits don't upset the comparison with
    // Qt::Dialog.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(f & Qt::CustomizeWindowHint);
    EXPECT_TRUE(f & Qt::WindowTitleHint);
    EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(f & Qt::FramelessWindowHint);
  });
}

// Ctrl+C copies the box as a Windows box does: title, text and buttons between lines.
TEST(QtMsgBox, CtrlCCopiesTheBox) {
  // Cleared first, so text left on the clipboard by earlier code can't pass the check.
  QApplication::clipboard()->clear();
  whileOpen(
      QStringLiteral("Excluir o Backup\rProgramado?"), vbYesNo + vbQuestion, [](QMessageBox& box) {
        // "\x03" is the control character that Ctrl+C types, sent along with the key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
        QApplication::sendEvent(&box, &press);
      });
  // The copy turns "\r" into a line break, drops the "&" from the captions and keeps them in the
  // box's order, three spaces apart.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("---------------------------\n"
                                                              "Dovral Videzide® - Arkivor\n"
                                                              "---------------------------\n"
                                                              "Excluir o Backup\nProgramado?\n"
                                                              "---------------------------\n"
                                                              "Sim   Não\n"
                                                              "---------------------------\n"));
}

}  // namespace
}  // namespace ark::desktop
