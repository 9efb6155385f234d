/*
 * Checks which bank keys of data.ini are reported as faulty for each form kind and the German
 * sentences that name them. Also checks how the account number and bank code are taken from a
 * German IBAN when they are not stored.
 */
#include "form/bank_data_check.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/data_ini.h"
#include "tests/unit/settings/temp_program_folder.h"
#include "text/cp1252_literal.h"

namespace {

using namespace text::literals;

// Each key is followed by a semicolon, so no faults give an empty string and the order of the
// faults is part of the result.
std::string KeysOf(const std::vector<BankDataFault>& faults) {
  std::string keys;
  for (const BankDataFault& f : faults) keys += std::string(f.key) + ";";
  return keys;
}

// Nachnahmebrief and Auslandsbeleg are checked for Iban and Bic, and Nachnahmepaket and
// Inkassobeleg only for Kto and Blz, which may come from the IBAN. NormalesPaket is checked for
// nothing.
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
      // The parcel forms print no IBAN or BIC, only an account number and bank code: as stored,
      // else from a German IBAN.
      {Nachnahmepaket, "Iban=falsch\nKto=12345\nBlz=37040044\n", ""},
      {Nachnahmepaket, "Iban=DE89 3704 0044 0532 0130 00\n", ""},
      {Nachnahmepaket, "Iban=falsch\n", "Kto;Blz;"},
      {Inkassobeleg, "", "Kto;Blz;"},
      {Inkassobeleg, "Iban=AT611904300234573201\n", "Kto;Blz;"},              // valid, but no German account in it
      {Inkassobeleg, "Iban=DE89370400440532013000\nBlz=10020030\n", "Kto;"},  // another bank than the IBAN's
      {Inkassobeleg, "Kto=532013000\n", "Blz;"},
      {NormalesPaket, "Bic=X\n", ""},  // no bank data at all
  };
  for (const auto& c : cases) {
    // A new program folder per case keeps one case's data.ini from leaking into the next.
    TempProgramFolder folder;
    folder.WriteDataFile("data.ini", std::string("[GLOBAL]\n") + c.ini);
    EXPECT_EQ(KeysOf(CheckPrintedBankData(c.kind, CDataIni())), c.faultKeys) << c.kind << " " << c.ini;
  }
}

TEST(BankDataCheck, SentenceNamesKeyValueAndFault) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nIban=DE5137040044053201300\nBic=\n");
  const auto faults = CheckPrintedBankData(Nachnahmebrief, CDataIni());
  // Both faults come back, Iban first; the sentence counts 21 characters against the 22 of a
  // German IBAN.
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].value, "DE5137040044053201300");
  EXPECT_EQ(faults[0].sentence,
            "Die IBAN „DE5137040044053201300“ (Schlüssel „Iban“) hat 21 statt 22 Zeichen, wie eine IBAN aus DE sie "
            "hat."_cp);
  EXPECT_EQ(faults[1].sentence, "Die BIC (Schlüssel „Bic“) ist leer."_cp);
}

// A German IBAN is DE, two check digits, an eight-digit bank code and a ten-digit account, so
// DE02120300000000202051 gives Blz 12030000 and account 0000202051, printed as 202051. A stored
// Kto that is not the IBAN's account, here 999, leaves the bank code empty instead of mixing the
// two.
TEST(BankDataCheck, AccountAndBankCodeFromAGermanIban) {
  const struct {
    const char* ini;
    const char* kto;
    const char* blz;
  } cases[] = {
      {"Kto=4711\nBlz=10020030\nIban=DE89370400440532013000\n", "4711", "10020030"},  // stored ones win
      {"Iban=DE89 3704 0044 0532 0130 00\n", "532013000", "37040044"},
      {"Iban=de89370400440532013000\n", "532013000", "37040044"},
      {"Iban=DE02120300000000202051\n", "202051", "12030000"},  // the zeros of the fixed width go
      {"Iban=DE89370400440532013000\nKto=0532013000\n", "0532013000", "37040044"},
      {"Iban=DE89370400440532013000\nKto=999\n", "999", ""},  // another account: nothing mixed
      {"Iban=DE89370400440532013001\n", "", ""},              // check digits wrong
      {"Iban=AT611904300234573201\n", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    TempProgramFolder folder;
    folder.WriteDataFile("data.ini", std::string("[GLOBAL]\n") + c.ini);
    const PrintedAccount account = AccountToPrint(CDataIni());
    EXPECT_EQ(account.kto, c.kto) << c.ini;
    EXPECT_EQ(account.blz, c.blz) << c.ini;
  }
}

// An Austrian IBAN yields no German account, so only Kto is reported while the stored Blz passes.
TEST(BankDataCheck, MissingAccountSentenceNamesTheKey) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini", "[GLOBAL]\nIban=AT611904300234573201\nBlz=37040044\n");
  const auto faults = CheckPrintedBankData(Inkassobeleg, CDataIni());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].sentence,
            "Die Kontonummer (Schlüssel „Kto“) fehlt und ist nicht aus einer deutschen IBAN zu entnehmen."_cp);
}

}  // namespace
