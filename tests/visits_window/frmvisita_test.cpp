// The reminder window: greeting, initial display and window hints, the answer highlight, the
// check box rule, the keys 1 to 3 under key preview, the message limit with its counter and
// the mail it gives, what a later activation keeps, and the trigger's tick bringing it back.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "platform/database/database.h"
#include "platform/desktop/controls.h"
#include "platform/net/connection.h"
#include "platform/net/mail_service.h"
#include "schedule/triggers.h"
#include "window_fixture.h"

namespace ark::visits {
namespace {

// The fills the window is expected to use: white for an answer not chosen and for the disabled
// message box, light green for Sim and its message box, light red for Não, and grey for Adiar's
// shape whether or not Adiar is chosen.
const QColor kWhite(255, 255, 255), kLightGreen(192, 255, 192), kLightRed(255, 192, 192),
    kGrey(192, 192, 192);
// Label4 starts with this text, and the tests add the number of characters left. At opening the
// text ends with "caracteres." and a full stop, but after an edit the tests expect it without the
// full stop.
const QString kCounter =
    QStringLiteral("Se quiser, pode nos enviar uma mensagem por aqui...      Limite: ");

// The expected look of the window. Each array holds Sim, Não and Adiar in that order, the same
// order as the labels and shapes that expectDisplay walks.
struct Display {
  bool bold[3];
  QColor fill[3];
  bool txtEnabled;
  QColor txtBack;
  QString txt;
  bool chkEnabled;
  bool chkTicked;
};

// Checks every part of the display against d. Each label or shape check prints the control's
// object name when it fails, so a failure shows which of the three answers was wrong.
void expectDisplay(const frmvisita& w, const Display& d) {
  const QLabel* labels[] = {w.lblsim, w.lblnao, w.lbladiar};
  const desktop::Shape* shapes[] = {w.ShapeSIM, w.ShapeNAO, w.ShapeADIAR};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i]->font().bold(), d.bold[i]) << labels[i]->objectName().toStdString();
    EXPECT_EQ(shapes[i]->fillColor(), d.fill[i]) << shapes[i]->objectName().toStdString();
  }
  EXPECT_EQ(w.txtmsg->isEnabled(), d.txtEnabled);
  // The Base role of the palette is the colour behind the text, so this checks the message box's
  // background.
  EXPECT_EQ(w.txtmsg->palette().color(QPalette::Base), d.txtBack);
  EXPECT_EQ(w.txtmsg->toPlainText(), d.txt);
  EXPECT_EQ(w.chkmsg->isEnabled(), d.chkEnabled);
  EXPECT_EQ(w.chkmsg->isChecked(), d.chkTicked);
}

// How the window looks right after opening. Adiar is the answer, yet no label is bold. The message
// box is disabled, white and empty, and the check box is enabled and not ticked.
const Display kInitial = {
    {false, false, false}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, false};

// Sends a left press and release at the widget's centre straight to the widget, without the window
// system. The release carries no buttons held, because none are down once the button is let go.
void click(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

using FrmvisitaWindow = WindowTest;

// Each case writes a name into pcs, opens a window and deletes it again, so every case reads the
// name anew. A NULL name must give an empty greeting.
TEST_F(FrmvisitaWindow, OpensGreetingInCapitalsOnAdiarWithTheDesignedDisplay) {
  makeDb();
  struct Case {
    const char* nome;
    QString greeting;
  } cases[] = {{"'loja são joão'", "LOJA SÃO JOÃO"}, {"NULL", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nome);
    // c.nome is an SQL literal, either quoted text or NULL, and goes into the statement as it is.
    test::execSql(dbPath(), QStringLiteral("update pcs set nome = %1").arg(c.nome));
    frmvisita& w = open();
    EXPECT_EQ(w.lblmsg->text(), c.greeting);
    EXPECT_EQ(w.Opcao, frmvisita::Adiar);
    expectDisplay(w, kInitial);
    for (auto* img : w.isis) EXPECT_TRUE(img->isEnabled());
    EXPECT_EQ(w.Label4->text(), kCounter + "150 caracteres.");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dovral Videzide®"));
    EXPECT_EQ(w.size(), QSize(425, 505));
    // No minimise or maximise; the close hint makes Qt hand the window manager the list of
    // allowed functions, without which every function is allowed.
    const Qt::WindowFlags flags = w.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.cmdconfirma->isDefault());
    delete &w;
  }
}

