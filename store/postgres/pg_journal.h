#pragma once
// The journal on the server store: the table borvenda_journal of the address database. The server
// gives each row its Lfd from one counter row, inside the transaction that inserts it, so the
// numbers have no gaps and follow the order in which the rows were kept. Every insert carries a
// token of its own, so a row whose COMMIT answer was lost is never inserted twice: the repeat
// first looks for it, under the counter's lock. Texts as UTF-8, each row no longer than a row of
// the file's journal, so the same rows fit into both stores.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/journal.h"
#include "store/journal_row.h"
#include "store/postgres/pg_connection.h"

namespace store::pg {

// Inside an open transaction, after every other change of it: takes the counter row's lock and
// gives the row the next Lfd. A row with this token kept before (the repeat of a transaction
// whose COMMIT answer was lost) is found instead: then `kept` is true and nothing is inserted.
// The row must fit into a row of the file's journal (JournalRowFits).
bool InsertJournalRow(Connection& c, Failure& f, JournalRow& row, const std::string& token, bool& kept);
// The Lfd of the row kept with that token, 0 when none.
bool KeptJournalRow(Connection& c, Failure& f, const std::string& token, uint32_t& lfd);

// Whether the row's texts fit into one row of the file's journal; the message when not.
bool JournalRowFits(const JournalRow& row, std::string& message);

// Up to `limit` rows with Lfd above `after`, in Lfd order.
bool ReadJournalPage(Connection& c, Failure& f, uint32_t after, int limit, std::vector<JournalRow>& rows);

// The journal on its own connection, for the prints that store no address and for the address
// tool. Every call connects by itself and creates the tables when they are missing.
class ServerJournal {
 public:
  ServerJournal(std::string conninfo, int waitSeconds);

  // False with the one message for the user (code page 1252), which says whether the row may
  // have been kept after all.
  bool Record(JournalRow& row, std::string& message);
  // Every row in Lfd order, read a page at a time.
  bool Read(const std::function<void(const JournalRow&)>& visit, std::string& error);
  journal::StateResult SetState(uint32_t lfd, PaymentState state, int32_t date, std::string& error);
  // The rows counted, vouchers whose parcel's row is missing, and the counter that gives the next
  // Lfd, which with repair is set past the highest row.
  bool Check(bool repair, journal::Check& result, std::string& error);

  // Rows with their own Lfd, times and states, into a journal that holds none, all or nothing;
  // `source` hands every row to its visitor in Lfd order (and false when it cannot be read, with
  // the reason in `error`). A journal that already holds exactly these rows is left as it is
  // (`same`); one that holds other rows is refused.
  using RowSource = std::function<bool(const std::function<void(const JournalRow&)>& visit, std::string& error)>;
  bool TakeOver(const RowSource& source, uint64_t& taken, bool& same, std::string& error);
  // Whether the rows of `source` are exactly those of this journal; false with `error` when one
  // of them cannot be read.
  bool Same(const RowSource& source, bool& same, std::string& error);

 private:
  Outcome Run(const std::function<bool(Connection&, Failure&)>& work, std::string& error, Retry retry);
  bool SameRows(Connection& c, Failure& f, const RowSource& source, bool& same, std::string& sourceError);

  Connection connection_;
  bool schemaReady_ = false;
};

// The journal of the address database that "data.ini" names; null when it names none.
std::unique_ptr<ServerJournal> ServerJournalOfSettings();

}  // namespace store::pg
