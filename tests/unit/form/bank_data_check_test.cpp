#include "form/bank_data_check.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/data_ini.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

std::string KeysOf(const std::vector<BankDataFault>& faults) {
  std::string keys;
  for (const BankDataFault& f : faults) keys += std::string(f.key) + ";";
  return keys;
}

TEST(BankDataCheck, OnlyWhatTheFormPrintsIsChecked) {
  const struct {
    FormKind kind;
    const char* ini;
    const char* faultKeys;
  } cases[] = {
      {Nachnahmebrief, "Iban=DE89 3704 0044 0532 0130 00\nBic=COBADEFFXXX\n", ""},
      {Nachnahmebrief, "", "Iban;Bic;"},  // never set
      {Nachnahmebrief, "Iban=\nBic=COBADEFF\n", "Iban;"},
      {Nachnahmebrief, "Iban=DE5137040044053201300\nBic=COBADEFF\n", "Iban;"},  // written by hand, too short
      {Nachnahmebrief, "Iban=DE89370400440532013000\nBic=COBAUKFF\n", "Bic;"},
      {Auslandsbeleg, "Iban=DE89370400440532013000\nBic=\n", "Bic;"},  // the joined line prints both
      {Auslandsbeleg, "Iban=XX46370400440532013000\nBic=COBADEFF\n", "Iban;"},
      {Nachnahmepaket, "Iban=falsch\n", ""},  // the parcel forms have no box for them
      {Inkassobeleg, "", ""},
      {NormalesPaket, "Bic=X\n", ""},
  };
  for (const auto& c : cases) {
    TempProgramFolder folder;
    folder.WriteDataFile("data.ini", std::string("[GLOBAL]\n") + c.ini);
    EXPECT_EQ(KeysOf(CheckPrintedBankData(c.kind, CDataIni())), c.faultKeys) << c.kind << " " << c.ini;
  }
}

TEST(BankDataCheck, SentenceNamesKeyValueAndFault) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nIban=DE5137040044053201300\nBic=\n");
  const auto faults = CheckPrintedBankData(Nachnahmebrief, CDataIni());
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].value, "DE5137040044053201300");
  EXPECT_EQ(faults[0].sentence,
            "Die IBAN „DE5137040044053201300“ (Schlüssel „Iban“) hat 21 statt 22 Zeichen, wie eine IBAN aus DE sie "
            "hat."_cp);
  EXPECT_EQ(faults[1].sentence, "Die BIC (Schlüssel „Bic“) ist leer."_cp);
}

}  // namespace