// Each case opens its own window and sets the answer before. It then puts text in with
// setPlainText, which skips the key handling, and may tick the box. Finally it makes the chosen
// answer and checks the whole display.
TEST_F(FrmvisitaWindow, AnswerHighlightTable) {
  struct Case {
    const char* name;
    int before;
    QString typed;  // into the message while Sim is chosen
    bool ticked;    // the box ticked before the answer (only reachable by Não or Adiar)
    int chosen;
    Display expected;
  };
  const Case cases[] = {
      {"Sim",
       frmvisita::Adiar,
       "",
       false,
       frmvisita::Sim,
       {{true, false, false}, {kLightGreen, kWhite, kWhite}, true, kLightGreen, "", false, false}},
      {"Sim again keeps the message",
       frmvisita::Sim,
       "até logo",
       false,
       frmvisita::Sim,
       {{true, false, false},
        {kLightGreen, kWhite, kWhite},
        true,
        kLightGreen,
        "até logo",
        false,
        false}},
      {"Não discards the message",
       frmvisita::Sim,
       "até logo",
       false,
       frmvisita::Nao,
       {{false, true, false}, {kWhite, kLightRed, kWhite}, false, kWhite, "", true, false}},
      {"Adiar discards the message",
       frmvisita::Sim,
       "até logo",
       false,
       frmvisita::Adiar,
       {{false, false, true}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, false}},
      {"Não keeps the ticked box",
       frmvisita::Adiar,
       "",
       true,
       frmvisita::Nao,
       {{false, true, false}, {kWhite, kLightRed, kWhite}, false, kWhite, "", true, true}},
      {"Adiar keeps the ticked box",
       frmvisita::Nao,
       "",
       true,
       frmvisita::Adiar,
       {{false, false, true}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, true}},
  };
  makeDb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmvisita& w = open();
    // isis_Click is called directly with the answer's index, not through a mouse click.
    w.isis_Click(c.before);
    if (!c.typed.isEmpty()) w.txtmsg->setPlainText(c.typed);
    if (c.ticked) w.chkmsg->setChecked(true);
    w.isis_Click(c.chosen);
    EXPECT_EQ(w.Opcao, c.chosen);
    expectDisplay(w, c.expected);
    // When a typed message is thrown away, the counter must show all 150 characters free again.
    // This is the edited form of the text, without the full stop it has at opening.
    if (c.expected.txt.isEmpty() && !c.typed.isEmpty())
      EXPECT_EQ(w.Label4->text(), kCounter + "150 caracteres");
    delete &w;
  }
}

// Uses real mouse events, which a disabled widget does not act on. That is how the test shows the
// locked images really refuse a choice.
TEST_F(FrmvisitaWindow, TickingTheBoxShowsAdiarAndLocksTheAnswerImages) {
  makeDb();
  frmvisita& w = open();
  click(w.isis[frmvisita::Nao]);
  ASSERT_EQ(w.Opcao, frmvisita::Nao);

  // Ticking moves the answer from Não to Adiar and disables all three images.
  w.chkmsg->setChecked(true);
  EXPECT_EQ(w.Opcao, frmvisita::Adiar);
  for (auto* img : w.isis) EXPECT_FALSE(img->isEnabled());
  expectDisplay(w, {{false, false, true}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, true});
  click(w.isis[frmvisita::Sim]);
  EXPECT_EQ(w.Opcao, frmvisita::Adiar);

  // A click while the images are locked must not change the answer. Unticking then enables the
  // images again but leaves Adiar as the answer.
  click(w.isis[frmvisita::Nao]);  // still locked
  w.chkmsg->setChecked(false);
  EXPECT_EQ(w.Opcao, frmvisita::Adiar);
  for (auto* img : w.isis) EXPECT_TRUE(img->isEnabled());
  expectDisplay(w, {{false, false, true}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, false});
}

