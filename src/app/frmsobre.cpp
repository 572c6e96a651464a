/*
 * A splash window that runs once at start-up and then hands over to the main window. One instance
 * is made on demand and held in g_instance, which the destructor and unload() both clear. On its
 * first show it refreshes Tpc and fills the name, system and computer labels from the first row,
 * then starts a 200 ms timer. Each tick moves the bar one step and sets a status text by range. At
 * 60 the splash unloads itself and shows frmbkp. If the database cannot be read, it shows a
 * critical box and emits failed() instead of starting the timer.
 */
#include "app/frmsobre.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

#include "app/frmbkp.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/core/runtime_error.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dpi.h"
#include "platform/desktop/msgbox.h"
#include "platform/desktop/pacing.h"
#include "platform/desktop/pictures.h"
#include "schedule/schedule_store.h"

namespace ark::app {

using desktop::tw;

namespace {
// The live splash, or null before the first instance() call and again after unload or destruction;
// exists() reads only this.
frmsobre* g_instance = nullptr;

// A text the label cannot hold whole is elided in the middle, with the whole text as the
// label's tooltip.
void setElided(QLabel* l, const QString& text) {
  const QString shown =
      l->fontMetrics().elidedText(text, Qt::ElideMiddle, l->contentsRect().width());
  l->setText(shown);
  // The tooltip is cleared when the text fits, so a full text left by an earlier, longer value
  // does not linger.
  l->setToolTip(shown == text ? QString() : text);
}

}  // namespace

// Builds the window on first call; once unload() has cleared g_instance, a later call builds a
// fresh one.
frmsobre& frmsobre::instance() {
  if (!g_instance) g_instance = new frmsobre;
  return *g_instance;
}

bool frmsobre::exists() {
  return g_instance != nullptr;
}

// No frame and no title bar, with a window manager too: a splash window, which window
// managers neither decorate nor offer to minimise or maximise. Its picture draws its edge.
frmsobre::frmsobre()
    : QDialog(nullptr,
              Qt::SplashScreen | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("frmsobre"));
  // For window lists (and the end-to-end tests); no title bar shows it.
  setWindowTitle(QStringLiteral("Arkivor - Iniciando"));
  setFixedSize(tw(7515), tw(4650));
  desktop::keepCentred(this);
  // The splash reads the same file the main window opens.
  Tpc.setDatabaseName(schedule::scheduleDatabasePath(programFolder()));

  lblnome =
      desktop::makeLabel(this, "lblnome", QRect(tw(600), tw(1900), tw(6300), tw(400)), 12, true);
  lblsistema =
      desktop::makeLabel(this, "lblsistema", QRect(tw(600), tw(2350), tw(6300), tw(350)), 10, true);
  desktop::makeLabel(this, "lblpccap", QRect(tw(600), tw(2750), tw(1500), tw(350)), 9, false)
      ->setText(QStringLiteral("Computador:"));
  lblpc = desktop::makeLabel(this, "lblpc", QRect(tw(2100), tw(2750), tw(4800), tw(350)), 9, true);
  lblstatus = desktop::makeLabel(this, "lblstatus", QRect(tw(300), tw(3600), tw(6915), tw(300)), 8,
                                 false, Qt::AlignCenter);
  lblstatus->setText(QStringLiteral("00 usuário(s)"));
  for (QLabel* l : findChildren<QLabel*>()) l->setStyleSheet(QStringLiteral("color: #1b2a4a;"));
  barra = new desktop::ProgressBar(this);
  barra->setObjectName(QStringLiteral("barra"));
  barra->setGeometry(tw(300), tw(4000), tw(6915), tw(300));
  barra->setFillColor(0x00800000);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // With Max set to 60 in Form_Activate, the bar fills after 60 ticks of 200 ms, about 12 seconds.
  Timer1->setInterval(200);
  connect(Timer1, &QTimer::timeout, this, &frmsobre::Timer1_Timer);
}

frmsobre::~frmsobre() {
  if (g_instance == this) g_instance = nullptr;
}

void frmsobre::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Later shows neither reload the labels nor restart the timer.
  if (activated_) return;
  activated_ = true;
  try {
    // Form_Activate runs first: if it throws, the timer is never started and frmbkp is never
    // reached, only failed() is emitted.
    Form_Activate();
    Timer1->start();
  } catch (const RuntimeError& err) {
    desktop::MsgBox(QStringLiteral("Não foi possível abrir o banco de dados do Arkivor:\r%1\r\r%2")
                        .arg(Tpc.databaseName(), err.message()),
                    desktop::vbCritical);
    emit failed();
  }
}

void frmsobre::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, desktop::pictures::splashBackground());
}

void frmsobre::Form_Activate() {
  Tpc.Refresh();
  db::Recordset& rs = Tpc.recordset();
  // An empty table leaves all three labels blank rather than failing.
  const bool row = !rs.Eof();
  setElided(lblnome, row ? rt::Text(rs.field(QStringLiteral("nome"))) : QString());
  setElided(lblsistema, row ? rt::Text(rs.field(QStringLiteral("sistema"))) : QString());
  setElided(lblpc, row ? rt::Text(rs.field(QStringLiteral("pc"))) : QString());
  barra->setMax(60);
  barra->setValue(0);
}

// Maps a bar value to its phase, for example 15 gives "Abrindo Banco de Dados". A value of 0, 60
// or anything outside 1 to 59 gives an empty text, which the timer takes as "keep the current
// text".
QString frmsobre::statusFor(int v) {
  if (v >= 1 && v <= 10) return QStringLiteral("Inciando Sistema de Backup");
  if (v >= 11 && v <= 19) return QStringLiteral("Abrindo Banco de Dados");
  if (v >= 20 && v <= 29) return QStringLiteral("Acessando Tabela");
  if (v >= 30 && v <= 39) return QStringLiteral("Verificando Dados da Tabela");
  if (v >= 40 && v <= 49) return QStringLiteral("Verificando Status da Rede");
  if (v >= 50 && v <= 59) return QStringLiteral("Aguarde...");
  return {};
}

void frmsobre::Timer1_Timer() {
  barra->setValue(barra->Value() + 1);
  const int v = barra->Value();
  const QString status = statusFor(v);
  if (!status.isEmpty()) lblstatus->setText(status);
  // Unload comes before frmbkp is shown, so the timer is already stopped and no later tick can
  // pass 60.
  if (v == 60) {
    unload();
    frmbkp::instance().show();
  }
}

// Stops the timer first so no queued tick runs on a hidden window. deleteLater defers the delete
// to the event loop, since this is called from the window's own timer slot.
void frmsobre::unload() {
  Timer1->stop();
  if (g_instance == this) g_instance = nullptr;
  hide();
  deleteLater();
}

}  // namespace ark::app
