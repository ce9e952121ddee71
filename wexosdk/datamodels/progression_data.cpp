/*
 * Building the record already reads the player level; CreateForCurrentSession runs on it
 * afterwards.
 */
#include "wexosdk/datamodels/progression_data.h"

namespace WexoSDK::DataModels {

ProgressionData ProgressionData::CreateProgressionData() {
  ProgressionData record;
  record.CreateForCurrentSession();
  return record;
}

}  // namespace WexoSDK::DataModels
