#pragma once
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"

namespace WexoSDK::DataModels {

/// A change of an in-game amount.
class TransactionData : public PayloadRecord<TransactionData> {
 public:
  std::string type;
  int64_t amount = 0;
  int64_t final_amount = 0;
  std::string source;
  std::string level = CurrentPlayerLevel();

  /// A record in the current session carrying the four given values.
  static TransactionData CreateTransactionData(const std::string& type, int64_t amount, int64_t final_amount,
                                               const std::string& source);

  template <class Self, class V>
  static void Fields(Self& s, V& v) {
    BaseData::Fields(s, v);
    v("type", s.type);
    v("amount", s.amount);
    v("final_amount", s.final_amount);
    v("source", s.source);
    v("level", s.level);
  }
};

}  // namespace WexoSDK::DataModels
