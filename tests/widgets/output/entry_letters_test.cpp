// An entry file in UTF-8 with a byte-order mark, as editors write it, printed without a window:
// every letter of the name on paper, replaced letters named, other scripts refused by name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pdf_words.h"
#include "tests/support/run_borvenda.h"
#include "tests/unit/settings/temp_program_folder.h"

namespace {

namespace fs = std::filesystem;
using output_test::RunBorvenda;
using output_test::RunResult;

TEST(EntryLetters, Utf8EntryFileWithByteOrderMarkPrintsEveryLetter) {
  TempProgramFolder folder;
  folder.WriteDataFile("data.ini",
                       "[GLOBAL]\r\nName=Versand Muster\r\nStrasse=Lindenweg 7\r\nStadt=10115 Berlin\r\n"
                       "Iban=DE89370400440532013000\r\n");
  std::ofstream(folder.Path() / "eintrag.txt", std::ios::binary)
      << "\xEF\xBB\xBFname=Müller & Söhne\r\nname2=Łukasz Wiśniewski\r\nstadt=80-001 Gdańsk\r\nbetrag=1250\r\n";
  for (const char* args : {"--pdf out.pdf --form 1 --entry eintrag.txt", "--pdf out.pdf --form 1 --batch x.csv"}) {
    if (std::string(args).find("--batch") != std::string::npos) {
      // The same consignment as an order list: one decision for every file read.
      std::ofstream(folder.Path() / "x.csv", std::ios::binary)
          << "\xEF\xBB\xBFname;name2;stadt;betrag\nMüller & Söhne;Łukasz Wiśniewski;80-001 Gdańsk;12,50\n";
    }
    SCOPED_TRACE(args);
    fs::remove(folder.Path() / "out.pdf");
    const RunResult run = RunBorvenda(folder.Path(), args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string told = "ersetzt: Ł → L, ś → s, ń → n.";
    EXPECT_NE((run.err + run.out).find(told), std::string::npos) << run.err << run.out;
    std::string page;
    for (const auto& w : output_test::ReadPdfWords((folder.Path() / "out.pdf").string())) page += w.text + " ";
    for (const char* word : {"Müller", "Söhne", "Lukasz", "Wisniewski", "Gdansk"})
      EXPECT_NE(page.find(word), std::string::npos) << word << " in " << page;
    EXPECT_EQ(page.find("Å"), std::string::npos) << page;  // never UTF-8 read as code page 1252
  }

  std::ofstream(folder.Path() / "eintrag.txt", std::ios::binary) << "\xEF\xBB\xBFname=Иван Петров\nbetrag=1250\n";
  fs::remove(folder.Path() / "out.pdf");
  const RunResult refused = RunBorvenda(folder.Path(), "--pdf out.pdf --form 1 --entry eintrag.txt");
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.err.find("Die Eintragsdatei eintrag.txt wird nicht übernommen: Zeile 1: Das Zeichen „И“ (U+0418)"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(folder.Path() / "out.pdf"));
}

}  // namespace
