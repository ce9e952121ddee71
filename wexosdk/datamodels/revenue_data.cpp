/*
 * Default-builds a revenue record, which reads the player level, then runs
 * CreateForCurrentSession.
 */
#include "wexosdk/datamodels/revenue_data.h"

namespace WexoSDK::DataModels {

RevenueData RevenueData::CreateRevenueData() {
  RevenueData record;
  record.CreateForCurrentSession();
  return record;
}

}  // namespace WexoSDK::DataModels
