// Keys and the window manager against the main window: an Alt+letter presses its button or
// does nothing, and closing or minimising the window never leaves an edit open behind it.
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QWindow>

#include "editor_fixture.h"
#include "platform/core/clock.h"

namespace ark::app::test {
namespace {

class WindowKeys : public FrmbkpTest {
 protected:
  // What the user set up, as the file holds it.
  QString stored() const {
    return sql("select sistema || '|' || base || '|' || ifnull(hora_atualizacao, 'null') || '|' ||"
               " contrato from pcs") +
           " / " +
           sql("select group_concat(horabkp || '|' || nomearquivo || '|' || origem || '|' ||"
               " destino || '|' || sobrepoe, ';') from (select * from backup order by horabkp)");
  }
  QStringList settingsTexts() const {
    return {w->cbosistema->currentText(), w->txtbase->text(), w->MaskEdBox1->text()};
  }
  QStringList editorTexts() const { return {w->txthora->text(), w->txtarquivo->text()}; }

  // The first row opened by Alterar, or browse state.
  void enterState(bool edit) {
    if (!edit) return;
    w->btaltera->click();
    ASSERT_TRUE(w->editing());
  }
  // The focus in a box with the caret at its end, where the user stops typing.
  void focusAtEnd(QWidget* control) {
    control->setFocus();
    settle();
    press(Qt::Key_End);
    ASSERT_EQ(focus(), control);
  }
  QList<QWidget*> boxesOf(bool edit) const {
    QList<QWidget*> boxes{w->cbosistema, w->txtbase, w->MaskEdBox1};
    if (edit) boxes = QList<QWidget*>{w->txthora, w->txtarquivo} + boxes;
    return boxes;
  }
};

TEST_F(WindowKeys, AnAltLetterPressesItsButtonWhenThereAndEnabledAndNeverTypes) {
  // What each access key of a state does; every other letter and digit does nothing.
  struct Case {
    bool edit;
    QChar key;
    const char* button;
    std::function<void()> check;
  };
  const Case buttons[] = {
      {false, 'i', "btinclui",
       [this] {
         EXPECT_TRUE(w->editing());
         EXPECT_EQ(editorTexts(), (QStringList{"__:__:__", ""}));
       }},
      {false, 'a', "btaltera",
       [this] {
         EXPECT_TRUE(w->editing());
         EXPECT_EQ(editorTexts(), (QStringList{"08:00:00", "manha"}));
       }},
      {false, 'e', "btexclui",
       [this] {
         EXPECT_EQ(box_.texts(), QStringList{"Excluir o Backup Programado?"});  // answered No
         EXPECT_FALSE(w->editing());
       }},
      {false, 'f', "btFechar",
       [this] {
         EXPECT_FALSE(w->isVisible());
         EXPECT_TRUE(w->Timer1->isActive());
       }},
      {true, 'g', "btok",
       [this] {
         EXPECT_TRUE(box_.texts().isEmpty());
         EXPECT_FALSE(w->editing());
         EXPECT_TRUE(w->Timer1->isActive());
       }},
      {true, 'c', "btcancel",
       [this] {
         EXPECT_FALSE(w->editing());
         EXPECT_EQ(editorTexts(), (QStringList{"08:00:00", "manha"}));
       }},
  };
  QString others;
  for (char c = 'a'; c <= 'z'; ++c) others += QLatin1Char(c);
  others += QStringLiteral("0123456789");

  for (const bool edit : {false, true}) {
    for (int b = 0; b < (edit ? 5 : 3); ++b) {
      // Keys that press nothing in this state, all in a row over the same box.
      open();
      enterState(edit);
      QWidget* box = boxesOf(edit)[b];
      const QString name = box->objectName();
      SCOPED_TRACE((edit ? "edit, " : "browse, ") + name.toStdString());
      focusAtEnd(box);
      const QStringList settings = settingsTexts(), editor = editorTexts();
      const QString before = stored();
      for (QChar c : others) {
        if (std::any_of(std::begin(buttons), std::end(buttons),
                        [&](const Case& k) { return k.edit == edit && k.key == c; }))
          continue;
        SCOPED_TRACE(QString(c).toStdString());
        alt(c);
        ASSERT_EQ(focus(), box);
        ASSERT_EQ(settingsTexts(), settings);
        ASSERT_EQ(editorTexts(), editor);
        EXPECT_EQ(w->editing(), edit);
        EXPECT_TRUE(w->isVisible());
      }
      EXPECT_TRUE(box_.texts().isEmpty());
      // Whatever the box holds is written once the user leaves it.
      press(Qt::Key_Tab, "\t");
      if (edit) w->btok->click();
      EXPECT_EQ(stored(), before);
      TearDown();

      for (const Case& k : buttons) {
        if (k.edit != edit) continue;
        SCOPED_TRACE(k.button);
        open();
        enterState(edit);
        QWidget* box = boxesOf(edit)[b];
        focusAtEnd(box);
        const QStringList settings = settingsTexts();
        const QString before = stored();
        box_.clear();
        box_.answer(desktop::vbNo);
        alt(k.key);
        k.check();
        EXPECT_EQ(settingsTexts(), settings);
        if (w->editing()) w->btcancel->click();
        EXPECT_EQ(stored(), before);
        TearDown();
      }
    }
  }
}

TEST_F(WindowKeys, TheWindowManagersCloseIsFecharInBrowseStateAndNothingDuringAnEdit) {
  open();
  ASSERT_NE(w->windowHandle(), nullptr);
  // An edit: the close is refused and the edit stays with the window, Timer1 off.
  w->btinclui->click();
  typeInto(w->txtarquivo, "pendente");
  w->windowHandle()->close();
  settle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->editing());
  EXPECT_EQ(w->txtarquivo->text(), "pendente");
  EXPECT_FALSE(w->Timer1->isActive());

