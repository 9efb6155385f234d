// Writes a big journal to look at or to measure with:
//   make_journal DATEI ZEILEN [ZEILEN_PRO_TAG]
// e.g. make_journal build/Borvenda/daten/journal.dat 1000000 1000 (about 1 GB, 1000 days).
#include <cstdio>
#include <cstdlib>

#include "bench/journal_generator.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Aufruf: make_journal DATEI ZEILEN [ZEILEN_PRO_TAG]\n");
    return 2;
  }
  const long rows = std::strtol(argv[2], nullptr, 10);
  const long perDay = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 1000;
  if (rows <= 0 || perDay <= 0) return 2;
  if (!bench::WriteGeneratedJournal(argv[1], static_cast<uint32_t>(rows), static_cast<uint32_t>(perDay))) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
