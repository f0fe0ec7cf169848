// WISP, the Invoicing installation: for a company whose Accounts Receivable
// module is installed it sizes and creates the three Invoicing data files
// (the temporary product and service invoice files and the service items
// file) in the A/R data directory, stores their sizes in the A/R system
// record and marks Invoicing installed in the company header.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "files/record.h"
#include "shared/frame.h"

namespace qm {

void RunWisp(Program& p);

namespace wisp {

// One file of the installation. The space estimate of a record is its
// bytes per record times the multiplier; the multiplier is stored in the
// A/R system record for the data-file utility, which rebuilds the file with
// 255-character records: 154 x 2 and 278 x 1 bytes both cover that.
struct InvoicingFile {
  std::string_view base;
  std::string_view description;
  int bytesPerRecord;
  int multiplier;
  const RecordField* size;             // in the A/R system record
  const RecordField* multiplierField;  // nullptr: none
  int defaultCount;
};

// In creation order: SITIF, SITSF, CORKC.
extern const std::array<InvoicingFile, 3> kInvoicingFiles;
constexpr int kInvoicingRecordLength = 255;

long long SpaceBytesPerRecord(const InvoicingFile& f);
std::string InvoicingFileName(const InvoicingFile& f, std::string_view dataPath,
                              std::string_view companyId);

}  // namespace wisp
}  // namespace qm