  // Browse state: as "&Fechar", hidden to the tray with the timer on.
  w->btcancel->click();
  w->TrayIcon1->setShowIcon(false);
  w->windowHandle()->close();
  settle();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->TrayIcon1->ShowIcon());
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_TRUE(box_.texts().isEmpty());

  // Brought back from the tray, whole: the same window, not a new one.
  w->TrayIcon1_DblClick();
  settle();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(rowCount(), 3);
}

TEST_F(WindowKeys, ARowDueNextMinuteIsArchivedOnceTheEditTheCloseLeftOpenEnds) {
  const QString src = dir_.mkdir("origem"), dst = dir_.mkdir("destino");
  {
    QFile f(src + "/vendas.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("vendas do dia\n");
  }
  SettableClock clock(QDateTime(QDate(2026, 12, 7), QTime(21, 59, 40)));
  ScopedClock scoped(clock);
  open({{"22:00:00", "diario", src, dst, false}});
  w->btaltera->click();
  w->windowHandle()->close();
  settle();
  ASSERT_TRUE(w->isVisible());
  ASSERT_TRUE(w->editing());
  ASSERT_FALSE(w->Timer1->isActive());
  w->btok->click();
  ASSERT_FALSE(w->editing());
  ASSERT_TRUE(w->Timer1->isActive());

  // The timer's next tick falls into the row's minute.
  clock.advance(30);
  w->Timer1_Timer();
  EXPECT_TRUE(QFileInfo::exists(dst + "/122026/diario_07122026_2200.zip"))
      << QDir(dst + "/122026").entryList().join(", ").toStdString();
}

TEST_F(WindowKeys, AWindowManagersMinimiseDuringAnEditIsUndone) {
  open();
  w->btaltera->click();
  w->setWindowState(w->windowState() | Qt::WindowMinimized);
  waitFor([this] { return !(w->windowState() & Qt::WindowMinimized); });
  EXPECT_FALSE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->editing());

  // In browse state the window manager has its way; the tray brings the window back.
  w->btcancel->click();
  w->setWindowState(w->windowState() | Qt::WindowMinimized);
  settle();
  EXPECT_TRUE(w->windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(w->Timer1->isActive());
}

TEST_F(WindowKeys, TheHidingAfterStartLeavesAnEditOnScreen) {
  open();
  w->btinclui->click();
  w->Timer4_Timer();
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->editing());
  EXPECT_FALSE(w->Timer4->isActive());

  w->btcancel->click();
  w->Timer4->start();
  w->Timer4_Timer();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(w->Timer1->isActive());
}

}  // namespace
}  // namespace ark::app::test
