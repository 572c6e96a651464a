// The splash: the installation record from the program folder's schedule database, the
// status texts of the bar, and a sound stop when the database cannot be read.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "app/frmsobre.h"
#include "platform/core/paths.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/msgbox.h"
#include "support/painted.h"
#include "support/schedule_fixture.h"
#include "support/tempdir.h"

using namespace ark;
using app::frmsobre;

namespace {

TEST(Splash, StatusTextsFollowTheBar) {
  struct Case {
    int v;
    const char* text;
  } cases[] = {{1, "Inciando Sistema de Backup"},  {10, "Inciando Sistema de Backup"},
               {11, "Abrindo Banco de Dados"},     {19, "Abrindo Banco de Dados"},
               {20, "Acessando Tabela"},           {30, "Verificando Dados da Tabela"},
               {40, "Verificando Status da Rede"}, {49, "Verificando Status da Rede"},
               {50, "Aguarde..."},                 {59, "Aguarde..."},
               {60, ""}};
  // The bar value picks the text in bands: 1 to 10, 11 to 19, then one text each for 20, 30 and 40
  // to 49, then 50 to 59. 60 gives an empty text.
  for (const Case& c : cases) EXPECT_EQ(frmsobre::statusFor(c.v), QString::fromUtf8(c.text)) << c.v;
}

TEST(Splash, ShowsTheInstallationRecordOfTheProgramFolder) {
  test::TempDir tmp;
  // The default row supplies the name, system and PC that the labels should show.
  test::createScheduleDb(tmp.file("backupdovral.mdb"));
  // Splash tests point the program folder at their own temp folder. Each deletes the instance and
  // clears the folder at the end, so the next test starts without either.
  setProgramFolder(tmp.path());
  frmsobre& s = frmsobre::instance();
  s.show();
  EXPECT_EQ(s.lblnome->text(), "Loja Teste");
  EXPECT_EQ(s.lblsistema->text(), "PRAXEL");
  EXPECT_EQ(s.lblpc->text(), "CAIXA-01");
  EXPECT_EQ(s.barra->Max(), 60);
  EXPECT_EQ(s.barra->Value(), 0);
  // One tick moves the bar from 0 to 1 out of 60 and sets the first band's text.
  s.Timer1_Timer();
  EXPECT_EQ(s.barra->Value(), 1);
  EXPECT_EQ(s.lblstatus->text(), "Inciando Sistema de Backup");
  delete &s;
  setProgramFolder({});
}

// Nothing is created in the folder. show emits failed once, shows one box with the database's full
// path and the program title, and never starts Timer1.
TEST(Splash, AMissingDatabaseIsNamedAndEndsTheStart) {
  test::TempDir tmp;
  setProgramFolder(tmp.path());
  desktop::ScriptedMsgBox boxes;
  desktop::ScopedMsgBox scoped(boxes);
  frmsobre& s = frmsobre::instance();
  int failed = 0;
  QObject::connect(&s, &frmsobre::failed, [&] { ++failed; });
  s.show();
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(boxes.shown().size(), 1);
  EXPECT_TRUE(boxes.shown()[0].text.contains(tmp.file("backupdovral.mdb")));
  EXPECT_EQ(boxes.shown()[0].title, desktop::kProgramTitle);
  EXPECT_FALSE(s.Timer1->isActive());
  delete &s;
  setProgramFolder({});
}

// Shown on a screen of known size (the offscreen one, 800 x 800), the splash sits at its
// centre, and its status texts are drawn whole.
TEST(Splash, SitsCentredAndShowsItsTextsWhole) {
  test::TempDir tmp;
  test::createScheduleDb(tmp.file("backupdovral.mdb"));
  setProgramFolder(tmp.path());
  frmsobre& s = frmsobre::instance();
  s.show();
  // The offscreen screen is 800 x 800. The window's offset from the centre may total at most one
  // pixel, which allows for odd sizes.
  EXPECT_EQ(s.screen()->geometry().size(), QSize(800, 800));
  EXPECT_LE(test::offCentre(&s).manhattanLength(), 1) << test::offCentre(&s).x() << ","
                                                       << test::offCentre(&s).y();
  // Every status text the bar can reach must fit the status label without being cut.
  for (int v = 1; v < 60; ++v) {
    s.lblstatus->setText(frmsobre::statusFor(v));
    EXPECT_TRUE(test::textFits(s.lblstatus)) << s.lblstatus->text().toStdString();
  }
  for (QLabel* l : s.findChildren<QLabel*>())
    EXPECT_TRUE(test::textFits(l)) << l->objectName().toStdString();
  delete &s;
  setProgramFolder({});
}

TEST(Splash, ALongNameIsElidedWithTheWholeNameAsTooltip) {
  // The name is elided in the middle: it keeps its start and its end, an ellipsis (U+2026) stands
  // between them, and the tooltip holds the whole name. The short PC name is not cut and gets no
  // tooltip.
  const QString longName = QStringLiteral(
      "Clínica Odontológica e Ortodôntica Doutor Sebastião Albuquerque de Vasconcelos Ltda ME");
  test::TempDir tmp;
  test::createScheduleDb(tmp.file("backupdovral.mdb"), {},
                         "'PRAXEL','/base/','1899-12-30 03:00:00',1,'2026-12-25 00:00:00',"
                         "'1899-12-30 10:00:00','" +
                             longName + "','12.345.678/0001-90','CAIXA-01'");
  setProgramFolder(tmp.path());
  frmsobre& s = frmsobre::instance();
  s.show();
  const QString shown = s.lblnome->text();
  EXPECT_NE(shown, longName);
  EXPECT_TRUE(test::textFits(s.lblnome)) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("Clínica"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("Ltda ME"))) << shown.toStdString();
  EXPECT_EQ(s.lblnome->toolTip(), longName);
  EXPECT_EQ(s.lblpc->text(), "CAIXA-01");
  EXPECT_TRUE(s.lblpc->toolTip().isEmpty());
  delete &s;
  setProgramFolder({});
}

// The splash asks for no frame and no title bar, so no minimise or maximise button either,
// and keeps its title for window lists.
TEST(Splash, IsASplashWindowWithoutFrame) {
  test::TempDir tmp;
  test::createScheduleDb(tmp.file("backupdovral.mdb"));
  setProgramFolder(tmp.path());
  frmsobre& s = frmsobre::instance();
  const Qt::WindowFlags f = s.windowFlags();
  // The window type is SplashScreen, with no frame and no title-bar buttons. The title is still
  // set, and after show the frame adds nothing to the geometry.
  EXPECT_EQ(f & Qt::WindowType_Mask, Qt::SplashScreen);
  EXPECT_TRUE(f & Qt::FramelessWindowHint);
  EXPECT_FALSE(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                    Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
  EXPECT_EQ(s.windowTitle(), "Arkivor - Iniciando");
  s.show();
  EXPECT_EQ(s.frameGeometry(), s.geometry());
  delete &s;
  setProgramFolder({});
}

}  // namespace