// Keys go to whichever control has the focus. Only 1, 2 and 3 choose an answer, and only while the
// images are enabled.
TEST_F(FrmvisitaWindow, KeysOneToThreeChooseWhileTheImagesAreEnabled) {
  struct Case {
    const char* name;
    bool ticked;
    int before;
    bool inMessage;  // the keys are typed into the message box
    QString keys;
    int expected;
    QString message;
  };
  const Case cases[] = {
      {"1", false, frmvisita::Adiar, false, "1", frmvisita::Sim, ""},
      {"2", false, frmvisita::Sim, false, "2", frmvisita::Nao, ""},
      {"3", false, frmvisita::Nao, false, "3", frmvisita::Adiar, ""},
      {"other keys", false, frmvisita::Nao, false, "x40", frmvisita::Nao, ""},
      {"1 with the box ticked", true, frmvisita::Adiar, false, "1", frmvisita::Adiar, ""},
      {"2 with the box ticked", true, frmvisita::Adiar, false, "2", frmvisita::Adiar, ""},
      {"1 while writing keeps Sim and goes into the text", false, frmvisita::Sim, true, "a1b",
       frmvisita::Sim, "a1b"},
      {"2 while writing switches to Não and empties the text", false, frmvisita::Sim, true, "ab2",
       frmvisita::Nao, ""},
      {"3 while writing switches to Adiar", false, frmvisita::Sim, true, "ab3c", frmvisita::Adiar,
       ""},
  };
  // In "ab3c" the c comes after Adiar has disabled the message box, so it never reaches the text.
  // In "a1b" the 1 is just text, because Sim is already the answer.
  makeDb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmvisita& w = open();
    w.isis_Click(c.before);
    if (c.ticked) w.chkmsg->setChecked(true);
    // The focus decides the target of every key that type() sends.
    if (c.inMessage)
      w.txtmsg->setFocus();
    else
      w.cmdconfirma->setFocus();
    type(w, c.keys);
    EXPECT_EQ(w.Opcao, c.expected);
    EXPECT_EQ(w.txtmsg->toPlainText(), c.message);
    // The message box is enabled only while Sim is the answer.
    EXPECT_EQ(w.txtmsg->isEnabled(), c.expected == frmvisita::Sim);
    delete &w;
  }
}

