// The NEGOX job on data another program stored: dates in every form the views read, states
// in another letter case.
#include <gtest/gtest.h>

#include "negox_fixture.h"

namespace ark::maintenance::test {
namespace {

TEST_F(NegoxJob, PastFreeAgendaRowsArePurgedWhateverFormTheirDateHas) {
  // codvendedor: form * 10 + 1 for yesterday, + 2 for today, + 3 for tomorrow.
  QString data = kParam;
  QStringList kept;
  for (int f = 0; f < 4; ++f)
    for (int d = -1; d <= 1; ++d) {
      const int code = f * 10 + d + 2;
      data += QStringLiteral("INSERT INTO agenda_vendedor VALUES (%1, %2, NULL, NULL);")
                  .arg(code)
                  .arg(storedForms(kToday.addDays(d))[f]);
      if (d >= 0) kept << QString::number(code);
    }
  data +=
      "INSERT INTO agenda_vendedor VALUES (90, '__/__/____', NULL, NULL);"
      "INSERT INTO agenda_vendedor VALUES (91, '', NULL, NULL);";
  kept << "90"
       << "91";
  make(data);
  runCompleted();
  EXPECT_EQ(col("SELECT codvendedor FROM agenda_vendedor ORDER BY codvendedor"), kept);
}

TEST_F(NegoxJob, ActiveAssetsInAnyLetterCaseAreDepreciated) {
  const struct {
    const char* situacao;
    const char* expected;
  } cases[] = {{"Ativo", "8000.0"},
               {"ATIVO", "8000.0"},
               {"ativo", "8000.0"},
               {"Inativo", "55.0"},
               {"ATIVA", "55.0"}};
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    QString data = kParam;
    QStringList expected;
    int id = 0;
    for (const auto& c : cases) {
      data += QStringLiteral("INSERT INTO patrimonio VALUES (%1, 'bem', '%2', %3, 10000, 10, 55);")
                  .arg(++id)
                  .arg(c.situacao, storedForms(kToday.addDays(-800))[f]);
      expected << QString::number(id) + "|" + c.expected;
    }
    make(data);
    runCompleted();
    EXPECT_EQ(col("SELECT identificacao, round(vrdepreciado, 4) FROM patrimonio "
                  "ORDER BY identificacao"),
              expected);
  }
}

// The entry a blocked invoice already has is found whatever form its due date was stored
// in, so it is rewritten and no second one is added.
TEST_F(NegoxJob, AnInvoiceKeepsItsOneBlockingEntryWhateverFormItsDueDateHas) {
  for (int f = 0; f < 4; ++f) {
    SCOPED_TRACE(f);
    const QString due = storedForms(kToday.addDays(-40))[f];
    make(kParam +
         "INSERT INTO cliente (codigo, nome, situacao, conceito) VALUES"
         " (1, 'Ana', 'Bloqueado', 3), (2, 'Bia', 'bloqueado', 3), (3, 'Caio', 'Ativo', 3);"
         "INSERT INTO contas_a_receber VALUES (1, 10, 'Ana 10', " +
         due +
         ", 100, 0, 0, 0);"
         "INSERT INTO bloqueio_cliente VALUES (1, 'Ana', '2026-11-01 00:00:00',"
         " '1899-12-30 08:00:00', 10, " +
         due + ", 'antigo', 1);");
    runCompleted();
    EXPECT_EQ(col("SELECT codcliente, numnota, data_bloqueio, motivo, round(valor, 4) "
                  "FROM bloqueio_cliente"),
              QStringList({"1|10|2026-11-01 00:00:00|Atraso de:040 dia(s) referente a nota "
                           "n.º: 10 de valor: R$ 100,00|100.0"}));
    // Blocked customers without an overdue invoice are active again, in any letter case.
    EXPECT_EQ(col("SELECT codigo, situacao, conceito FROM cliente ORDER BY codigo"),
              QStringList({"1|BLOQUEADO|0", "2|ATIVO|3", "3|Ativo|3"}));
  }
}

TEST_F(NegoxJob, ActiveCustomersInAnyLetterCaseAreRatedInDictionaryOrder) {
  QString data = kParam +
                 "INSERT INTO conceito VALUES (0, 100, 5, 100, 500, 10, 600, 1000, 10,"
                 " 1000, 2000, 15, 2000, 5000, 20);";
  const char* const clientes[] = {"'zeca', 'Ativo'", "'Bruno', 'ativo'", "'ágata', 'ATIVO'",
                                  "'Élcio', 'ATIVO'", "'Dora', 'Inativo'"};
  int codigo = 0;
  for (const char* c : clientes) {
    ++codigo;
    data += QStringLiteral(
                "INSERT INTO cliente (codigo, nome, situacao, conceito, dtcad) "
                "VALUES (%1, %2, 9, %3);"
                "INSERT INTO contas_recebidas VALUES (%1, 1000, 0);")
                .arg(codigo)
                .arg(QString::fromUtf8(c), storedForms(kToday.addDays(-300))[codigo % 4]);
  }
  make(data);
  runCompleted();
  EXPECT_EQ(col("SELECT nome, conceito FROM cliente ORDER BY codigo"),
            QStringList({"zeca|1", "Bruno|1", "ágata|1", "Élcio|1", "Dora|9"}));
  const int first = int(records.indexOf("ágata"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(records.mid(first, 4), QStringList({"ágata", "Bruno", "Élcio", "zeca"}));
}

// A purchase day stored in two forms is one day of the interval.
TEST_F(NegoxJob, PurchaseDaysCountOnceWhateverFormTheyHave) {
  QString data = kParam +
                 "INSERT INTO cliente (codigo, nome, situacao, conceito, dtultcompra,"
                 " dataprimeiracompra) VALUES (1, 'Ana', 'ATIVO', 9, " +
                 day(-10) + ", " + day(-100) + ");";
  for (int f = 0; f < 4; ++f)
    data += QStringLiteral(
                "INSERT INTO saida VALUES (%1, 1, %2);"
                "INSERT INTO lancamento_servico VALUES (1, %3);"
                "INSERT INTO fechamento_os VALUES (1, %4);")
                .arg(f)
                .arg(storedForms(kToday.addDays(-100))[f], storedForms(kToday.addDays(-50))[f],
                     storedForms(kToday.addDays(-10))[f]);
  make(data);
  runCompleted();
  // 90 days over three purchase days.
  EXPECT_EQ(col("SELECT diassemcompra, dataproxcontato FROM cliente"),
            QStringList({"30.0|" + stored(20)}));
}

// Amounts and counts another program stored as texts are summed and compared as the
// numbers a row read gives: the stock entries of a product's average cost, the payments
// and delays of a customer's rating.
TEST_F(NegoxJob, AmountsStoredAsTextsCountAsTheirNumbers) {
  make(kParam +
       "INSERT INTO produto VALUES (1, '11', 'A', 5, 10, 0, 0, 0, NULL, 0);"
       "INSERT INTO estoque VALUES ('1', '1,5', '10,50'), ('1', 2, 20), ('11', '', ''),"
       " ('11', 'abc', 'x');"
       "INSERT INTO conceito VALUES (0, 100, 5, 100, 500, 10, 600, 1000, 10, 1000, 2000, 15,"
       " 2000, 5000, 20);"
       "INSERT INTO cliente (codigo, nome, situacao, conceito, dtcad) VALUES"
       " (1, 'Ana', 'ATIVO', 9, " + day(-30) + "), (2, 'Bia', 'ATIVO', 9, " + day(-300) + ");"
       // Ana: 3000 in her one month; Bia: an early payment and a late one.
       "INSERT INTO contas_recebidas VALUES (1, '1.500,00', 0), (1, 1500, 0),"
       " (2, 'R$ 500,00', '-2,5'), ('2,0', 500, 8);");
  runCompleted();
  // (10,50 + 20) / (1,5 + 2); the blank and the text that is no number add nothing.
  EXPECT_EQ(col("SELECT round(premcusto, 4) FROM produto"), QStringList({"8.71"}));
  // Ana averages 3000 a month (level 5); Bia 100 (level 1), late by 8 days on average.
  EXPECT_EQ(col("SELECT codigo, conceito FROM cliente ORDER BY codigo"),
            QStringList({"1|5", "2|0"}));
}

// A blank text in a number or currency column is the empty value where the job computes
// with it: the row gets what an empty value gives, and the walk goes on.
TEST_F(NegoxJob, BlankNumbersAreEmptyValuesAndTheWalkGoesOn) {
  make(
      "INSERT INTO parametros VALUES (2, 0.033, 1, 30, NULL, NULL, 'fulano');"
      // Assets: identificacao, descricao, situacao, dtaquisicao, valor, depreciacao, vrdepreciado
      "INSERT INTO patrimonio VALUES (1, 'a', 'Ativo', " + day(-800) + ", '', 10, 55);"
      "INSERT INTO patrimonio VALUES (2, 'b', 'Ativo', " + day(-100) + ", ' ', 10, 55);"
      "INSERT INTO patrimonio VALUES (3, 'c', 'Ativo', " + day(-800) + ", 10000, '', 55);"
      "INSERT INTO patrimonio VALUES (4, 'd', 'Ativo', " + day(-800) + ", 10000, 10, 55);"
      // Products: codigo, codbarra, nome, precusto, prevenda, plucrobruto, precompra, ...
      "INSERT INTO produto VALUES (1, '11', 'A', 10, '', 7.5, '', 99, NULL, 5);"
      "INSERT INTO produto VALUES (2, '22', 'B', '', 20, 7.5, 3, 99, NULL, 5);"
      "INSERT INTO produto VALUES (3, '33', 'C', 10, 15, 7.5, 3, 99, NULL, 5);"
      "INSERT INTO estoque VALUES ('11', 2, 20);"
      // Receivables: codcli, numnota, histórico, dtvecto, valor, diasatraso, vrcorrecao, vrcorrigido
      "INSERT INTO contas_a_receber VALUES (1, 10, 'vazio', " + day(-40) + ", '', 0, 9, 9);"
      "INSERT INTO contas_a_receber VALUES (2, 20, 'a vencer', " + day(5) + ", '', 0, 9, 9);"
      "INSERT INTO contas_a_receber VALUES (3, 30, 'cheio', " + day(-40) + ", 100, 0, 9, 9);" +
      // Customers 1 and 3 have overdue receivables; 4 has a blank credit.
      "INSERT INTO cliente (codigo, nome, situacao, conceito, credito) VALUES"
      " (1, 'Ana', 'ATIVO', 3, 0), (2, 'Bia', 'ATIVO', 3, 0), (3, 'Caio', 'ATIVO', 3, 0),"
      " (4, 'Davi', 'ATIVO', 3, '');");
  runCompleted();
  EXPECT_EQ(col("SELECT identificacao, ifnull(round(vrdepreciado, 4), 'NULL') FROM patrimonio "
                "ORDER BY identificacao"),
            QStringList({"1|NULL", "2|NULL", "3|NULL", "4|8000.0"}));
  // No sale price: the margin stays; no cost: the margin stays; a blank purchase price is 0.
  EXPECT_EQ(col("SELECT nome, plucrobruto, round(precompra, 4), round(premcusto, 4) FROM produto "
                "ORDER BY codigo"),
            QStringList({"A|7.5|0.0|10.0", "B|7.5|3.0|0.0", "C|50.0|3.0|0.0"}));
  EXPECT_EQ(col("SELECT numnota, diasatraso, ifnull(round(vrcorrecao, 4), 'NULL'), "
                "ifnull(round(vrcorrigido, 4), 'NULL') FROM contas_a_receber ORDER BY numnota"),
            QStringList({"10|40|NULL|NULL", "20|-5|0.0|NULL", "30|40|3.32|103.32"}));
  // An overdue receivable without an amount blocks its customer but writes no entry.
  EXPECT_EQ(col("SELECT codigo, situacao, round(saldo, 4) FROM cliente ORDER BY codigo"),
            QStringList({"1|BLOQUEADO|0.0", "2|ATIVO|0.0", "3|BLOQUEADO|0.0", "4|ATIVO|0.0"}));
  EXPECT_EQ(col("SELECT codcliente, numnota FROM bloqueio_cliente"), QStringList({"3|30"}));
}

// A text that reads as no number where a step must compute with it stops the job, and the
// report names the table, the field and the row.
TEST_F(NegoxJob, ANumberFieldHoldingNoNumberIsNamedWithItsRow) {
  const struct {
    const char* name;
    QString data;
    QStringList reason;
  } cases[] = {
      {"valor do bem",
       "INSERT INTO patrimonio VALUES (7, 'a', 'Ativo', " + day(-800) + ", 'muito', 10, 55);",
       {"Etapa 02 de 09", "patrimonio.valor", "identificação 7", "muito"}},
      {"preço de venda",
       "INSERT INTO produto VALUES (8, '88', 'P', 10, 'caro', 7.5, 3, 99, NULL, 5);",
       {"Etapa 04 de 09", "produto.prevenda", "código 8", "caro"}},
      {"valor a receber",
       "INSERT INTO contas_a_receber VALUES (1, 9, 'x', " + day(-40) + ", 'cem', 0, 0, 0);",
       {"Etapa 05 de 09", "contas_a_receber.valor", "nota 9", "cem"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make("INSERT INTO parametros VALUES (2, 0.033, 1, 30, '2026-12-01 00:00:00', NULL,"
         " 'fulano');" +
         c.data);
    const JobOutcome out = run();
    EXPECT_FALSE(out.completed);
    for (const QString& part : c.reason)
      EXPECT_TRUE(out.reason.contains(part)) << out.reason.toStdString();
    EXPECT_EQ(col("SELECT data, usuario FROM parametros"),
              QStringList({"2026-12-01 00:00:00|fulano"}));
  }
}

// A receivable whose due date is lost between two nights blocks no one the second night:
// the job goes on and is stamped, and the customers with other overdue receivables are
// blocked again.
TEST_F(NegoxJob, AReceivableThatLosesItsDueDateBlocksNoOneAndTheJobGoesOn) {
  make(kParam +
       "INSERT INTO cliente (codigo, nome, situacao, conceito) VALUES"
       " (1, 'Ana', 'ATIVO', 3), (2, 'Bia', 'ATIVO', 3), (3, 'Caio', 'ATIVO', 3),"
       " (4, 'Davi', 'ATIVO', 3);"
       "INSERT INTO contas_a_receber VALUES (1, 10, 'Ana 10', " + day(-40) + ", 100, 0, 0, 0);"
       "INSERT INTO contas_a_receber VALUES (2, 20, 'Bia 20', " + day(-50) + ", 100, 0, 0, 0);"
       "INSERT INTO contas_a_receber VALUES (2, 21, 'Bia 21', " + day(-45) + ", 100, 0, 0, 0);"
       "INSERT INTO contas_a_receber VALUES (3, 30, 'Caio 30', " + day(-60) + ", 100, 0, 0, 0);"
       "INSERT INTO contas_a_receber VALUES (4, 40, 'Davi 40', " + day(-10) + ", 100, 0, 0, 0);");
  runCompleted();
  const QStringList first = col("SELECT codigo FROM cliente WHERE situacao = 'BLOQUEADO'");
  EXPECT_EQ(first, QStringList({"1", "2", "3"}));
  const QStringList entries = col("SELECT numnota, motivo FROM bloqueio_cliente ORDER BY numnota");
  ASSERT_EQ(entries.size(), 4);

  // Between the nights another program loses three due dates: Ana's only overdue one,
  // one of Bia's two, and Caio's, each in another way.
  db->run("UPDATE contas_a_receber SET dtvecto = NULL WHERE numnota = 10;"
          "UPDATE contas_a_receber SET dtvecto = '__/__/____' WHERE numnota = 20;"
          "UPDATE contas_a_receber SET dtvecto = '' WHERE numnota = 30;");
  clock.set(QDateTime(kToday.addDays(1), QTime(21, 0)));
  runCompleted();
  // Step 5 kept their day counts, and step 6 passed over them.
  EXPECT_EQ(col("SELECT numnota, diasatraso FROM contas_a_receber ORDER BY numnota"),
            QStringList({"10|40", "20|50", "21|46", "30|60", "40|11"}));
  EXPECT_EQ(col("SELECT codigo, situacao FROM cliente ORDER BY codigo"),
            QStringList({"1|ATIVO", "2|BLOQUEADO", "3|ATIVO", "4|ATIVO"}));
  // The entries of the passed-over receivables stay as the first night wrote them.
  const QStringList second = col("SELECT numnota, motivo FROM bloqueio_cliente ORDER BY numnota");
  ASSERT_EQ(second.size(), 4);
  EXPECT_EQ(second[0], entries[0]);
  EXPECT_EQ(second[1], entries[1]);
  EXPECT_TRUE(second[2].contains("Atraso de:046")) << second[2].toStdString();
  EXPECT_EQ(second[3], entries[3]);
  EXPECT_EQ(col("SELECT data, ifnull(usuario, 'NULL') FROM parametros"),
            QStringList({"2026-12-11 00:00:00|NULL"}));
}

}  // namespace
}  // namespace ark::maintenance::test
