/*
 * Starts from a record of the current session and copies the four arguments in as given; level
 * keeps the value it already has.
 */
#include "wexosdk/datamodels/transaction_data.h"

namespace WexoSDK::DataModels {

TransactionData TransactionData::CreateTransactionData(const std::string& type, int64_t amount,
                                                       int64_t final_amount, const std::string& source) {
  TransactionData record = CreateInCurrentSession();
  record.type = type;
  record.amount = amount;
  record.final_amount = final_amount;
  record.source = source;
  return record;
}

}  // namespace WexoSDK::DataModels