// The limit counts characters as the user sees them, a line break as two, and never keeps
// part of one; what the box keeps is what support gets.
TEST_F(FrmvisitaWindow, MessageStopsAtOneHundredFiftyCharactersAndIsMailedAsKept) {
  struct Case {
    const char* name;
    QString typed;   // typed key by key ("\n" is Enter)
    QString pasted;  // then pasted at the cursor
    QString kept;
    int left;
  };
  // The smile is one code point made of two UTF-16 units. The flag is two code points, and é and ç
  // are each one precomposed code point.
  const QString smile = QStringLiteral("😀"), flag = QStringLiteral("🇧🇷");
  const QString x149(149, 'x'), x148(148, 'x'), e150(150, QChar(0xE9)), c149(149, QChar(0xE7));
  auto times = [](const QString& s, int n) { return s.repeated(n); };
  // Take "an emoji still fits where a line break does not": 149 ç plus a line break would be 151,
  // so the line break is refused. The smile then brings the count to 150. Take the last case: 3
  // smiles, "ação" and a line break count 3+4+2 = 9, so 141 of the pasted smiles fit.
  const Case cases[] = {
      {"150 typed, one more refused", QString(150, 'x') + "y", "", QString(150, 'x'), 0},
      {"a line break fills the last two", x148 + "\n", "", x148 + "\n", 0},
      {"a line break does not fit in one", x149 + "\n", "", x149, 1},
      {"a long paste keeps what fits", "ab", QString(200, 'p'), "ab" + QString(148, 'p'), 0},
      {"an emoji counts one", x149 + smile, "", x149 + smile, 0},
      {"accented letters count one each", e150 + "a", "", e150, 0},
      {"an emoji beyond the limit is refused whole", e150 + smile, "", e150, 0},
      {"an emoji still fits where a line break does not", c149 + "\n" + smile, "", c149 + smile, 0},
      {"a paste of emoji keeps whole ones", "ab", times(smile, 200), "ab" + times(smile, 148), 0},
      {"a flag is two characters, kept whole or not at all", x149, flag, x149, 1},
      {"a letter with a combining accent goes whole", x149, QStringLiteral("e\u0301"), x149, 1},
      {"emoji, accents and a line break", times(smile, 3) + "ação\n", times(smile, 150),
       times(smile, 3) + "ação\n" + times(smile, 141), 0},
  };
  // The connection reads as online over a LAN, and sent mail goes to the recorder, so confirming
  // sends one mail that the test can read.
  net::ScopedConnectionState online(1, net::INTERNET_CONNECTION_LAN);
  net::RecordingMailService recorder;
  net::ScopedMailService service(recorder);
  // The mail settings file is written into the temporary program folder before any window opens.
  QFile settings(dir.file("arkivor-mail.ini"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(
      "server=smtp.dovral.test\naccount=a@dovral.test\npassword=p\n"
      "mailbox=suporte@dovral.test\n");
  settings.close();
  makeDb();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmvisita& w = open();
    w.isis_Click(frmvisita::Sim);
    w.txtmsg->setFocus();
    type(w, c.typed);
    if (!c.pasted.isEmpty()) w.txtmsg->insertPlainText(c.pasted);
    EXPECT_EQ(w.txtmsg->toPlainText(), c.kept);
    EXPECT_EQ(w.Label4->text(), kCounter + QString::number(c.left) + " caracteres");

    // Each case must send exactly one mail, so the recorder is emptied first. The next message box
    // shown is answered Yes, and the one after it OK.
    recorder.sent.clear();
    boxes.answer(desktop::vbYes);
    boxes.answer(desktop::vbOK);
    w.cmdconfirma->click();
    ASSERT_EQ(recorder.sent.size(), 1u);
    // The kept text goes into the body wrapped in html and body tags, with each line break turned
    // into <br>.
    EXPECT_EQ(recorder.sent[0].HTMLBody,
              "<html><body>" + QString(c.kept).replace("\n", "<br>") + "</body></html>");
    // Runs any deletion posted while confirming, before the next case opens a window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FrmvisitaWindow, ExcessPastedInTheMiddleIsCutWhereItWasPasted) {
  makeDb();
  frmvisita& w = open();
  w.isis_Click(frmvisita::Sim);
  w.txtmsg->setFocus();
  // The 140 letters, a line break counting two, and z make 143, which leaves 7.
  type(w, QString(140, 'a') + "\nz");  // 143 counted
  QTextCursor c = w.txtmsg->textCursor();
  // Position 140 is just before the line break, so the paste lands in the middle of the text.
  c.setPosition(140);
  w.txtmsg->setTextCursor(c);
  w.txtmsg->insertPlainText("0123456789");
  // Only the first 7 pasted characters stay, at the place they were pasted. The line break and z
  // after them are not touched.
  EXPECT_EQ(w.txtmsg->toPlainText(), QString(140, 'a') + "0123456" + "\nz");
  EXPECT_EQ(w.messageLength(), 150);
  // messageText gives the line break as \r\n, two characters, which matches the two it counts for.
  EXPECT_EQ(w.messageText(), QString(140, 'a') + "0123456" + "\r\nz");
}

// A backup's window opening and closing over the reminder (modal, like every window of a
// job) gives the activation back to it: the name is read again, and what the user chose,
// typed and ticked stays, even when the schedule database cannot be read just then.
TEST_F(FrmvisitaWindow, AnotherWindowOverTheReminderKeepsWhatTheUserChoseAndTyped) {
  struct Case {
    const char* name;
    int answer;
    QString typed;
    bool ticked;
    bool databaseGone;
    int opcao;
    Display expected;
  };
  auto sim = [](const QString& message) {
    return Display{{true, false, false},
                   {kLightGreen, kWhite, kWhite},
                   true,
                   kLightGreen,
                   message,
                   false,
                   false};
  };
  const Case cases[] = {
      {"Sim and a message", frmvisita::Sim, "olá & <até>\nsegunda linha", false, false,
       frmvisita::Sim, sim("olá & <até>\nsegunda linha")},
      {"Não",
       frmvisita::Nao,
       "",
       false,
       false,
       frmvisita::Nao,
       {{false, true, false}, {kWhite, kLightRed, kWhite}, false, kWhite, "", true, false}},
      {"the box ticked",
       frmvisita::Nao,
       "",
       true,
       false,
       frmvisita::Adiar,
       {{false, false, true}, {kWhite, kWhite, kGrey}, false, kWhite, "", true, true}},
      {"Sim and a message, pcs unreadable", frmvisita::Sim, "olá", false, true, frmvisita::Sim,
       sim("olá")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh database, because one case drops the pcs table.
    QFile::remove(dbPath());
    makeDb();
    frmvisita& w = open();
    w.activateWindow();
    QApplication::processEvents();
    // Some platforms, offscreen ones for example, never activate a window, and then this test
    // cannot check anything.
    if (!w.isActiveWindow()) GTEST_SKIP() << "the platform gives no window activation";
    w.isis_Click(c.answer);
    w.txtmsg->setFocus();
    type(w, c.typed);
    if (c.ticked) w.chkmsg->setChecked(true);
    // The name changes in the database, or the table disappears, while the reminder is open. The
    // greeting then shows whether the activation read the name again. If the read fails, the old
    // greeting stays and no message box appears.
    if (c.databaseGone)
      test::execSql(dbPath(), "drop table pcs");
    else
      test::execSql(dbPath(), "update pcs set nome = 'Nova Razão'");

    // The timer fires inside exec's event loop. It makes the backup window take the activation and
    // then closes it, so the reminder can get the activation back.
    QDialog backup;
    backup.setWindowModality(Qt::ApplicationModal);
    bool tookActivation = false;
    QTimer::singleShot(0, &backup, [&] {
      backup.activateWindow();
      QApplication::processEvents();
      tookActivation = backup.isActiveWindow();
      backup.accept();
    });
    backup.exec();
    ASSERT_TRUE(tookActivation);
    w.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.isActiveWindow());

    ASSERT_TRUE(frmvisita::exists());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(w.lblmsg->text(), c.databaseGone ? "LOJA SÃO JOÃO" : "NOVA RAZÃO");
    EXPECT_EQ(w.Opcao, c.opcao);
    expectDisplay(w, c.expected);
    // The images stay locked only in the case where the box was ticked.
    for (auto* img : w.isis) EXPECT_EQ(img->isEnabled(), !c.ticked);
    delete &w;
  }
}

// The trigger's tick in the reminder hour, wired as the program wires it, finds the reminder
// minimised: it comes back with what the user had chosen; a window of the program being
// answered keeps it where it is until the next tick.
TEST_F(FrmvisitaWindow, ATickOfTheReminderHourRestoresItWhenMinimised) {
  makeDb();
  // A view on the pcs table of the test database, as the trigger is given in the program.
  db::View tpc(QStringLiteral("Tpc"), QStringLiteral("Access 2000;"), QStringLiteral("pcs"));
  tpc.setDatabaseName(dbPath());
  schedule::VisitTrigger::Hooks hooks;
  hooks.reminderVisible = [] { return frmvisita::instance().isVisible(); };
  hooks.showReminder = [] { frmvisita::instance().show(); };
  hooks.bringBackReminder = [] { frmvisita::instance().bringBack(); };
  schedule::VisitTrigger trigger(tpc, hooks);

  // The fixture's clock reads five minutes past the visit hour that makeDb stores. This first tick
  // shows the reminder.
  trigger.Timer3_Timer();
  ASSERT_TRUE(frmvisita::exists());
  frmvisita& w = frmvisita::instance();
  ASSERT_TRUE(w.isVisible());
  w.isis_Click(frmvisita::Sim);
  w.txtmsg->setFocus();
  type(w, "olá");

  w.showMinimized();
  QApplication::processEvents();
  ASSERT_TRUE(w.isMinimized());
  {
    // While an application modal window is open, a tick must leave the minimised reminder alone.
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    QApplication::processEvents();
    trigger.Timer3_Timer();
    EXPECT_TRUE(w.isMinimized());
  }
  // The modal window is destroyed at the end of the block above, so this tick brings the reminder
  // back. processEvents lets the restore take effect before the checks, and the answer and text
  // must come back unchanged.
  trigger.Timer3_Timer();
  QApplication::processEvents();
  EXPECT_FALSE(w.isMinimized());
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.Opcao, frmvisita::Sim);
  EXPECT_EQ(w.txtmsg->toPlainText(), "olá");
}

TEST_F(FrmvisitaWindow, EscapeDoesNotCloseTheWindow) {
  makeDb();
  frmvisita& w = open();
  // The Escape key goes straight to the window, and the window must stay open.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&w, &esc);
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(frmvisita::exists());
}

TEST_F(FrmvisitaWindow, AnUnreadableScheduleDatabaseIsReportedAndTheWindowCloses) {
  // makeDb is not called, so the schedule database is missing when the window loads.
  open();  // no database in the program folder
  // The report and the closing are checked only after pending events have run. Exactly one
  // critical box must name the database path, and no window may be left.
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1);
  EXPECT_EQ(boxes.shown()[0].style, desktop::vbCritical);
  EXPECT_TRUE(boxes.shown()[0].text.contains(dbPath())) << boxes.shown()[0].text.toStdString();
  EXPECT_FALSE(frmvisita::exists());
}

}  // namespace
}  // namespace ark::visits
